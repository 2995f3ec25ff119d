// The files the program writes into its folders (the run log, GRIDS.OUT,
// pictures, settings, page files, listings, BUFKIT files ...), each
// written at its own name. A link found at the name, symbolic or a second
// name of another file, is replaced by a file of the program's own and
// never written through, so that nothing outside the folder changes
// through a link planted in it; a file written in place or at its end
// starts with what the link led to (a table or a working file the program
// reads back stays as it read it). What is no file (a folder, a pipe) is
// not opened for writing.
//
// Every step on them is a checked step of kit/file_steps.h: a file that
// cannot be made, written, flushed or closed is noted there with the
// system's reason, whichever routine wrote it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ext/stdio_filebuf.h>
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
// read too with `read_too`): the descriptor, or -1 with errno set and the
// failure noted. The form of a C string, replacing, makes only the calls
// a signal handler may make, and notes nothing.
int open_own_file(const std::filesystem::path& path, OwnWrite how, bool read_too = false);
int open_own_file(const char* path, OwnWrite how, bool read_too = false);

// Makes a file new under its name in one step: written under a hidden
// name of its folder, created afresh there, its bytes flushed to the disk,
// then moved over the name and the folder flushed (a link at the name is
// replaced, a file half written never shows; a folder or a pipe at the
// name is refused). With `keep_mode` it takes the permissions of the file
// it replaces. False, with errno set and the failure noted, where it
// cannot; nothing changes then.
bool replace_own_file(const std::filesystem::path& path, std::string_view bytes,
                      bool keep_mode = false);

// Cuts the file at `path` to its first `bytes` bytes; a link at the name
// becomes a file of its own holding them. False, with errno set, where it
// cannot.
bool cut_own_file(const std::filesystem::path& path, std::uintmax_t bytes);

// Copies the file `from` into `to`, which it replaces in one step as
// replace_own_file does; false, with errno set, where it cannot.
bool copy_own_file(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether `path` is a file of the program's own (an ordinary file under one
// name, no link) that holds exactly `bytes`: writing them there again would
// change nothing.
bool own_file_holds(const std::filesystem::path& path, std::string_view bytes);

// The stream buffer of an open file of the program's, `fd`, named `file`
// (buffered by `size` bytes, none for 1): each write it makes is a
// checked step, and a failed one is noted.
class OwnFileBuf : public __gnu_cxx::stdio_filebuf<char> {
  public:
    OwnFileBuf(int fd, std::filesystem::path file, std::ios::openmode mode,
               std::size_t size = BUFSIZ);
    // Closes the file; false, noted, where its last writes or the closing
    // fail.
    bool close_checked();
    const std::filesystem::path& file() const { return file_; }

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

  private:
    std::filesystem::path file_;
};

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
    // Opens a file that replaces `path` in one step, as replace_own_file
    // makes one: written under a hidden name until commit() shows it. A
    // replacement closed or destroyed before it is committed leaves
    // nothing.
    void open_replacement(const std::filesystem::path& path, bool keep_mode = false);
    // The replacement flushed to the disk and moved over its name; false,
    // noted, where a step fails (its name then shows what it did before).
    bool commit();
    // What was written on the disk; false, noted, where it cannot be.
    bool flush_to_disk();
    bool is_open() const;
    // False where the file was not open or its last writes fail.
    bool close();

  private:
    void abandon();

    std::unique_ptr<OwnFileBuf> buf_;
    std::filesystem::path replaced_, hidden_; // a replacement's two names
    bool keep_mode_ = false;
};

} // namespace nimbo
