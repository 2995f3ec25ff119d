// The test-data writer's command line.
//
//   pgdwrite sample FILE    writes the sample data file and lists the
//                           sample's grid-type letter in GRIB\GRID.DAT of
//                           the program folder
//   pgdwrite dir FILE       builds the working directory of a version-2
//                           file in the program folder and prints it
//   pgdwrite field FILE NX NY RAW [navigated]
//                           writes 500 hPa heights and 850 hPa temperatures
//                           at hours 0 and 12 (the default initial
//                           request's) on an NX by NY latitude/longitude
//                           grid over 20-56 N, 122-74 W (ALAT and ALON
//                           beside them, or with "navigated" none: its
//                           description's navigation places its points,
//                           as the converters leave a run's), and the
//                           same values as RAW, the
//                           heights then the temperatures: little-endian
//                           32-bit floats, west to east fastest, south to
//                           north, as other programs read a plain binary
//                           grid
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/options.h"
#include "core/console/statuses.h"
#include "core/nav/kgds_words.h"
#include "gridfile/grddir.h"
#include "gridfile/pgdfile.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "pgdwriter/dirdump.h"
#include "pgdwriter/sample.h"
#include "shell/records.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

constexpr const char* kUsage =
    "usage: pgdwrite sample FILE   write the sample data file (and its grid letter in\n"
    "                              GRIB\\GRID.DAT of the program folder)\n"
    "       pgdwrite dir FILE      build a version-2 file's working directory in the\n"
    "                              program folder and print it\n"
    "       pgdwrite field FILE NX NY RAW [navigated]\n"
    "                              write 500 hPa heights and 850 hPa temperatures at\n"
    "                              hours 0 and 12 on an NX by NY latitude/longitude\n"
    "                              grid (with \"navigated\" no ALAT and ALON: the grid's\n"
    "                              navigation places its points, as in a converted\n"
    "                              run), and the same values as RAW, the heights then\n"
    "                              the temperatures (little-endian 32-bit floats, west\n"
    "                              to east fastest, south to north)\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

int write_sample(const fs::path& file) {
    const pgdwriter::WriteResult r = pgdwriter::write_pgd2(file, pgdwriter::sample_spec());
    if (!r.ok) {
        std::fprintf(stderr, "pgdwrite: %s\n", r.error.c_str());
        return 1;
    }
    if (!pgdwriter::add_grid_table_line(resolve("GRIB\\GRID.DAT"), pgdwriter::kSampleGridNumber,
                                        pgdwriter::kSampleModel[3])) {
        std::fprintf(stderr, "pgdwrite: cannot write GRIB\\GRID.DAT\n");
        return 1;
    }
    std::printf("%s: %d records of %d bytes, %d slots per group, packing error at most %g\n",
                file.string().c_str(), r.lstrec, r.layout.IFLNTH, r.nrecfl, r.max_error);
    return 0;
}

// Why a file is no version-2 data file the directory builder can take
// (empty when it is one): too short for a header record, or a header whose
// window, grid size or slot count no data file has.
std::string not_a_data_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> lead(kPgdHeaderLead);
    if (!in || !in.read(reinterpret_cast<char*>(lead.data()), kPgdHeaderLead))
        return "too short for a data file's header";
    PgdHeader h;
    pgd_get_header(lead, h);
    if (h.IXS < 1 || h.IXS >= h.IXE || h.JYS < 1 || h.JYS >= h.JYE || h.IGDSIZ < 1 ||
        h.IGDSIZ > 999999 || h.NRECFL < 2 || h.LSTREC < 1)
        return "its first record is no data file's header";
    // Version 2 by the opener's rules: a GRIB file, or an observation file.
    const int32_t v = h.kgds[kgds::kVersion], w = h.kgds[kgds::kSubKind];
    if (!(v == 0 || (v == 1 && w != 0) || (v >= 1 && v <= 3 && w == 0)))
        return "it is not of version 2";
    return {};
}

int show_directory(const fs::path& file) {
    if (const std::string why = not_a_data_file(file); !why.empty()) {
        std::fprintf(stderr, "pgdwrite: %s is not a processed grid data file: %s\n",
                     file.string().c_str(), why.c_str());
        return 1;
    }
    // A file inside the program folder is named relative to it; any other
    // by its folder as the data directory.
    const fs::path abs = fs::weakly_canonical(fs::absolute(file));
    const fs::path rel = abs.lexically_relative(fs::weakly_canonical(program_folder()));
    std::string dir, name;
    if (!rel.empty() && *rel.begin() != "..") {
        name = rel.generic_string();
        std::replace(name.begin(), name.end(), '/', '\\');
    } else {
        dir = abs.parent_path().string() + "/";
        name = abs.filename().string();
    }
    if (dir.size() > C55::size() || name.size() > C60::size()) {
        std::fprintf(stderr, "pgdwrite: path too long for the directory records\n");
        return 1;
    }
    runlog::open(resolve("PGDWRITE.LOG"));
    DIRBLK.data_dir = dir;
    NAVBLK.own_format = true;
    int32_t nx = 0, ny = 0;
    FileStatus status = kFileFailed;
    std::vector<int16_t> work(kMaxDirectory);
    GRDDIR(C60(name), nx, ny, work, 2, status);
    runlog::close();
    if (build_failed(status)) {
        std::fprintf(stderr, "pgdwrite: directory build failed with status %d (see %s)\n",
                     status.number(), resolve("PGDWRITE.LOG").string().c_str());
        return 1;
    }
    std::fputs(pgdwriter::dump_directory(FILBLK.current_file).c_str(), stdout);
    return 0;
}

// Heights of ridges and troughs over a southward gradient: the same
// pattern at every grid size, since they depend on the position only.
float field_height(double lat, double lon) {
    return static_cast<float>(5880.0 - 15.0 * (lat - 20.0) +
                              90.0 * std::sin(lon / 4.0) * std::sin(lat / 6.0));
}

// Temperatures (K) cooling northward, warm under the ridges.
float field_temperature(double lat, double lon) {
    return static_cast<float>(291.0 - 0.6 * (lat - 20.0) +
                              4.0 * std::sin(lon / 4.0) * std::sin(lat / 6.0));
}

int write_field(const fs::path& file, int32_t nx, int32_t ny, const fs::path& raw, bool navigated) {
    // 48 by 36 degrees: whole thousandths of a degree from 100 x 75 to
    // 1600 x 1200 points.
    if (nx < 2 || ny < 2 || nx > 4800 || ny > 3600 || 48000 % nx != 0 || 36000 % ny != 0) {
        std::fprintf(stderr, "pgdwrite: NX must divide 48000 and NY 36000 (2 to 4800, 3600)\n");
        return 2;
    }
    const int32_t dx = 48000 / nx, dy = 36000 / ny;
    pgdwriter::FileSpec s;
    s.model = pgdwriter::kSampleModel;
    // The processed files' latitude/longitude words: the northern row's
    // latitude in word 4, the southern row's (the first) in word 7, the
    // rows' step in word 9 and the columns' in word 10.
    s.kgds = {0,  nx, ny, 20000 + (ny - 1) * dy, -122000, 128, 20000, -122000 + (nx - 1) * dx,
              dy, dx, 64};
    s.add_latlon = !navigated;
    if (navigated) s.kgds[kgds::kMapFields] = kNavigatedMapFields;
    const auto values_of = [&](float (*value)(double, double)) {
        std::vector<float> out(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i)
                out[static_cast<std::size_t>(j) * static_cast<std::size_t>(nx) +
                    static_cast<std::size_t>(i)] =
                    value(20.0 + j * dy / 1000.0, -122.0 + i * dx / 1000.0);
        return out;
    };
    const std::vector<float> heights = values_of(field_height);
    const std::vector<float> temperatures = values_of(field_temperature);
    for (const int16_t hour : {0, 12}) {
        for (const auto& [param, level, values] :
             {std::tuple{"HGHT", " 500", &heights}, std::tuple{"TEMP", " 850", &temperatures}}) {
            pgdwriter::Field f;
            f.param = param;
            f.level = level;
            f.hour = hour;
            f.values = *values;
            s.fields.push_back(std::move(f));
        }
    }
    const pgdwriter::WriteResult r = pgdwriter::write_pgd2(file, s);
    if (!r.ok ||
        !pgdwriter::add_grid_table_line(resolve("GRIB\\GRID.DAT"), pgdwriter::kSampleGridNumber,
                                        pgdwriter::kSampleModel[3])) {
        std::fprintf(stderr, "pgdwrite: %s\n",
                     r.ok ? "cannot write GRIB\\GRID.DAT" : r.error.c_str());
        return 1;
    }
    std::ofstream out(raw, std::ios::binary);
    for (const std::vector<float>* values : {&heights, &temperatures})
        for (float v : *values) {
            unsigned char b[4];
            nimbo::put_f32(b, v);
            out.write(reinterpret_cast<const char*>(b), 4);
        }
    if (!out) {
        std::fprintf(stderr, "pgdwrite: cannot write %s\n", raw.string().c_str());
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (auto stop = tools::answer_options(argc, argv, "pgdwrite", kUsage)) return *stop;
    const std::string cmd = argc > 1 ? argv[1] : "";
    if (cmd == "field" && (argc == 6 || (argc == 7 && std::string(argv[6]) == "navigated")))
        return write_field(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), argv[5], argc == 7);
    if (argc != 3) return usage();
    if (cmd == "sample") return write_sample(argv[2]);
    if (cmd == "dir") {
        // The directory builder may write a text row: the kit runs headless.
        int qt_argc = 1;
        kit_start(qt_argc, argv, true);
        return show_directory(argv[2]);
    }
    return usage();
}
