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
#include <string>
#include <vector>

#include "gridfile/grddir.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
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

int show_directory(const fs::path& file) {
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
    if (cmd == "dir") return show_directory(argv[2]);
    return usage();
}
