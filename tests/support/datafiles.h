// Writing a test's version-2 data file into the program folder and opening
// it the way the OPEN command does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "command/records.h"
#include "gridfile/gridmatch.h"
#include "gridfile/opener.h"
#include "gridfile/statuses.h"
#include "pgdwriter/writer.h"
#include "support/grids.h"

namespace nimbo::testing {

struct OpenedFixture {
    pgdwriter::WriteResult written;
    int32_t nx = 0, ny = 0;
    int32_t status = 999; // GRDOPN's; 999 when the file was not written
};

// Writes `spec` as `name` in `folder` (the program folder) and, when that
// worked, opens it with the command line "OPEN name".
inline OpenedFixture write_and_open(const std::filesystem::path& folder, const std::string& name,
                                    const pgdwriter::FileSpec& spec) {
    OpenedFixture f;
    f.written = pgdwriter::write_pgd2(folder / name, spec);
    if (!f.written.ok) return f;
    CMDLINE = "OPEN " + name;
    nimbo::FileStatus status;
    GRDOPN(true, f.nx, f.ny, status);
    f.status = status.number();
    return f;
}

// GRIDMATCH's status for the data file `name` of the program folder as it
// is being opened (10: it fits the grid on display).
inline int32_t match_grid_of(const std::string& name) {
    nimbo::GridFitStatus status = nimbo::GridFitStatus::from_number(-7);
    GRIDMATCH(1, C60(name), 0, name, status);
    return status.number();
}

// A second file on a grid of its own: 500 hPa heights of 5500 m plus the
// latitude at hours 0 and 12 on the latitude/longitude test grid over the
// west (39 to 58 N).
inline pgdwriter::FileSpec west_heights() {
    namespace pw = pgdwriter;
    pw::FileSpec west;
    west.kgds = latlon_test_grid();
    for (int16_t hour : {int16_t{0}, int16_t{12}})
        west.fields.push_back(pw::formula_field(
            "HGHT", " 500", hour, [](const pw::Point& p) { return 5500.0f + p.lat; }));
    return west;
}

} // namespace nimbo::testing
