// BUFK in-process: the file of the export read back by the test tree's
// BUFKIT reader, its name and station forms, the values of its columns,
// the ensemble parts and the failures; the reader on the shared BUFKIT
// files; the indices of the file against the analysis of the hour.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bufkit_fixture.h"
#include "bufkit_reader.h"
#include "command/records.h"
#include "command/words.h"
#include "gridfile/levellists.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "shell/records.h"
#include "shell/textrows.h"
#include "soundingviews/point_views.h"
#include "support/datafiles.h"
#include "support/kit_state.h"
#include "support/program_run.h"

using namespace nimbo;
using namespace nimbo::testing;
namespace fs = std::filesystem;
namespace br = nimbo::testing::bufkit_reader;

namespace {

class Bufkit : public KitTest {
  protected:
    Bufkit() {
        SETBLK.bufkit_dir = C55("BUFKIT\\");
        fs::create_directories(folder_.path() / "BUFKIT");
        const std::string row = kbwi_station_row();
        if (!row.empty()) folder_.write("DATA/STNID.DAT", row);
    }
    // Writes and opens a member file; GRDOPN's status.
    int32_t open(const BufkitAtmosphere& a = {}, const std::string& name = "GFS1.PGD") {
        const auto f = write_and_open(folder_.path(), name, a.spec());
        EXPECT_TRUE(f.written.ok) << f.written.error;
        SPCBLK.IFHR = 0;
        SPCBLK.LVL = C4(" 500");
        char st = '0';
        SAVLVTM(st);
        return f.status;
    }
    // BUFK with the line; its status.
    int32_t bufk(const std::string& line) {
        CMPLIN = C555(line);
        C90 message;
        int32_t nx = 31, ny = 16, status = -5;
        BUFKIT(nullptr, nx, ny, message, status);
        return status;
    }
    fs::path out(const std::string& name) const { return folder_.path() / "BUFKIT" / name; }
    static std::string text_of(const fs::path& p) { return read_text(p); }
    static std::vector<std::string> lines_of(const fs::path& p) {
        std::vector<std::string> lines;
        std::istringstream in(read_text(p));
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    static bool logged(const std::string& text) { return runlog::captured_contains(text); }
};

// Reads `name` of the shared BUFKIT folder.
br::File shared_file(const std::string& name) {
    return br::read((shared_data("bufkit") / name).string());
}

TEST_F(Bufkit, ReaderReadsTheSharedFiles) {
    NIMBO_REQUIRE_SHARED_DATA("bufkit");
    const br::File rap = shared_file("rap_oun.buf");
    ASSERT_EQ(rap.profiles.size(), 22u);
    EXPECT_EQ(rap.snparm.size(), 10u);
    for (const br::Profile& p : rap.profiles)
        EXPECT_EQ(p.levels, 50) << p.time;
    const br::Profile& first = rap.profiles[0];
    EXPECT_EQ(first.stid, "OUN");
    EXPECT_EQ(first.stnm, "723570");
    EXPECT_EQ(first.time, "181219/0400");
    EXPECT_FLOAT_EQ(first.columns.at("PRES")[0], 971.60f);
    EXPECT_FLOAT_EQ(first.columns.at("HGHT")[0], 358.46f);
    EXPECT_EQ(rap.surface.size(), 22u);
    EXPECT_EQ(rap.surface[0].stn, "723570");
    EXPECT_EQ(rap.unplaced, 0);
    EXPECT_EQ(rap.lf_lines, 0);

    const br::File gfs = shared_file("gfs3_kdsm.buf");
    ASSERT_EQ(gfs.profiles.size(), 141u);
    EXPECT_EQ(gfs.snparm.size(), 9u); // no CFRL
    EXPECT_EQ(gfs.profiles[0].stid, "");
    EXPECT_EQ(gfs.profiles[0].stnm, "725460");
    for (const br::Profile& p : gfs.profiles)
        EXPECT_EQ(p.levels, 64) << p.time;
    EXPECT_EQ(gfs.surface.size(), 141u);

    // An irregular file: LF line ends, the surface section in the middle.
    const br::File hrrr = shared_file("hrrr_klax.buf");
    EXPECT_GT(hrrr.lf_lines, 0);
    EXPECT_EQ(hrrr.profiles.size(), 49u);
    EXPECT_EQ(hrrr.surface.size(), 49u);
    EXPECT_FLOAT_EQ(hrrr.profiles[0].columns.at("PRES")[0], 1022.1f);
}

} // namespace

namespace {

TEST_F(Bufkit, DumpForLooking) {
    NIMBO_REQUIRE_SHARED_DATA("stations");
    ASSERT_EQ(open(), 0);
    EXPECT_EQ(bufk("BUFK STID KBWI"), 0);
    std::cout << text_of(out("GFW_KBWI.buf"));
    for (const auto& l : runlog::captured()) if (l.find("BUFKIT") != std::string::npos || l.find("UNABLE") != std::string::npos) std::cout << "LOG " << l << "\n";
}

} // namespace
