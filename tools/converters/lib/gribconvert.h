// The conversion shared by the three GRIB converters: GRIB messages in,
// one version-2 processed grid data file per model run and grid out.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace nimbo::converters {

enum class Converter { Wafs, Grib, Mos };

struct ConvertOptions {
    Converter kind = Converter::Grib;
    std::string octants;                       // WAFS: the octant letters to keep
    std::vector<std::filesystem::path> inputs; // GRIB files
    std::filesystem::path output_dir;          // where the data files go
    std::filesystem::path table;               // DATA\GRIBPARM.DAT
    std::filesystem::path grid_table;          // GRIB\GRID.DAT
    std::string program = "NGRB2VLM32";        // name on the progress lines
};

struct ConvertResult {
    int exit_code = 0;  // 0 success; 1 a file or message failed; 2 bad setup; 3 nothing to convert
    std::string reason; // one line when exit_code is not 0
    std::vector<std::filesystem::path> written;
    long messages = 0, converted = 0, unmapped = 0, skipped = 0;
};

// Converts; writes a progress line per input file and every message about a
// skipped message or grid to `progress` (and to the run log).
ConvertResult convert_grib(const ConvertOptions& options, std::FILE* progress);

} // namespace nimbo::converters
