// The program and the converter write each file they write at its own
// name: with a link planted at every name that a run writes in a clean
// program folder (its log, working directory, dumps, pictures, sections,
// page files, data files, the names it writes for a moment), each pointing
// outside the folder, the same run changes nothing outside and does what
// it did.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

#include "pgdwriter/writer.h"
#include "setup/user_files.h"
#include "soundingviews/bufkit_fixture.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

// The files created, written or moved in below `dir` while `work` runs
// (folders made meanwhile are not looked into), by their paths there.
std::set<fs::path> names_written(const fs::path& dir, const std::function<void()>& work) {
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd, 0);
    std::map<int, fs::path> watched;
    const auto watch = [&](const fs::path& d) {
        const int w = inotify_add_watch(fd, d.c_str(),
                                        IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE);
        if (w >= 0) watched[w] = d;
    };
    watch(dir);
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_directory()) watch(e.path());
    work();
    std::set<fs::path> out;
    alignas(inotify_event) char buf[1 << 16];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        for (char* p = buf; p < buf + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->len > 0 && !(e->mask & IN_ISDIR))
                out.insert(fs::relative(watched[e->wd] / e->name, dir));
            p += sizeof(inotify_event) + e->len;
        }
    close(fd);
    return out;
}

std::string text_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class OwnFilesRun : public nimbo::testing::ProgramRunTest {};

// A run: the program or tool, what its folder gets first, the arguments
// of a run made first (none: no such run) and of the run watched, and
// names it must write.
struct WatchedRun {
    const char* program;
    std::function<void(const fs::path& home)> prepare;
    std::vector<std::string> before, args;
    std::vector<const char*> writes;
};

} // namespace

// Each run, in a clean folder, then with a link at each name it wrote
// there: every file a link points to holds what it held, and the run does
// what it did.
TEST_F(OwnFilesRun, NothingOutsideTheFolderChangesThroughALinkAtAName) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    NIMBO_REQUIRE_SHARED_DATA("stations");
    const std::string grib =
        (nimbo::testing::shared_data("grib2") / "pygrib/regular_latlon_surface.grib2").string();
    const std::string macro = "EMAC\r\nHGHT 500\r\nSAVS PIC1\r\nDUMP TEMP 500\r\n"
                              "XSCT 40 100 35 80\r\nTEMP\r\nTSCT 40 100\r\nTEMP\r\n"
                              "SKEW LAT35.50N LON97.50W\r\nSAVE ABCD\r\nHGHT 500\r\nENDS\r\n";
    const std::vector<WatchedRun> runs = {
        {"nimboscan",
         [&](const fs::path& home) {
             fs::create_directories(home / "MACROS");
             std::ofstream(home / "MACROS" / "ALL.CMD", std::ios::binary) << macro;
         },
         {},
         {"SAMPLE.PGD", "ALL."},
         {"NIMBOSCAN.LOG", "GRIDS.OUT", "PRTFIL/PIC1.PNG", "PRTFIL/ABCD.SVG", "XSCT.INF"}},
        // A station's profiles written as a BUFKIT file.
        {"nimboscan",
         [](const fs::path& home) {
             fs::create_directories(home / "BUFKIT");
             std::ofstream(home / "DATA" / "STNID.DAT") << nimbo::testing::kbwi_station_row();
             ASSERT_TRUE(nimbo::pgdwriter::write_pgd2(home / "DATA" / "GFS1.PGD",
                                                     nimbo::testing::BufkitAtmosphere{}.spec())
                             .ok);
         },
         {},
         {"GFS1.PGD", "BUFK STID KBWI"},
         {"BUFKIT/GFW_KBWI.buf", "BUFKIT/GFW_KBWI.buf.tmp"}},
        // A run converted again into its data file: the files of the data
        // file under their hidden names and their own, the earlier run's
        // field file removed, the converter's log.
        {"NGRB2VLM32",
         nullptr,
         {grib},
         {grib},
         {"DATA/RUN.ECML2008020612", "DATA/.RUN.ECML2008020612.part",
          "DATA/MODEL/2008-02-06-12/.ECML2008020612.INV.part",
          "DATA/MODEL/2008-02-06-12/ECML2008020612.G0", "NGRB2VLM32.LOG"}},
    };
    for (std::size_t n = 0; n < runs.size(); ++n) {
        const WatchedRun& r = runs[n];
        SCOPED_TRACE(r.args.back());
        const fs::path tool = program_.parent_path() / r.program;
        const fs::path base = folder_.path() / std::to_string(n), clean = base / "CLEAN",
                       planted = base / "PLANTED", outside = base / "OUTSIDE";
        for (const fs::path& home : {clean, planted}) {
            ASSERT_TRUE(nimbo::setup::write_sample_folder(home));
            if (r.prepare) r.prepare(home);
            if (!r.before.empty()) {
                ASSERT_EQ(nimbo::testing::run_program(tool, home, r.before).exit_status, 0);
            }
        }
        nimbo::testing::ProgramOutcome first;
        const std::set<fs::path> written = names_written(
            clean, [&] { first = nimbo::testing::run_program(tool, clean, r.args); });
        ASSERT_EQ(first.exit_status, 0) << first.err;
        for (const char* name : r.writes)
            EXPECT_TRUE(written.count(name)) << name << " is not among the names written";

        // Each name a link to a name of its own outside: to a copy of what
        // the name held (the run reads it as it did), or to nothing where
        // the name held nothing. What the test's runner writes (the run's
        // stdout and stderr) is left out.
        fs::create_directories(outside);
        std::map<fs::path, std::optional<std::string>> targets;
        int k = 0;
        for (const fs::path& name : written) {
            if (name == "stdout.txt" || name == "stderr.txt") continue;
            const fs::path at = planted / name, target = outside / std::to_string(k++);
            std::error_code ec;
            fs::create_directories(at.parent_path(), ec);
            if (fs::is_regular_file(at, ec)) {
                targets[target] = text_of(at);
                std::ofstream(target, std::ios::binary) << *targets[target];
            } else {
                targets[target] = std::nullopt;
            }
            fs::remove(at, ec);
            fs::create_symlink(target, at);
        }
        const auto second = nimbo::testing::run_program_in_folder_as_left(tool, planted, r.args);
        EXPECT_EQ(second.exit_status, 0) << second.err;
        for (const auto& [target, text] : targets)
            if (text)
                EXPECT_EQ(text_of(target), *text) << target << " changed through its link";
            else
                EXPECT_FALSE(fs::exists(target)) << target << " made through its link";
        for (const char* name : r.writes) {
            const auto got = fs::symlink_status(planted / name);
            EXPECT_TRUE(!fs::exists(got) || fs::is_regular_file(got)) << name;
        }
        EXPECT_EQ(text_of(planted / "GRIDS.OUT"), text_of(clean / "GRIDS.OUT"));
    }
}
