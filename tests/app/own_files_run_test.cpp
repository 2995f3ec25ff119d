// The program and the converter write each file they write at its own
// name: with a link planted at every name that a run writes in a clean
// program folder (its log, working directory, dumps, pictures, sections,
// page files, data files, the names it writes for a moment), each pointing
// outside the folder, the same run changes nothing outside and does what
// it did. With a pipe or a folder at a name, the run never waits on it:
// it clears it or is refused at once, saying so.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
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
        const int w =
            inotify_add_watch(fd, d.c_str(), IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE);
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

// The runs watched: the program's (a macro that draws, saves and dumps;
// a BUFKIT file) and a conversion.
std::vector<WatchedRun> watched_runs() {
    const std::string grib =
        (nimbo::testing::shared_data("grib2") / "pygrib/regular_latlon_surface.grib2").string();
    const std::string macro = "EMAC\r\nHGHT 500\r\nSAVS PIC1\r\nDUMP TEMP 500\r\n"
                              "XSCT 40 100 35 80\r\nTEMP\r\nTSCT 40 100\r\nTEMP\r\n"
                              "SKEW LAT35.50N LON97.50W\r\nSAVE ABCD\r\nHGHT 500\r\nENDS\r\n";
    const std::vector<WatchedRun> runs = {
        {"nimboscan",
         [macro](const fs::path& home) {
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
         {"BUFKIT/GFW_KBWI.buf"}},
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
    return runs;
}

// A folder made ready for the run `r` of `tool`: the sample folder, what
// the run's folder gets first, and the run made first.
void make_ready(const WatchedRun& r, const fs::path& tool, const fs::path& home) {
    ASSERT_TRUE(nimbo::setup::write_sample_folder(home));
    if (r.prepare) r.prepare(home);
    if (!r.before.empty()) {
        ASSERT_EQ(nimbo::testing::run_program(tool, home, r.before).exit_status, 0);
    }
}

} // namespace

// Each run, in a clean folder, then with a link at each name it wrote
// there: every file a link points to holds what it held, and the run does
// what it did.
TEST_F(OwnFilesRun, NothingOutsideTheFolderChangesThroughALinkAtAName) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    NIMBO_REQUIRE_SHARED_DATA("stations");
    const std::vector<WatchedRun> runs = watched_runs();
    for (std::size_t n = 0; n < runs.size(); ++n) {
        const WatchedRun& r = runs[n];
        SCOPED_TRACE(r.args.back());
        const fs::path tool = program_.parent_path() / r.program;
        const fs::path base = folder_.path() / std::to_string(n), clean = base / "CLEAN",
                       planted = base / "PLANTED", outside = base / "OUTSIDE";
        for (const fs::path& home : {clean, planted})
            ASSERT_NO_FATAL_FAILURE(make_ready(r, tool, home));
        nimbo::testing::ProgramOutcome first;
        const std::set<fs::path> written =
            names_written(clean, [&] { first = nimbo::testing::run_program(tool, clean, r.args); });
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

namespace {

// What a test plants at a name: a pipe, or a folder holding a file.
enum class PlantedAt { Pipe, Folder };

void plant(const fs::path& at, PlantedAt what) {
    std::error_code ec;
    fs::create_directories(at.parent_path(), ec);
    fs::remove(at, ec);
    if (what == PlantedAt::Pipe) {
        ASSERT_EQ(mkfifo(at.c_str(), 0644), 0) << at;
    } else {
        fs::create_directories(at);
        std::ofstream(at / "KEPT") << "KEPT";
    }
}

bool still_planted(const fs::path& at, PlantedAt what) {
    const auto st = fs::symlink_status(at);
    return what == PlantedAt::Pipe ? fs::is_fifo(st)
                                   : fs::is_directory(st) && text_of(at / "KEPT") == "KEPT";
}

} // namespace

// Each program run, in a clean folder, then with a pipe or a folder
// (holding a file) at each name it wrote there, one at a time: nothing
// waits on the pipe; the run either clears what lay at the name (a file it
// makes anew there, or a working file it removes first) and ends as it
// did, or ends non-zero at once, naming the file and what lies there,
// which it leaves as it was (a working file's name cleared as it ends).
TEST_F(OwnFilesRun, APipeOrAFolderAtANameIsRefusedAtOnce) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    NIMBO_REQUIRE_SHARED_DATA("stations");
    const std::vector<WatchedRun> runs = watched_runs();
    for (std::size_t n = 0; n < runs.size(); ++n) {
        const WatchedRun& r = runs[n];
        SCOPED_TRACE(r.args.back());
        const fs::path tool = program_.parent_path() / r.program;
        const fs::path base = folder_.path() / std::to_string(n), start = base / "START",
                       clean = base / "CLEAN";
        ASSERT_NO_FATAL_FAILURE(make_ready(r, tool, start));
        fs::copy(start, clean, fs::copy_options::recursive);
        nimbo::testing::ProgramOutcome first;
        const std::set<fs::path> written =
            names_written(clean, [&] { first = nimbo::testing::run_program(tool, clean, r.args); });
        ASSERT_EQ(first.exit_status, 0) << first.err;

        // The names a run of its own each, a few side by side. Names made
        // up for a moment (a hidden name of its own each time) are left
        // out, as are the test runner's stdout and stderr.
        struct Case {
            fs::path name;
            PlantedAt what;
        };
        // The program's names only: the converters' and the data folder's
        // are their own tests'; nor the tables the program only reads.
        if (std::string_view(r.program) != "nimboscan") continue;
        std::vector<Case> cases;
        for (const fs::path& name : written) {
            const std::string file = name.filename().string();
            const std::string top = name.begin()->string();
            if (file == "stdout.txt" || file == "stderr.txt" ||
                (file.front() == '.' && !file.ends_with(".part")) || top == "DATA" || top == "GRIB")
                continue;
            for (const PlantedAt what : {PlantedAt::Pipe, PlantedAt::Folder})
                cases.push_back({name, what});
        }
        std::vector<std::string> failures(cases.size());
        std::atomic<std::size_t> next{0};
        const auto work = [&] {
            for (std::size_t k; (k = next.fetch_add(1)) < cases.size();) {
                const Case& c = cases[k];
                const fs::path home = base / ("PLANTED" + std::to_string(k)), at = home / c.name;
                fs::copy(start, home, fs::copy_options::recursive);
                plant(at, c.what);
                const std::string what = c.what == PlantedAt::Pipe ? "a pipe" : "a folder";
                const auto got =
                    nimbo::testing::run_program_in_folder_as_left(tool, home, r.args, 60);
                std::string& f = failures[k];
                if (got.exit_status < 0)
                    f = "the run did not end";
                else if (got.exit_status == 0 && fs::is_regular_file(fs::symlink_status(at)))
                    continue;
                else if (got.exit_status == 0 && !fs::exists(fs::symlink_status(at)))
                    continue;
                else if (got.exit_status == 0)
                    f = "the run ended well, " + what + " left at the name";
                else if (got.err.find(at.string()) == std::string::npos)
                    f = "the failure does not name the file";
                // A working file's name is cleared as the run ends.
                else if (fs::exists(fs::symlink_status(at)) && !still_planted(at, c.what))
                    f = what + " was changed";
                if (!f.empty()) f = c.name.string() + " (" + what + "): " + f + ": " + got.err;
                std::error_code ec;
                if (f.empty()) fs::remove_all(home, ec);
            }
        };
        std::vector<std::thread> workers;
        for (int k = 0; k < 3; ++k)
            workers.emplace_back(work);
        for (std::thread& t : workers)
            t.join();
        for (const std::string& f : failures)
            EXPECT_EQ(f, "");
    }
}
