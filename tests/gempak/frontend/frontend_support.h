// GEMPAK grid files opened the way the OPEN command opens them, from the
// shared data or from the test-data writer, and their reference arrays.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command/records.h"
#include "gempakwriter/gempakwriter.h"
#include "gridfile/opener.h"
#include "kit/paths.h"
#include "support/fixtures.h"

namespace nimbo::testing {

inline std::filesystem::path gempak_data(const std::string& file) {
    return shared_data("gempak") / file;
}

struct OpenedGempak {
    int32_t nx = 0, ny = 0, status = 999;
};

// Opens a file of the program folder by name.
inline OpenedGempak open_by_name(const std::string& name) {
    OpenedGempak o;
    CMDLINE = "OPEN " + name;
    nimbo::FileStatus status;
    GRDOPN(true, o.nx, o.ny, status);
    o.status = status.number();
    return o;
}

// Copies a shared file into the program folder and opens it.
inline OpenedGempak open_shared(const std::string& file) {
    const std::filesystem::path from = gempak_data(file);
    const std::filesystem::path to = program_folder() / from.filename();
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
    return open_by_name(from.filename().string());
}

// A grid of 3 x 3 points of one value, as the grid list names them.
inline gempakwriter::Grid grid3(gempakwriter::Grid g, float value) {
    g.kx = g.ky = 3;
    const std::vector<float> v(9, value);
    g.data = gempakwriter::pack_none(v);
    return g;
}

// Writes the grids as a GEMPAK file of the program folder on a small
// latitude/longitude grid (two degrees from 30N 100W).
inline void write_gempak(const std::vector<gempakwriter::Grid>& grids, const std::string& name) {
    gempakwriter::DmSpec spec = gempakwriter::grid_file(grids, 2, "CED");
    auto& nav = spec.file_headers[0].values;
    nav[6] = gempakwriter::rw(30.0f);
    nav[7] = gempakwriter::rw(-100.0f);
    nav[8] = gempakwriter::rw(34.0f);
    nav[9] = gempakwriter::rw(-96.0f);
    gempakwriter::write(program_folder() / name, spec);
}

// A reference array: rows from the south, values from the west.
inline std::vector<std::vector<double>> read_csv(const std::filesystem::path& p) {
    std::vector<std::vector<double>> rows;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) {
        std::vector<double> row;
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');)
            row.push_back(std::stod(cell));
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace nimbo::testing
