// The files the program writes into its folders (the run log, GRIDS.OUT,
// pictures, settings, page files, listings, BUFKIT files ...), each
// written at its own name. A link found at the name, symbolic or a second
// name of another file, is replaced by a file of the program's own and
// never written through, so that nothing outside the folder changes
// through a link planted in it; a file written in place or at its end
// starts with what the link led to (a table or a working file the program
// reads back stays as it read it). What is no file (a folder, a pipe) is
// not opened for writing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string_view>

namespace nimbo {

enum class OwnWrite {
    Replace, // made new, or emptied
    Append,  // written at its end, what it holds kept
    Update,  // written in place, what it holds kept
};

// Opens `path` for writing as `how` says, made where it is missing (and
// read too with `read_too`): the descriptor, or -1 with errno set. The
// form of a C string, replacing, makes only the calls a signal handler
// may make.
int open_own_file(const std::filesystem::path& path, OwnWrite how, bool read_too = false);
int open_own_file(const char* path, OwnWrite how, bool read_too = false);

// The same as a C stream of binary writes (and reads with `read_too`);
// null with errno set.
std::FILE* open_own_stream(const std::filesystem::path& path, OwnWrite how,
                           bool read_too = false);

// Makes a file new under its name in one step: written under a hidden
// name of its folder, created afresh there, then moved over the name (a
// link at the name is replaced, a file half written never shows). False
// where it cannot; nothing changes then.
bool replace_own_file(const std::filesystem::path& path, std::string_view bytes);

// Cuts the file at `path` to its first `bytes` bytes; a link at the name
// becomes a file of its own holding them. False, with errno set, where it
// cannot.
bool cut_own_file(const std::filesystem::path& path, std::uintmax_t bytes);

// Copies the file `from` into `to`, which it replaces; false, with errno
// set, where it cannot.
bool copy_own_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether `path` is a file of the program's own (an ordinary file under one
// name, no link) that holds exactly `bytes`: writing them there again would
// change nothing.
bool own_file_holds(const std::filesystem::path& path, std::string_view bytes);

// A stream of a file of the program's, in place of an std::ofstream (or an
// std::fstream): std::ios::app appends, std::ios::in with std::ios::out
// updates, any other mode replaces.
class OwnFile : public std::iostream {
  public:
    OwnFile();
    explicit OwnFile(const std::filesystem::path& path, std::ios::openmode mode = std::ios::out);
    OwnFile(OwnFile&& other) noexcept;
    OwnFile& operator=(OwnFile&& other) noexcept;
    ~OwnFile() override;

    void open(const std::filesystem::path& path, std::ios::openmode mode = std::ios::out);
    bool is_open() const;
    // False where the file was not open or its last writes fail.
    bool close();

  private:
    std::unique_ptr<std::filebuf> buf_;
};

} // namespace nimbo
