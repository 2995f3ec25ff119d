// The first steps of a run.
#pragma once

#include <filesystem>
#include <string>

namespace nimbo {

// The version code and release date shown in the banner and the window title.
std::string version_code();
std::string release_date(); // MM/DD/YYYY

// Opens the run log NIMBOSCAN.LOG in the program folder, anew for each run,
// with the version banner as its first line. Returns the log's path.
std::filesystem::path open_run_log();

} // namespace nimbo
