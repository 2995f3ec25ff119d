// The users' guide's examples, run as printed: each one read from the
// guide when the test runs (the guide changes), run unattended in a fresh
// program folder on the file it names (the sample; a model run, the shared
// GFS run converted, where its row or paragraph says "model run"), and
// ending with status 0 or with the message the guide gives for it.
// Examples joined by "then" are the lines of one macro.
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
    };
    return table;
}

using GuideExamplesTest = nimbo::testing::ProgramRunTest;

// One example in the program folder `folder`, on the sample or on the
// model run `run` (the data file's name), as a session of `program`; empty
// when it ended as the guide says, else what happened.
std::string outcome_of(const Example& e, nimbo::testing::ProgramSessions& program,
                       const fs::path& folder, const std::string& run) {
    std::string line = e.lines[0];
    if (e.lines.size() > 1) {
        std::string macro = "EMAC\r\n";
        for (const std::string& l : e.lines)
            macro += l + "\r\n";
        std::ofstream(folder / "MACROS" / "EXAMPLE.CMD", std::ios::binary | std::ios::trunc)
            << macro;
        line = "EXAMPLE.";
    }
    std::vector<std::string> args{e.model_run() ? run : "SAMPLE.PGD", line};
    if (line.starts_with("FI")) args.insert(args.begin() + 1, "SAMPLE2.PGD");
    const nimbo::testing::ProgramOutcome r = program.run(folder, args);
    const auto refused = refusals().find(e.lines[0]);
    const int status = refused == refusals().end() ? 0 : refused->second.status;
    if (r.exit_status == status &&
        (refused == refusals().end() || r.err.find(refused->second.said) != std::string::npos))
        return {};
    std::string shown;
    for (const std::string& l : e.lines)
        shown += (shown.empty() ? "" : "\", then \"") + l;
    return "line " + std::to_string(e.guide_line) + ": \"" + shown + "\" ended " +
           std::to_string(r.exit_status) + ": " + r.err + "\n";
}

TEST_F(GuideExamplesTest, EveryExampleRunsAsPrinted) {
    const fs::path path =
        fs::path(NIMBO_TEST_DIR).parent_path() / "resources" / "DOC" / "NIMBOSCAN Users Guide.md";
    const std::vector<Example> examples = guide_examples(nimbo::testing::read_text(path));
    ASSERT_GT(examples.size(), 150u) << path;
    for (const auto& [line, refused] : refusals()) {
        const auto e = std::find_if(examples.begin(), examples.end(),
                                    [&](const Example& e) { return e.lines[0] == line; });
        ASSERT_NE(e, examples.end()) << "no example \"" << line << "\" in the guide";
        EXPECT_NE(e->context.find(refused.said), std::string::npos)
            << "the guide gives no \"" << refused.said << "\" beside \"" << line << "\"";
    }

    // The sample's folder made ready as the guide has the user do (the
    // section macro it describes, a second data file for the file words),
    // then copied: the examples run in a few folders side by side.
    fs::create_directories(folder_.path() / "MACROS");
    std::ofstream(folder_.path() / "MACROS" / "XTEMP.CMD", std::ios::binary)
        << "EMAC\r\nXSCT 40 100 35 80\r\nTEMP\r\n";
    fs::copy_file(folder_.path() / "DATA" / "SAMPLE.PGD", folder_.path() / "DATA" / "SAMPLE2.PGD");
    // The model run: the shared GFS run converted, its data file the one
    // the converter wrote.
    std::string run;
    const fs::path gfs = nimbo::testing::shared_data("grib2") / "pygrib" / "gfs.grb";
    if (fs::exists(gfs)) {
        const nimbo::testing::ProgramOutcome c =
            nimbo::testing::run_program(tool("NGRB2VLM32"), folder_.path(), {gfs.string()});
        const std::string written = "1 data file written: ";
        const std::size_t at = c.err.find(written);
        ASSERT_NE(at, std::string::npos) << c.err;
        run = c.err.substr(at + written.size());
        run = run.substr(0, run.find('\n'));
    }
    EXPECT_EQ(nimbo::testing::run_side_by_side(
                  folder_.path(), program_, 4, examples.size(),
                  [&](std::size_t i, const fs::path& folder,
                      nimbo::testing::ProgramSessions& sessions) {
                      if (examples[i].model_run() && run.empty()) return std::string();
                      return outcome_of(examples[i], sessions, folder, run);
                  }),
              "");
    if (run.empty())
        GTEST_SKIP() << "the shared GFS run is absent: the model run's examples not run";
}

} // namespace
