// The files the program reads, at names where something else may lie: a
// data file, a grid table, the settings, a working file. Only a file (also
// through a link) is opened: a pipe at the name would hold the reader until
// something writes into it, and a folder, a device or a socket is no file
// of the program's. Nothing waits; what lies there is said.
#pragma once

#include <filesystem>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>

namespace nimbo {

// What lies at `path` where it is something a file's reader must not open:
// "a folder", "a pipe", "a device", "a socket"; empty where it is a file
// (through a link too) or nothing is there.
std::string no_file_at(const std::filesystem::path& path);

// Opens `path` for reading where it is a file, without waiting on a pipe:
// the descriptor, or -1 with errno set (EISDIR at a folder, ENXIO at a
// pipe, a device or a socket).
int open_to_read(const std::filesystem::path& path);

// An input stream of a file opened as open_to_read opens it, in place of an
// std::ifstream: not open, every read failing, where it is none.
class FileReader : public std::istream {
  public:
    FileReader();
    explicit FileReader(const std::filesystem::path& path, std::ios::openmode mode = std::ios::in);
    FileReader(FileReader&&) = delete;
    ~FileReader() override;
    // As std::ifstream's: the state cleared where the file opens, failed
    // where it does not (or one is open already).
    void open(const std::filesystem::path& path, std::ios::openmode mode = std::ios::in);
    void close();
    bool is_open() const { return buf_ != nullptr; }

  private:
    std::unique_ptr<std::streambuf> buf_;
};

} // namespace nimbo
