// A program folder of the benchmarks' own with the `make run` sample in it,
// the kit started headless and the run log open (lines would otherwise pile
// up in memory).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "command/records.h"
#include "core/console/statuses.h"
#include "core/nav/kgds_words.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/kit.h"
#include "kit/paths.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "pgdwriter/sample.h"

namespace nimbo::bench {

// The tag of the program folder in use (empty before the first).
inline std::string& bench_folder_tag() {
    static std::string tag;
    return tag;
}

// Counts the moves from one folder to another: what a benchmark opened
// during an earlier visit is gone once the count has changed.
inline uint64_t& bench_folder_visit() {
    static uint64_t visit = 0;
    return visit;
}

// Starts the kit headless and makes the folder tagged `tag` (under the
// temporary folder, one per process) the program folder, seeded when
// `seed` is true. A benchmark that moves to another folder finds the
// records as a new run of the program does, whatever the benchmarks before
// it left: no file open, the standard field and draw routes.
// The folder.
inline std::filesystem::path start_bench_folder(const std::string& tag, bool seed) {
    static int argc = 1;
    static char name[] = "nimbo_bench";
    static char* argv[] = {name, nullptr};
    kit_start(argc, argv, true);
    const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                       ("nimbo-bench-" + tag + "-" + std::to_string(::getpid()));
    // The folders go when the run ends.
    static std::vector<std::filesystem::path> folders;
    if (folders.empty())
        std::atexit([] {
            std::error_code ec;
            for (const auto& f : folders)
                std::filesystem::remove_all(f, ec);
        });
    if (!std::filesystem::exists(home)) folders.push_back(home);
    std::filesystem::create_directories(home);
    if (bench_folder_tag() != tag) {
        reset_registered_records();
        bench_folder_tag() = tag;
        ++bench_folder_visit();
    }
    set_program_folder(home, seed);
    return home;
}

// Makes the folder tagged `tag` the program folder, writing SAMPLE.PGD and
// its grid-table line on first use.
inline void use_sample_folder(const std::string& tag) {
    const std::filesystem::path home = start_bench_folder(tag, false);
    if (!std::filesystem::exists(home / "SAMPLE.PGD")) {
        using namespace nimbo::pgdwriter;
        if (!write_pgd2(home / "SAMPLE.PGD", sample_spec()).ok ||
            !add_grid_table_line(resolve("GRIB\\GRID.DAT"), kSampleGridNumber, kSampleModel[3]))
            std::abort();
    }
    if (!runlog::is_open()) runlog::open(home / "BENCH.LOG");
}

// The sample's grid at twice the resolution, 200 x 150 points of
// 40.635 km, without fields.
inline pgdwriter::FileSpec fine_sample_spec() {
    pgdwriter::FileSpec s = pgdwriter::sample_spec();
    s.fields.clear();
    s.kgds[kgds::kNx] = 200;
    s.kgds[kgds::kNy] = 150;
    kgds::view<kgds::lambert>(s.kgds)[kgds::lambert::kDx] =
        kgds::view<kgds::lambert>(s.kgds)[kgds::lambert::kDy] = 40635;
    return s;
}

// Copies the converted map outlines of the build into MAPFIL of the
// program folder; false when the build has none (no build/npm) or the copy
// failed.
inline bool copy_map_outlines() {
    namespace fs = std::filesystem;
    const fs::path from = generated_folder() / "MAPFIL";
    std::error_code ec;
    if (!fs::exists(from / "WORLD.MAP", ec)) return false;
    fs::create_directories(resolve("MAPFIL"), ec);
    fs::copy(from, resolve("MAPFIL"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// Opens SAMPLE.PGD (or another data file of the folder) as in a fresh
// run; false when it did not open.
inline bool open_sample(int32_t& nx, int32_t& ny, const std::string& name = "SAMPLE.PGD") {
    DIRBUILD = {};
    OPNSTA = {};
    CMDLINE = "OPEN " + name;
    nimbo::FileStatus status = nimbo::kFileFailed;
    GRDOPN(true, nx, ny, status);
    return status == nimbo::kNoFailure;
}

} // namespace nimbo::bench
