// The test-data writer's command line.
//
//   pgdwrite sample FILE    writes the sample data file and lists the
//                           sample's grid-type letter in GRIB\GRID.DAT of
//                           the program folder
//   pgdwrite dir FILE       builds the working directory of a version-2
//                           file in the program folder and prints it
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

int usage() {
    std::fprintf(stderr, "usage: pgdwrite sample FILE | pgdwrite dir FILE\n");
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
    const int32_t v = h.kgds[98], w = h.kgds[99];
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
    int32_t nx = 0, ny = 0, status = 999;
    std::vector<int16_t> work(kMaxDirectory);
    GRDDIR(C60(name), nx, ny, work, 2, status);
    runlog::close();
    if (status >= 1) {
        std::fprintf(stderr, "pgdwrite: directory build failed with status %d (see %s)\n", status,
                     resolve("PGDWRITE.LOG").string().c_str());
        return 1;
    }
    std::fputs(pgdwriter::dump_directory(FILBLK.current_file).c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string cmd = argv[1];
    if (cmd == "sample") return write_sample(argv[2]);
    if (cmd == "dir") {
        // The directory builder may write a text row: the kit runs headless.
        int qt_argc = 1;
        kit_start(qt_argc, argv, true);
        return show_directory(argv[2]);
    }
    return usage();
}
