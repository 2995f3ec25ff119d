// What a file named for opening is: one of ours (its version and the
// lead of its record 1), a GEMPAK file, or none we read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "core/format/fixed_text.h"

namespace nimbo {

// How an open ends: done, a plain failure (its message said), a file that
// cannot be opened or read (offered for deletion), or a file that is none
// of ours (said what it is, never offered for deletion).
enum class OpenExit { Done, Plain, OpenFailure, ReadFailure, Foreign };

// What record 1 says of the file.
struct FileLead {
    C4 IMODEL;
    int32_t IGDSIZ = 0;
    int16_t IXS = 0, IXE = 0, JYS = 0, JYE = 0;
    int32_t NRECFL = 0, LSTREC = 0;
};

// The kind and version of the file, recognised from its record 1. A file
// that is none of ours is OpenExit::Foreign, one of ours that cannot be read
// OpenExit::ReadFailure; `fault` says why.
OpenExit recognise_data_file(const std::filesystem::path& file, const std::string& full,
                             FileLead& lead, std::string& fault);

} // namespace nimbo
