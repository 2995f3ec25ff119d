// A conversion that fails, or is killed, at any step of writing its data
// files into a folder that holds an earlier run, or none: the failure is
// named with its file and reason and ends the conversion non-zero; at
// every moment the folder shows the earlier run as it was, or the new one
// whole, and what a killed conversion left is cleared by the next one.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "kit/folder_hold.h"
#include "made_runs.h"
#include "pgdwriter/placed_file.h"
#include "support/taken_steps.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;
using pgdwriter::FileStep;

namespace {

// A step on one file: a test takes each once, the first write into a
// file standing for all its writes.
using nimbo::testing::TakenStep;
using nimbo::testing::with_taken_steps;

std::string step_words(const TakenStep& s) {
    return std::string(pgdwriter::step_name(s.step)) + " " + s.file.string();
}

// The error a step fails with: a full disk for a write, the disk's own
// error for a flush or a close, a refusal for the others.
int injected_error(FileStep step) {
    switch (step) {
    case FileStep::Write:
        return ENOSPC;
    case FileStep::Flush:
    case FileStep::Close:
        return EIO;
    default:
        return EACCES;
    }
}

bool same_values(const std::vector<float>& a, const std::vector<float>& b) {
    if (a.size() != b.size() || a.empty()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::fabs(a[k] - b[k]) > 1e-4f * std::max(1.0f, std::fabs(b[k]))) return false;
    return true;
}

// The hidden files a conversion makes, and field files that no inventory
// of their run folder names: what a conversion that ends leaves none of.
std::vector<fs::path> conversion_leftovers(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.path().filename().string().front() == '.') out.push_back(e.path());
    std::error_code ec;
    for (const auto& run : fs::directory_iterator(dir / "MODEL", ec)) {
        std::vector<std::string> named;
        for (const auto& e : fs::directory_iterator(run.path())) {
            if (e.path().extension() != ".INV") continue;
            const std::vector<unsigned char> inv = read_bytes(e.path());
            named.push_back(e.path().filename().string());
            const int32_t m = inv.size() >= 100 ? inv_get_count(inv) : 0;
            for (int32_t k = 2; k <= m && static_cast<std::size_t>(k) * 100 <= inv.size(); ++k)
                named.push_back(
                    inv_get_hour(std::span(inv).subspan(static_cast<std::size_t>(k - 1) * 100))
                        .file.trimmed());
        }
        for (const auto& e : fs::directory_iterator(run.path()))
            if (std::find(named.begin(), named.end(), e.path().filename().string()) == named.end())
                out.push_back(e.path());
    }
    return out;
}

// The files of a folder that the program reads, with their bytes: all but
// the leftovers.
std::map<std::string, std::vector<unsigned char>> visible_files(const fs::path& dir) {
    const std::vector<fs::path> left = conversion_leftovers(dir);
    std::map<std::string, std::vector<unsigned char>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && std::find(left.begin(), left.end(), e.path()) == left.end())
            out[fs::relative(e.path(), dir).string()] = read_bytes(e.path());
    return out;
}

struct StepCase {
    const char* name;
    std::vector<Part> earlier; // converted first; none: the folder holds no run
    std::vector<Part> added;   // the conversion that fails
    const char* added_name;    // how the names of its data files start
    std::size_t files = 1;     // written by the conversion
};

const std::vector<StepCase>& step_cases() {
    static const std::vector<StepCase> cases = {
        {"FirstOfVersion2", {}, {kTemp500, kUgrd500}, ""},
        {"AddingToVersion2", {kTemp500, kUgrd500}, {kTemp500At6, kHght500At6}, ""},
        {"FirstOfVersion3", {}, {kRelhHoles, kTemp500At6}, "RUN."},
        {"AddingToVersion3", {kRelhHoles, kTemp500}, {kUgrd500, kHght500At6}, "RUN."},
        {"Version2BecomingVersion3", {kTemp500, kUgrd500}, {kRelhHoles, kTemp500At6}, "RUN."},
        // Two data files of one run folder, put in place together: one
        // adding to an earlier file, one new.
        {"TwoDataFilesOfOneRun",
         {kRelhHoles, kTemp500},
         {kUgrd500, kRelhHolesSouth, kTemp500South},
         "RUN.",
         2},
    };
    return cases;
}

class ConversionSteps : public MadeRuns, public ::testing::WithParamInterface<StepCase> {
  protected:
    // The earlier run in a folder of its own, the new run as a conversion
    // that ends makes it, what each shows, and the steps of the
    // conversion.
    void SetUp() override {
        const StepCase& c = GetParam();
        added_ = write_parts(folder_.path() / "added.grib2", c.added);
        fs::create_directories(earlier_dir_);
        if (!c.earlier.empty()) {
            const fs::path earlier = write_parts(folder_.path() / "earlier.grib2", c.earlier);
            ASSERT_EQ(convert_into(earlier_dir_, {earlier}).exit_code, 0);
        }
        earlier_ = shown(earlier_dir_);
        fs::copy(earlier_dir_, new_dir_, fs::copy_options::recursive);
        const ConvertResult whole = convert_into(new_dir_, {added_});
        ASSERT_EQ(whole.exit_code, 0) << whole.reason;
        ASSERT_EQ(whole.written.size(), c.files);
        for (const fs::path& written : whole.written)
            ASSERT_TRUE(written.filename().string().starts_with(c.added_name)) << written;
        new_ = shown(new_dir_);
        restore();
        with_taken_steps([&] { convert_into(dir_, {added_}); },
                         [&](const TakenStep& s) {
                             steps_.push_back(s);
                             return 0;
                         });
        ASSERT_GE(steps_.size(), 6u);
    }

    // The folder as the earlier conversion left it.
    void restore() {
        fs::remove_all(dir_);
        fs::copy(earlier_dir_, dir_, fs::copy_options::recursive);
    }

    // Every data file of the folder shows the earlier run's fields or the
    // new run's, all of them as they were, and every field of the earlier
    // run shows as it was: the folder holds just the files of either
    // (their bytes), or the program reads it so.
    void expect_whole(const std::string& after) {
        const auto files = visible_files(dir_);
        if (files == visible_files(earlier_dir_) || files == visible_files(new_dir_)) return;
        const Shown got = shown(dir_);
        for (const auto& [file, fields] : got)
            EXPECT_TRUE((earlier_.count(file) && earlier_.at(file) == fields) ||
                        (new_.count(file) && new_.at(file) == fields))
                << file << " shows neither the earlier run nor the new one " << after;
        for (const auto& [file, fields] : earlier_)
            for (const auto& [field, values] : fields)
                EXPECT_TRUE(std::any_of(got.begin(), got.end(),
                                        [&](const auto& g) {
                                            const auto it = g.second.find(field);
                                            return it != g.second.end() &&
                                                   same_values(it->second, values);
                                        }))
                    << std::get<0>(field) << std::get<1>(field) << " hour " << std::get<2>(field)
                    << " of the earlier " << file << " is lost " << after;
    }

    fs::path added_;
    const fs::path earlier_dir_ = folder_.path() / "EARLIER", new_dir_ = folder_.path() / "NEW",
                   dir_ = folder_.path() / "D";
    Shown earlier_, new_;
    std::vector<TakenStep> steps_;
};

class FailedSteps : public ConversionSteps {};
class KilledConversions : public ConversionSteps {};

// Whether a kill before the step leaves the folder otherwise than a kill
// before the step ahead of it does: a file moved or removed, or the first
// file made (before it, the conversion leaves what it finds; between the
// writes of the files under their hidden names, it leaves some of them;
// a folder's flush follows a move, and a kill on either side of it leaves
// what a kill after the move does).
bool changes_the_folder(const TakenStep& s, bool first_made) {
    return s.step == FileStep::Move || s.step == FileStep::Remove ||
           (s.step == FileStep::Create && first_made);
}

} // namespace

// A failed step ends the conversion with exit status 1 and the file and
// the reason on its line; the conversion leaves nothing of its own but a
// data file in place.
TEST_P(FailedSteps, AreNamedAndLoseNothing) {
    for (const TakenStep& target : steps_) {
        restore();
        const int error = injected_error(target.step);
        ConvertResult r;
        with_taken_steps([&] { r = convert_into(dir_, {added_}); },
                         [&](const TakenStep& s) { return s == target ? error : 0; });
        const std::string after = "after a failure to " + step_words(target);
        EXPECT_EQ(r.exit_code, 1) << after;
        EXPECT_NE(r.reason.find(target.file.string()), std::string::npos) << r.reason;
        EXPECT_NE(r.reason.find(std::strerror(error)), std::string::npos) << r.reason;
        expect_whole(after);
        // A file that cannot be removed stays, for the next conversion.
        EXPECT_EQ(conversion_leftovers(dir_),
                  target.step == FileStep::Remove && target.file.has_extension() &&
                          target.file.parent_path().parent_path().filename() == "MODEL"
                      ? std::vector<fs::path>{target.file}
                      : std::vector<fs::path>())
            << after;
    }
}

// The converter killed before a step that changes the folder, or after
// the last: the folder shows a whole run, and the next conversion clears
// what the killed one left and ends with the new run.
TEST_P(KilledConversions, LeaveAWholeRun) {
    bool made = false;
    for (std::size_t k = 0; k <= steps_.size(); ++k) {
        if (k < steps_.size() && !changes_the_folder(steps_[k], !made)) continue;
        made = made || (k < steps_.size() && steps_[k].step == FileStep::Create);
        restore();
        const std::string after = k < steps_.size() ? "after a kill before " + step_words(steps_[k])
                                                    : "after the last step";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            with_taken_steps([&] { convert_into(dir_, {added_}); },
                             [&](const TakenStep& s) {
                                 if (k < steps_.size() && s == steps_[k]) kill(getpid(), SIGKILL);
                                 return 0;
                             });
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_EQ(k < steps_.size(), WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << after;
        expect_whole(after);
        const ConvertResult again = convert_into(dir_, {added_});
        EXPECT_EQ(again.exit_code, 0) << again.reason << " " << after;
        EXPECT_TRUE(visible_files(dir_) == visible_files(new_dir_) || shown(dir_) == new_) << after;
        EXPECT_EQ(conversion_leftovers(dir_), std::vector<fs::path>()) << after;
    }
}

namespace {

class GridTableLine : public MadeRuns {};

} // namespace

// The grid table lists a data file's grid, on the disk, before the file is
// moved into place: a conversion (or the system) stopped between the two
// leaves no data file that the program refuses for a grid it does not
// list. Of either version.
TEST_F(GridTableLine, ListsTheGridBeforeItsDataFileIsInPlace) {
    const fs::path table = resolve("GRIB\\GRID.DAT");
    const std::vector<unsigned char> seeded = read_bytes(table);
    const auto lists_letter = [&](char letter) {
        const std::vector<unsigned char> b = read_bytes(table);
        std::string line;
        for (const unsigned char c : b) {
            if (c != '\n') {
                line += static_cast<char>(c);
                continue;
            }
            if (line.size() >= 5 && line[4] == letter) return true;
            line.clear();
        }
        return false;
    };
    ASSERT_FALSE(lists_letter('L'));
    const std::vector<std::pair<const char*, std::vector<Part>>> cases = {
        {"version 2", {kTemp500, kUgrd500}}, {"version 3", {kRelhHoles, kTemp500}}};
    for (const auto& [what, parts] : cases) {
        SCOPED_TRACE(what);
        write_bytes(table, seeded);
        const fs::path dir = folder_.path() / what;
        const fs::path grib = write_parts(folder_.path() / "run.grib2", parts);
        // At each move of a data file into place: listed, and the list on
        // the disk.
        std::vector<bool> listed;
        bool table_flushed = false;
        ConvertResult r;
        with_taken_steps([&] { r = convert_into(dir, {grib}); },
                         [&](const TakenStep& s) {
                             if (s.step == FileStep::Flush && s.file == table) table_flushed = true;
                             if (s.step == FileStep::Move && s.file.parent_path() == dir)
                                 listed.push_back(lists_letter('L') && table_flushed);
                             return 0;
                         });
        ASSERT_EQ(r.exit_code, 0) << r.reason;
        EXPECT_EQ(listed, std::vector<bool>{true});
    }
}

namespace {

class UnlockedFolder : public MadeRuns {};

// Every file below `dir`, hidden ones too, with its bytes.
std::map<std::string, std::vector<unsigned char>> every_file(const fs::path& dir) {
    std::map<std::string, std::vector<unsigned char>> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[fs::relative(e.path(), dir).string()] = read_bytes(e.path());
    return out;
}

} // namespace

// A data folder that the file system keeps no lock on would let a second
// conversion write the same files at once, and this one clear what the
// other is making: the conversion is refused with the folder and the
// reason, exit status 2, the folder as it was (what a conversion that did
// not end left there too).
TEST_F(UnlockedFolder, IsRefusedAndLeftAsItWas) {
    const fs::path dir = folder_.path() / "D";
    ASSERT_EQ(
        convert_into(dir, {write_parts(folder_.path() / "earlier.grib2", {kTemp500, kUgrd500})})
            .exit_code,
        0);
    write_bytes(dir / ".LEFT.GRB.part", {1, 2, 3});
    const auto before = every_file(dir);
    const fs::path added = write_parts(folder_.path() / "added.grib2", {kTemp500At6});
    set_lock_failure(ENOLCK);
    const ConvertResult r = convert_into(dir, {added});
    set_lock_failure(0);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.reason, "cannot hold the data folder " + dir.string() + " for this conversion (" +
                            std::strerror(ENOLCK) +
                            "), so that another conversion into it could not be kept out");
    EXPECT_TRUE(every_file(dir) == before);
}

namespace {

class EarlierDataFile : public MadeRuns {};

} // namespace

// A version-2 run becoming version 3 removes its earlier data file once the
// new one is in place; where the folder cannot be flushed after that, the
// conversion fails saying the earlier file is removed, as it is.
TEST_F(EarlierDataFile, ARemovalWhoseFolderIsNotFlushedIsSaidAsDone) {
    const fs::path dir = folder_.path() / "D";
    const fs::path earlier_run =
        write_parts(folder_.path() / "earlier.grib2", {kTemp500, kUgrd500});
    ASSERT_EQ(convert_into(dir, {earlier_run}).exit_code, 0);
    fs::path earlier;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".GRB") earlier = e.path();
    ASSERT_FALSE(earlier.empty());
    const fs::path added = write_parts(folder_.path() / "added.grib2", {kRelhHoles, kTemp500At6});
    bool removed = false;
    ConvertResult r;
    pgdwriter::set_file_step_hook([&](FileStep step, const fs::path& file) {
        removed = removed || (step == FileStep::Remove && file == earlier);
        if (step == FileStep::Flush && file == dir && removed) return EIO;
        return step == FileStep::Flush ? pgdwriter::kStepTakenAsDone : 0;
    });
    r = convert_into(dir, {added});
    pgdwriter::set_file_step_hook({});
    EXPECT_EQ(r.exit_code, 1) << r.reason;
    EXPECT_FALSE(fs::exists(earlier));
    EXPECT_NE(r.reason.find(earlier.string() + ", whose fields"), std::string::npos) << r.reason;
    EXPECT_NE(r.reason.find("is removed, but"), std::string::npos) << r.reason;
    EXPECT_EQ(r.reason.find("not removed"), std::string::npos) << r.reason;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailedSteps, ::testing::ValuesIn(step_cases()),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Cases, KilledConversions, ::testing::ValuesIn(step_cases()),
                         [](const auto& info) { return std::string(info.param.name); });
