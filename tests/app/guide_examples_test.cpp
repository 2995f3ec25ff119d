// The users' guide's examples, run as printed: each one read from the
// guide when the test runs (the guide changes), run unattended in a fresh
// program folder on the file it names (the sample; a model run, the shared
// GFS run converted, where its row or paragraph says "model run"; the
// sample and a run of several hours made of the shared one as the guide
// shows, where it says "run of several hours"), and ending with status 0
// or with the message the guide gives for it. Examples joined by "then"
// are the lines of one macro.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace {

struct Example {
    int guide_line = 0;             // where it stands, from 1
    std::vector<std::string> lines; // one, or the lines of a macro
    std::string context;            // its table row, or its paragraph
    bool model_run() const { return context.find("model run") != std::string::npos; }
    bool several_hours() const { return context.find("run of several hours") != std::string::npos; }
    // An ensemble's: of the files open, two or more.
    bool two_files() const { return context.find("two or more files") != std::string::npos; }
};

// The examples of `text` (a table's last cell or the words after
// "Example:"): each backquoted line, those joined by ", then" as one.
void examples_in(const std::string& text, int guide_line, const std::string& context,
                 std::vector<Example>& out) {
    static const std::regex quoted("`([^`]+)`");
    std::size_t end = 0;
    for (std::sregex_iterator m(text.begin(), text.end(), quoted), e; m != e; ++m) {
        const std::string between = text.substr(end, static_cast<std::size_t>(m->position()) - end);
        if (end > 0 && between.find("then") != std::string::npos)
            out.back().lines.push_back((*m)[1]);
        else
            out.push_back({guide_line, {(*m)[1]}, context});
        end = static_cast<std::size_t>(m->position() + m->length());
    }
}

// Every example of the guide: the last cell of a table's rows, and what
// follows "Example:" to the end of its paragraph or list item.
std::vector<Example> guide_examples(const std::string& guide) {
    std::vector<Example> out;
    std::istringstream in(guide);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        const int number = static_cast<int>(k) + 1;
        if (l.starts_with("|")) {
            const bool header = k + 1 < lines.size() && lines[k + 1].starts_with("|--");
            if (header || l.starts_with("|--")) continue;
            const std::size_t last = l.rfind('|', l.size() - 2);
            examples_in(l.substr(last), number, l, out);
            continue;
        }
        const std::size_t at = l.find("Example:");
        if (at == std::string::npos) continue;
        std::string text = l.substr(at);
        for (std::size_t j = k + 1; j < lines.size() && lines[j].starts_with("  "); ++j)
            text += " " + lines[j];
        // The paragraph or list item from its first line.
        std::size_t first = k;
        while (first > 0 && lines[first].starts_with("  ") && !lines[first - 1].empty())
            --first;
        std::string context;
        for (std::size_t j = first; j < k; ++j)
            context += lines[j] + " ";
        context += l.substr(0, at) + text;
        context.erase(std::unique(context.begin(), context.end(),
                                  [](char a, char b) { return a == ' ' && b == ' '; }),
                      context.end());
        examples_in(text, number, context, out);
    }
    return out;
}

// What an example that cannot succeed on the sample ends with: its status
// and the message the guide gives for it.
struct Refused {
    int status;
    std::string said;
};

// Each message is one the guide gives beside the example.
const std::map<std::string, Refused>& refusals() {
    static const std::map<std::string, Refused> table = {
        // Files of the site, absent here.
        {"ANOMLY30 TEMP 850", {1, "THE CLIMATOLOGY FILE "}},
        {"CSTMGRID MYGRID.GRD", {1, "ERROR - UNABLE TO FIND "}},
        {"PRNT", {1, "NOTHING PRINTED - NO PRINTER"}},
        // The file the run was started with is open already.
        {"OPEN", {1, "FILE ALREADY OPENED"}},
        // The storm motions are not built.
        {"SMV3075", {1, "SMV3075 IS NOT AVAILABLE IN THIS PROGRAM"}},
        // The fronts are an observation file's; the sample is a model run.
        {"FRNT",
         {1, "NO FRONTS DRAWN - FRNT DRAWS THE FRONT BULLETIN OF AN OBSERVATION FILE'S TIME"}},
    };
    return table;
}

using GuideExamplesTest = nimbo::testing::ProgramRunTest;

// The run of several hours made of the shared GFS run, as the guide names it.
constexpr const char* kSeveralHours = "RUN.GFSL2011100900";

// The line that runs `lines`: the one line, or the macro MACROS\NAME.CMD
// of the folder written of them ("NAME.").
std::string line_of(const std::vector<std::string>& lines, const fs::path& folder,
                    const std::string& name) {
    if (lines.size() == 1) return lines[0];
    std::string macro = "EMAC\r\n";
    for (const std::string& l : lines)
        macro += l + "\r\n";
    std::ofstream(folder / "MACROS" / (name + ".CMD"), std::ios::binary | std::ios::trunc) << macro;
    return name + ".";
}

// One example in the program folder `folder`, on the sample, or on the
// model run `run` (the data file's name), as a session of `program`; empty
// when it ended as the guide says, else what happened.
std::string outcome_of(const Example& e, nimbo::testing::ProgramSessions& program,
                       const fs::path& folder, const std::string& run) {
    const std::string line = line_of(e.lines, folder, "EXAMPLE");
    std::vector<std::string> args{e.model_run() || run == kSeveralHours ? run : "SAMPLE.PGD", line};
    // A file word of the second file, first on any line, or an ensemble's
    // statistic: the second open.
    if (e.two_files() || std::any_of(e.lines.begin(), e.lines.end(), [](const std::string& l) {
            return l.starts_with("FI") || l.find(" FI02") != std::string::npos;
        }))
        args.insert(args.begin() + 1, e.model_run() ? run : "SAMPLE2.PGD");
    const nimbo::testing::ProgramOutcome r = program.run(folder, args);
    const auto refused = refusals().find(e.lines[0]);
    const int status = refused == refusals().end() ? 0 : refused->second.status;
    if (r.exit_status == status &&
        (refused == refusals().end() || r.err.find(refused->second.said) != std::string::npos))
        return {};
    std::string shown;
    for (const std::string& l : e.lines)
        shown += (shown.empty() ? "" : "\", then \"") + l;
    return "line " + std::to_string(e.guide_line) + ": \"" + shown + "\" on " + args[0] +
           " ended " + std::to_string(r.exit_status) + ": " + r.err + "\n";
}

fs::path guide_path() {
    return fs::path(NIMBO_TEST_DIR).parent_path() / "resources" / "DOC" /
           "NIMBOSCAN Users Guide.md";
}

// The run of several hours the guide has the user make of the shared GFS
// run, converted into `folder`: hours 0, 12 and 24, each a copy of its
// hour 72, under a run time of its own. Its name, as the guide gives it.
std::string several_hours_run(const fs::path& folder, const fs::path& converter) {
    const fs::path gfs = nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb";
    const fs::path copy = nimbo::testing::program_on_path("grib_copy"),
                   set = nimbo::testing::program_on_path("grib_set");
    EXPECT_FALSE(copy.empty() || set.empty()) << "ecCodes' tools are not installed";
    if (copy.empty() || set.empty()) return {};
    const fs::path made = folder / "hours";
    fs::create_directories(made);
    const std::string now = (made / "now.grb").string();
    EXPECT_EQ(nimbo::testing::run_program(
                  copy, folder, {"-w", "productDefinitionTemplateNumber=0", gfs.string(), now})
                  .exit_status,
              0);
    std::vector<std::string> hours;
    for (const char* hour : {"0", "12", "24"}) {
        hours.push_back((made / ("f" + std::string(hour) + ".grb")).string());
        EXPECT_EQ(
            nimbo::testing::run_program(
                set, folder,
                {"-s", "dataDate=20111009,forecastTime=" + std::string(hour), now, hours.back()})
                .exit_status,
            0);
    }
    const auto r = nimbo::testing::run_program(converter, folder, hours);
    EXPECT_NE(r.err.find("1 data file written: " + std::string(kSeveralHours)), std::string::npos)
        << r.err;
    fs::remove_all(made);
    return kSeveralHours;
}

// The sample's folder made ready as the guide has the user do (the section
// macro and the station list it describes, a second data file for the
// file words), and the model run: the shared GFS run converted, its data
// file's name as the converter wrote it (empty when the run is absent), and
// the run of several hours made of it.
std::string ready_folder(const fs::path& folder, const fs::path& converter) {
    fs::create_directories(folder / "MACROS");
    std::ofstream(folder / "MACROS" / "XTEMP.CMD", std::ios::binary)
        << "EMAC\r\nXSCT 40 100 35 80\r\nTEMP\r\n";
    std::ifstream stations(folder / "DATA" / "STNID.DAT", std::ios::binary);
    std::ofstream mine(folder / "USER" / "MINE.DAT", std::ios::binary);
    for (std::string l; std::getline(stations, l);)
        if (l.starts_with("KOUN") || l.starts_with("KDFW") || l.starts_with("KDEN"))
            mine << l << '\n';
    mine.close();
    fs::copy_file(folder / "DATA" / "SAMPLE.PGD", folder / "DATA" / "SAMPLE2.PGD");
    const std::string run = nimbo::testing::converted_shared_gfs(converter, folder);
    if (!run.empty()) several_hours_run(folder, converter);
    return run;
}

TEST_F(GuideExamplesTest, EveryExampleRunsAsPrinted) {
    const std::vector<Example> examples = guide_examples(nimbo::testing::read_text(guide_path()));
    ASSERT_GT(examples.size(), 150u) << guide_path();
    for (const auto& [line, refused] : refusals()) {
        const auto e = std::find_if(examples.begin(), examples.end(),
                                    [&](const Example& e) { return e.lines[0] == line; });
        ASSERT_NE(e, examples.end()) << "no example \"" << line << "\" in the guide";
        EXPECT_NE(e->context.find(refused.said), std::string::npos)
            << "the guide gives no \"" << refused.said << "\" beside \"" << line << "\"";
    }
    // The folder made ready, then copied: the examples run in a few
    // folders side by side; those of a run of several hours on the sample
    // and again on the run made of the shared one.
    const std::string run = ready_folder(folder_.path(), tool("NGRB2VLM32"));
    std::vector<std::pair<std::size_t, std::string>> runs; // example, model run
    for (std::size_t i = 0; i < examples.size(); ++i) {
        if (examples[i].model_run() && run.empty()) continue;
        runs.emplace_back(i, run);
        if (examples[i].several_hours() && !run.empty()) runs.emplace_back(i, kSeveralHours);
    }
    ASSERT_GE(std::count_if(runs.begin(), runs.end(),
                            [](const auto& r) { return r.second == kSeveralHours; }),
              run.empty() ? 0 : 10)
        << "the guide marks its examples of several hours";
    EXPECT_EQ(
        nimbo::testing::run_side_by_side(
            folder_.path(), program_, 4, runs.size(),
            [&](std::size_t k, const fs::path& folder, nimbo::testing::ProgramSessions& sessions) {
                return outcome_of(examples[runs[k].first], sessions, folder, runs[k].second);
            }),
        "");
    if (run.empty())
        GTEST_SKIP() << "the shared GFS run is absent: the model run's examples not run";
}

// One word of a table row tried in the form of the row's example.
struct Tried {
    int guide_line = 0;
    std::string word, row;
    std::vector<std::string> lines; // the example's lines with the word in place
    bool field_table = false;       // a row of the converted run's fields
};

// Every word of the guide's tables that its row's example does not show,
// put in the place of the example's word (of a word the row's words begin,
// its first letters); a row of the fields a converted run holds, dumped.
std::vector<Tried> table_words(const std::string& guide) {
    std::vector<Tried> out;
    std::istringstream in(guide);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
        lines.push_back(l);
    static const std::regex quoted("`([^`]+)`");
    bool fields = false;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& l = lines[k];
        if (l.starts_with("#")) fields = l.find("fields of a converted") != std::string::npos;
        if (!l.starts_with("|") || l.starts_with("|--") ||
            (k + 1 < lines.size() && lines[k + 1].starts_with("|--")))
            continue;
        std::vector<std::string> cells;
        std::istringstream row(l.substr(1));
        for (std::string c; std::getline(row, c, '|');)
            cells.push_back(c);
        std::istringstream first(cells.front());
        std::vector<std::string> words;
        for (std::string w; first >> w;)
            words.push_back(w);
        if (fields) {
            for (const std::string& w : words)
                out.push_back({static_cast<int>(k) + 1, w, l, {"DUMP " + w}, true});
            continue;
        }
        std::vector<std::string> example;
        for (std::sregex_iterator m(cells.back().begin(), cells.back().end(), quoted), e; m != e;
             ++m)
            example.push_back((*m)[1]);
        if (example.empty()) continue;
        std::string& last = example.back();
        std::istringstream shown(last);
        std::vector<std::string> shown_words;
        for (std::string w; shown >> w;)
            shown_words.push_back(w);
        // The row's word the example shows (or the one its first word begins with).
        std::size_t place = shown_words.size();
        std::string stem;
        for (std::size_t p = 0; p < shown_words.size() && place == shown_words.size(); ++p)
            for (const std::string& w : words)
                if (shown_words[p] == w || shown_words[p].starts_with(w)) {
                    place = p;
                    stem = w;
                    break;
                }
        if (place == shown_words.size()) continue;
        for (const std::string& w : words) {
            if (std::find(shown_words.begin(), shown_words.end(), w) != shown_words.end() ||
                w == stem)
                continue;
            std::vector<std::string> tried = shown_words;
            tried[place] = w + shown_words[place].substr(stem.size());
            std::string line;
            for (const std::string& t : tried)
                line += (line.empty() ? "" : " ") + t;
            std::vector<std::string> all(example.begin(), example.end() - 1);
            all.push_back(line);
            out.push_back({static_cast<int>(k) + 1, w, l, all, false});
        }
    }
    return out;
}

// Every word of the guide's tables, tried on the sample and on the model
// run, forms its field, or is refused with a reason the guide prints: a
// message its row quotes (with the word in the example word's place), or,
// on the sample, or for a field of a converted run, the field the file
// lacks, named.
TEST_F(GuideExamplesTest, EveryWordOfTheTablesFormsOrIsRefusedAsTheGuideSays) {
    const std::vector<Tried> tried = table_words(nimbo::testing::read_text(guide_path()));
    ASSERT_GT(tried.size(), 150u);
    const std::string run = ready_folder(folder_.path(), tool("NGRB2VLM32"));
    const std::size_t files = run.empty() ? 1 : 2;
    static const std::regex phrase("\"([^\"]+)\"");
    EXPECT_EQ(
        nimbo::testing::run_side_by_side(
            folder_.path(), program_, 4, tried.size() * files,
            [&](std::size_t i, const fs::path& folder, nimbo::testing::ProgramSessions& sessions) {
                const Tried& t = tried[i / files];
                const bool sample = i % files == 0;
                const nimbo::testing::ProgramOutcome r = sessions.run(
                    folder, {sample ? "SAMPLE.PGD" : run, line_of(t.lines, folder, "TRIED")});
                if (r.exit_status == 0) return std::string();
                for (std::sregex_iterator m(t.row.begin(), t.row.end(), phrase), e; m != e; ++m) {
                    std::string said = (*m)[1];
                    const std::size_t first = said.find_first_of(' ');
                    if (r.err.find(said) != std::string::npos) return std::string();
                    // The row's example word in the phrase, the word tried.
                    said = t.word + said.substr(first == std::string::npos ? said.size() : first);
                    if (r.err.find(said) != std::string::npos) return std::string();
                }
                const bool names_missing_field =
                    (r.err.find(" NOT FOUND AT LEVEL ") != std::string::npos ||
                     r.err.find(" COULD NOT BE FORMED AT LEVEL ") != std::string::npos) &&
                    r.err.find("THE DATA FILE HOLDS") != std::string::npos;
                if ((sample || t.field_table) && names_missing_field) return std::string();
                return "line " + std::to_string(t.guide_line) + ", " + t.word + " on " +
                       (sample ? std::string("SAMPLE.PGD") : run) + ": \"" + t.lines.back() +
                       "\" ended " + std::to_string(r.exit_status) + ": " + r.err + "\n";
            }),
        "");
}

} // namespace
