// Where a data file is looked for, and what to tell the user when it is not
// there: the folder looked in and the names nearest to it there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nimbo {

// The data file's full path: the name as it stands when it holds ":\",
// else below the data directory.
std::string data_file_path(std::string_view name);

// The name below the data folder of a data file given from outside (a
// program argument, an OPEN line). A plain name stands as it is. A name
// with its folder ("DATA/SAMPLE.PGD", "./DATA/...", an absolute path),
// taken from the working folder, the program folder or the data folder,
// gives the file's name below the data folder when it lies inside it; else
// nothing, with `why` saying to give the name alone and where the data
// folder is.
// A name that would leave the data folder ("..") is refused the same way.
std::optional<std::string> data_file_name(std::string_view given, std::string& why);

// Empty when the data file is there; else what is missing (the file, or
// the data folder itself), where it was looked for and what lies there
// (something that is no file, a folder or a pipe, at its name).
std::string missing_data_file(std::string_view name);

} // namespace nimbo
