// Hour steps and level words inside a line, on a run of nine hours made
// from the shared GFS file (hours 0 to 24 by 3, each a kelvin warmer than
// the one before, so that a value tells the hour it was read at). A step or
// hour word in a line acts as the same word on a line of its own: a cross
// section is drawn at one hour on every level, the hour its title names; a
// time section keeps its columns at their own hours and is titled by the
// hour the plan view after it comes back to; a plan view is drawn at the
// hour stepped to. A level word naming a level the file lacks for the
// field is refused in a section as in a plan view.
#include <cmath>
#include <string>
#include <vector>

#include "gfs_hours.h"
#include "grib_test_support.h"
#include "program_macros.h"
#include "setup/user_files.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters::testing;

namespace {

using Dumps = MacroDumps;

// The hour of a dump's title (":FHR= 12 :").
int title_hour(const std::string& title) {
    const std::size_t at = title.find(":FHR=");
    return at == std::string::npos ? -1 : std::stoi(title.substr(at + 5, 4));
}

class GfsSectionSteps : public ProgramMacros {
  protected:
    void SetUp() override {
        if (nimbo::testing::built_program().empty()) GTEST_SKIP() << "no nimboscan";
        NIMBO_REQUIRE_SHARED_DATA("grib2");
        ASSERT_TRUE(setup::write_user_files(folder_.path()));
        const nimbo::converters::ConvertResult c =
            made_once("nine GFS hours", [](const fs::path& grib) {
                std::vector<long> hours;
                for (long h = 0; h <= 24; h += 3)
                    hours.push_back(h);
                return write_pressure_level_hours(nimbo::testing::shared_data("grib2") / "pygrib" /
                                                      "gfs.grb",
                                                  grib, hours, 20111008, {"t"});
            });
        ASSERT_EQ(c.written.size(), 1u) << c.reason;
        run_ = c.written[0].filename().string();
    }

    // The macro of `lines` run unattended on the nine hours.
    Dumps run(const std::vector<std::string>& lines) { return run_macro({run_}, lines); }

    std::string run_;
};

// From hour 6, each step in the line and on a line of its own, then the
// plan view: the section, its title and the plan view after it alike; a
// cross section's every level and the plan view at the hour stepped to, a
// time section's columns as at any hour.
TEST_F(GfsSectionSteps, AStepInTheLineIsTheStepOnALineOfItsOwn) {
    const struct {
        const char* step;
        int hour;
    } steps[] = {{"FH+2", 12}, {"FH-1", 3}, {"F012", 12}, {"FH+9", 24}};
    for (const std::string view : {"", "XSCT 43 105 37 95", "TSCT 40 100"}) {
        SCOPED_TRACE(view.empty() ? "plan view" : view);
        const Dumps base = run({"F000", view, "DUMP TEMP"});
        ASSERT_EQ(base.grids.size(), 1u) << base.outcome.err;
        std::vector<std::string> in_line, own_line;
        for (const auto& s : steps) {
            for (auto* lines : {&in_line, &own_line})
                lines->insert(lines->end(), {"F006", view});
            in_line.push_back(std::string("DUMP TEMP ") + s.step);
            own_line.insert(own_line.end(), {s.step, "DUMP TEMP"});
            for (auto* lines : {&in_line, &own_line})
                lines->insert(lines->end(), {"PLAN", "DUMP TEMP"});
        }
        const Dumps in = run(in_line), own = run(own_line);
        ASSERT_EQ(in.outcome.exit_status, 0) << in.outcome.err;
        ASSERT_EQ(own.outcome.exit_status, 0) << own.outcome.err;
        ASSERT_EQ(in.grids.size(), 2 * std::size(steps));
        ASSERT_EQ(own.grids.size(), in.grids.size());
        ASSERT_EQ(in.titles.size(), in.grids.size());
        ASSERT_EQ(own.titles.size(), in.grids.size());
        for (std::size_t k = 0; k < in.grids.size(); ++k) {
            const auto& s = steps[k / 2];
            SCOPED_TRACE(std::string(s.step) + (k % 2 ? ", the plan view after it" : ""));
            EXPECT_EQ(in.titles[k], own.titles[k]);
            EXPECT_EQ(title_hour(in.titles[k]), s.hour);
            EXPECT_EQ(in.grids[k].nx, own.grids[k].nx);
            EXPECT_EQ(in.grids[k].ny, own.grids[k].ny);
            EXPECT_EQ(in.grids[k].values, own.grids[k].values);
        }
        // What each section holds, against the same place at hour 0.
        for (std::size_t k = 0; k < std::size(steps); ++k) {
            SCOPED_TRACE(steps[k].step);
            const std::vector<double>& v = in.grids[2 * k].values;
            ASSERT_EQ(v.size(), base.grids[0].values.size());
            const bool time_section = view.starts_with("TSCT");
            int held = 0;
            for (std::size_t p = 0; p < v.size(); ++p) {
                if (std::fabs(v[p]) > 1e30 || std::fabs(base.grids[0].values[p]) > 1e30) continue;
                ++held;
                const double warmer = v[p] - base.grids[0].values[p];
                if (time_section)
                    EXPECT_EQ(warmer, 0) << "point " << p;
                else
                    EXPECT_NEAR(warmer, steps[k].hour, 0.06) << "point " << p;
            }
            EXPECT_GT(held, 20);
        }
    }
}

// A level step in a section moves the level it is titled by and the plan
// view after it comes back to, in the line as on a line of its own; the
// section keeps its own levels, every row as without the step.
TEST_F(GfsSectionSteps, ALevelStepLeavesTheSectionsLevels) {
    for (const std::string view : {"XSCT 43 105 37 95", "TSCT 40 100"}) {
        SCOPED_TRACE(view);
        const Dumps none = run({"F006", view, "DUMP TEMP"});
        const Dumps in = run({"F006", view, "DUMP TEMP LV+1", "PLAN", "DUMP TEMP"});
        const Dumps own = run({"F006", view, "LV+1", "DUMP TEMP", "PLAN", "DUMP TEMP"});
        ASSERT_EQ(none.grids.size(), 1u) << none.outcome.err;
        ASSERT_EQ(in.grids.size(), 2u) << in.outcome.err;
        ASSERT_EQ(own.grids.size(), 2u) << own.outcome.err;
        EXPECT_EQ(in.titles, own.titles);
        for (const std::string& title : in.titles)
            EXPECT_NE(title.find(":LVL= 450:"), std::string::npos) << title;
        for (const Dumps* d : {&in, &own}) {
            EXPECT_EQ(d->grids[0].ny, none.grids[0].ny);
            EXPECT_EQ(d->grids[0].values, none.grids[0].values);
        }
        EXPECT_EQ(in.grids[1].values, own.grids[1].values);
    }
}

// A level word of a section that the file lacks for the field, or lacks
// altogether, is refused as the plan view refuses it, naming the same
// reason; the lines after it draw as if it had not been. One the file holds
// is taken.
TEST_F(GfsSectionSteps, ALevelTheFileLacksIsRefusedAsInThePlanView) {
    const std::vector<std::string> refused{"TEMP 80M", "TEMP 123"};
    const auto reason = [](const std::string& err, const std::string& line) {
        const std::string head = "THE MACRO LINE \"" + line + "\" FAILED: ";
        const std::size_t at = err.find(head);
        if (at == std::string::npos) return std::string("(not failed)");
        const std::size_t from = at + head.size();
        return err.substr(from, err.find(';', from) - from);
    };
    std::vector<std::string> plan_reasons;
    for (const std::string view : {"", "XSCT 43 105 37 95", "TSCT 40 100"}) {
        SCOPED_TRACE(view.empty() ? "plan view" : view);
        const Dumps alone = run({view, "DUMP TEMP"});
        ASSERT_EQ(alone.grids.size(), 1u) << alone.outcome.err;
        std::vector<std::string> lines{view};
        for (const std::string& word : refused)
            lines.insert(lines.end(), {word, "DUMP TEMP"});
        lines.push_back("TEMP 850");
        const Dumps d = run(lines);
        EXPECT_EQ(d.outcome.exit_status, 1);
        EXPECT_EQ(d.outcome.err.find("\"TEMP 850\" FAILED"), std::string::npos) << d.outcome.err;
        for (std::size_t k = 0; k < refused.size(); ++k) {
            SCOPED_TRACE(refused[k]);
            const std::string why = reason(d.outcome.err, refused[k]);
            if (view.empty())
                plan_reasons.push_back(why);
            else
                EXPECT_EQ(why, plan_reasons[k]);
            EXPECT_NE(why.find("TEMP NOT FOUND AT LEVEL " + refused[k].substr(5)),
                      std::string::npos)
                << why;
            ASSERT_GT(d.grids.size(), k);
            EXPECT_EQ(d.titles[k], alone.titles[0]);
            EXPECT_EQ(d.grids[k].values, alone.grids[0].values);
        }
    }
}

} // namespace
