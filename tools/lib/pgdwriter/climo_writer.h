// The test-data writer's climatology: the directory CLIMO\GRIDRCTYCLIMO.DAT
// and one data file of 144 x 73 PAK181 grids for a month, averaging period
// and time of day, as the program reads them. Every file written from the
// same list of fields (same parameters and levels in the same order) shares
// one directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pgdwriter/writer.h"

namespace nimbo::pgdwriter {

struct ClimoField {
    std::string param;         // up to eight characters
    std::string level;         // four characters, stored as given (" SFC", " 500")
    Formula formula;           // either a formula of the grid point...
    std::vector<float> values; // ...or 144 x 73 values in row order
};

struct ClimoSpec {
    int32_t month = 1;              // 1-12
    int32_t selector = 1;           // 1 or 2: the averaging period
    std::string bin = "00";         // "00", "06", "12" or "18"
    std::vector<ClimoField> fields; // at most 29 levels and 22 parameters
};

// The points of the climatology grid in row order, positioned by the
// program's navigation of the climatology description.
std::vector<Point> climo_points();

// Writes CLIMO\GRIDRCTYCLIMO.DAT and the month file below `program_folder`.
// `file` receives the data file's path.
WriteResult write_climo(const std::filesystem::path& program_folder, const ClimoSpec& spec,
                        std::filesystem::path* file = nullptr);

} // namespace nimbo::pgdwriter
