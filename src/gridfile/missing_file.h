// Where a data file is looked for, and what to tell the user when it is not
// there: the folder looked in and the names nearest to it there.
#pragma once

#include <string>
#include <string_view>

namespace nimbo {

// The data file's full path: the name as it stands when it holds ":\",
// else below the data directory.
std::string data_file_path(std::string_view name);

// Empty when the data file is there; else what is missing (the file, or
// the data folder itself), where it was looked for and what lies there.
std::string missing_data_file(std::string_view name);

} // namespace nimbo
