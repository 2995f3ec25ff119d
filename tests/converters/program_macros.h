// Macros run unattended by the program on the data files a test converted:
// each run a session of one process of the case's own, and what the run
// dumped, each grid with the first line of its title.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "grib_test_support.h"
#include "support/program_run.h"

namespace nimbo::converters::testing {

struct MacroDumps {
    nimbo::testing::ProgramOutcome outcome;
    std::vector<nimbo::testing::DumpedGrid> grids;
    std::vector<std::string> titles;
};

class ProgramMacros : public GribConverter {
  protected:
    // The GRIB file `write` makes, converted into the data folder as
    // converted_once does under `key`: made and converted by the first case
    // of the process only.
    ConvertResult made_once(const std::string& key,
                            const std::function<bool(const fs::path& grib)>& write) {
        static std::set<std::string> made;
        const fs::path grib = folder_.path() / "made.grb2";
        if (!made.contains(key) && !write(grib)) return {};
        ConvertResult r = converted_once(key, {grib});
        if (r.exit_code == 0 && !r.written.empty()) made.insert(key);
        return r;
    }

    void TearDown() override {
        if (sessions_) {
            EXPECT_EQ(sessions_->finish(), 0) << "a session left a leak";
        }
    }

    // MACROS\<name>.CMD of `lines` (blank ones left out), run on `files`.
    MacroDumps run_macro(const std::vector<std::string>& files,
                         const std::vector<std::string>& lines, const std::string& name = "RUN") {
        std::string text = "EMAC\r\n";
        for (const std::string& l : lines)
            if (!l.empty()) text += l + "\r\n";
        folder_.write("MACROS\\" + name + ".CMD", text);
        if (!sessions_)
            sessions_ =
                std::make_unique<nimbo::testing::ProgramSessions>(nimbo::testing::built_program());
        std::vector<std::string> args = files;
        args.push_back(name + ".");
        MacroDumps d;
        d.outcome = sessions_->run(folder_.path(), args);
        const fs::path out = folder_.path() / "GRIDS.OUT";
        d.grids = nimbo::testing::dumped_grids(out);
        std::istringstream dump(nimbo::testing::read_text(out));
        for (std::string line; std::getline(dump, line);)
            if (line.find("::FIL") != std::string::npos) d.titles.push_back(line);
        return d;
    }

    std::unique_ptr<nimbo::testing::ProgramSessions> sessions_;
};

} // namespace nimbo::converters::testing
