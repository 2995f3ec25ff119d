// The run log NIMBOSCAN.LOG: one text file for the whole run, each line
// written to it as it comes (it can be followed while the program runs).
// Every line is written the list-directed way, with one leading blank.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo::runlog {

// Opens (and truncates) the log file. Lines written before it is opened are
// kept in memory and written first. False, the failure noted
// (kit/file_steps.h), where it cannot be opened; a write of it that fails
// later is noted too.
bool open(const std::filesystem::path& file);
bool is_open();
// On a crash (a fatal signal) the log is flushed and the signal number and
// the command line are written to `file`.
void crash_report_to(const std::filesystem::path& file, std::string_view command_line);
// One line: a blank, then the text.
void line(std::string_view text);
// What every line does besides (a real window's face keeps the window
// alive through long work); nothing before it is set, so a program without
// a window (the converters) logs without the window's code.
void set_line_hook(void (*hook)());
void flush();
void close();

// Tests: keep every line in memory as well (without the leading blank).
void capture(bool on);
const std::vector<std::string>& captured();
void clear_captured();
// True when a captured line contains the text.
bool captured_contains(std::string_view text);

} // namespace nimbo::runlog
