// The sounding views run in-process on the analytic writer file: an
// 800x600 panel with the views' text sizes, the kit's clock faked (the
// messages' pauses), the views called with a copy of the line that must
// come back unchanged, and the drawn texts looked up. Also the test
// sounding's report as an observation file.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command/records.h"
#include "diagram_fixture.h"
#include "graphics/records.h"
#include "gridfile/levellists.h"
#include "gridfile/records.h"
#include "kit/clock.h"
#include "kit/menu_state.h"
#include "kit/surface.h"
#include "pgdwriter/obs_writer.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "soundingviews/point_views.h"
#include "support/analytic_sounding.h"
#include "support/datafiles.h"

namespace nimbo::testing {

class SoundingViews : public DiagramTest {
  protected:
    using Atmosphere = AnalyticSounding;
    SoundingViews() : clock_(Clock::TimePoint{}) {
        set_clock(&clock_);
        clear_menu_states();
        PNLBLK.row_world = 0.02f;
        PNLBLK.cell_width = 0.01f;
        PNLBLK.width = kWidth;
        PNLBLK.height = kHeight;
        PCLBLK.parcel = 0;
    }
    ~SoundingViews() override { set_clock(nullptr); }
    void open(const Atmosphere& a = {}) { open_file(a.spec(), 0); }
    // The file `s` describes, opened at the hour, 500 hPa.
    void open_file(const pgdwriter::FileSpec& s, int16_t hour) {
        static int files = 0;
        const auto f = write_and_open(folder_.path(), "VIEW" + std::to_string(++files) + ".PGD", s);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        ASSERT_EQ(f.status, 0);
        SPCBLK.IFHR = hour;
        SPCBLK.LVL = C4(" 500");
        char st = '0';
        SAVLVTM(st);
    }
    // A status no view gives: what a message leaves as the caller handed it.
    static constexpr PointViewStatus kHanded = PointViewStatus::named(-5, "kHanded");
    PointViewStatus skewt(const std::string& line, int32_t mode = 1,
                          PointViewStatus status = kHanded) {
        C555 text(line);
        int32_t nx = 21, ny = 16;
        SKEWT(nullptr, nx, ny, text, mode, status);
        EXPECT_EQ(text, C555(line)); // the caller's line is never written
        return status;
    }
    PointViewStatus tephigram(const std::string& line, PointViewStatus status = kHanded) {
        C555 text(line);
        int32_t nx = 21, ny = 16;
        TEPHIGRAM(nx, ny, text, status);
        EXPECT_EQ(text, C555(line));
        return status;
    }
    PointViewStatus hodograph(const std::string& line, PointViewStatus status = kHanded) {
        C555 text(line);
        int32_t nx = 21, ny = 16;
        HODOGRAPH(nullptr, nx, ny, text, status);
        EXPECT_EQ(text, C555(line));
        return status;
    }
    static bool drew(const Recorder& r, const std::string& text) {
        const auto t = texts(r);
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    // Texts drawn that begin with `prefix`.
    static std::vector<std::string> drawn_with(const Recorder& r, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& t : texts(r))
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
    // The level marks ("--" and a name) as drawn: each begins right of the
    // box's left edge and ends left of the wind barbs on its right edge
    // (500), none overprints another (two on rows closer than the text's
    // height stand side by side) and all lie wholly inside the box. (Where each
    // ends and that it keeps off the traces: clear_columns.)
    static void expect_marks_apart(const Recorder& rec) {
        struct Mark {
            std::string text;
            int32_t x, y;
            double end = 0;
        };
        // Each mark with its width in the text font it was drawn in.
        std::vector<Mark> m;
        int32_t w = 0, h = 0, height = 0;
        for (const auto& c : rec.calls()) {
            if (c.name == "WGrTextFont")
                WGrTextFont(static_cast<int32_t>(c.args[0]), static_cast<int32_t>(c.args[1]),
                            static_cast<float>(c.args[2]), static_cast<float>(c.args[3]));
            if (c.name != "IGrCharOut" || c.text.size() <= 2 || c.text.rfind("--", 0) != 0 ||
                c.text[2] == ' ' || c.text[2] == '-')
                continue;
            text_extent_pixels(c.text, w, h);
            height = h;
            m.push_back({c.text, px(c.args[0]), py(c.args[1]), px(c.args[0]) + double(w)});
        }
        ASSERT_GE(m.size(), 3u);
        const double reach = DRWBLK.BRBBAS * 2.2 * 4 / 3;
        for (const Mark& k : m) {
            // Clear of the wind column: a barb on the right edge reaches its
            // staff and a feather (a third of it) into the box.
            EXPECT_LE(k.end, 500 - reach - 1.5) << k.text;
            EXPECT_GE(k.x, 50) << k.text;
            EXPECT_LE(k.y, 550) << k.text;
            EXPECT_GE(k.y - height, 50) << k.text;
        }
        for (std::size_t i = 0; i < m.size(); ++i)
            for (std::size_t j = i + 1; j < m.size(); ++j) {
                if (std::abs(m[i].y - m[j].y) >= height) continue;
                const bool apart = m[i].end <= m[j].x + 0.5 || m[j].end <= m[i].x + 0.5;
                EXPECT_TRUE(apart) << m[i].text << " and " << m[j].text;
            }
    }
    // The box of the 800 x 600 panel: margins 50, the right edge the box's
    // height.
    static void expect_panel_box() {
        EXPECT_EQ(SKWBLK.left, 50);
        EXPECT_EQ(SKWBLK.bottom, 50);
        EXPECT_EQ(SKWBLK.top, 550);
        EXPECT_EQ(SKWBLK.right, 500);
    }
    // The open file made an observation file whose report file is
    // WORK/OBS/14061619.DAT (not written here).
    static void observe_test_report() {
        OBSFLG = 2;
        FILBLK.slot_name = C45("14061619.PGD");
        DIRBLK.data_dir = C55("WORK\\");
    }
    std::filesystem::path report_file() const { return folder_.path() / "WORK/OBS/14061619.DAT"; }
    // The station table with the test report's station.
    void write_test_station() {
        char row[128];
        std::snprintf(row, sizeof row, "%-5s%6.2f%7.2f%5d  %-6s %-30s %-2s %-2s", "KOAX", 41.32f,
                      -96.37f, 350, "725580", "OMAHA/VALLEY", "NE", "US");
        folder_.write("DATA/STNID.DAT", std::string(row) + "\n");
    }
    FakeClock clock_;
};

// The test sounding's report from the surface up: the mandatory levels in
// its TTAA part, the other temperature levels in TTBB and their winds in
// PPBB.
inline pgdwriter::ObsFile oax_report() {
    namespace pw = pgdwriter;
    std::ifstream in(shared_data("soundings") / "sharppy" / "14061619.OAX");
    pw::ObsPart ttaa{"TTAA", {}, {}}, ttbb{"TTBB", {}, {}}, ppbb{"PPBB", {}, {}};
    std::string line;
    bool raw = false, surface = true;
    while (std::getline(in, line)) {
        raw = raw || line.rfind("%RAW%", 0) == 0;
        if (!raw || line[0] == '%') continue;
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream s(line);
        std::array<float, 6> r{};
        for (float& v : r)
            s >> v;
        if (!s || r[0] < 100 || r[2] == -9999) continue; // below ground or above 100 hPa
        const int32_t p = static_cast<int32_t>(r[0]);
        const bool mandatory = r[0] == static_cast<float>(p) &&
                               (p == 925 || p == 850 || p == 700 || p == 500 || p == 400 ||
                                p == 300 || p == 250 || p == 200 || p == 150 || p == 100);
        if (surface || mandatory) {
            ttaa.levels.push_back({surface ? 64 : 32, r});
        } else {
            ttbb.levels.push_back({4, {r[0], r[1], r[2], r[3], -9999, -9999}});
            if (r[4] != -9999) ppbb.levels.push_back({2, {0, r[1], -9999, -9999, r[4], r[5]}});
        }
        surface = false;
    }
    return pgdwriter::stations_file({{"KOAX", "72558", 41.32f, -96.37f, 350, {ttaa, ttbb, ppbb}}});
}

} // namespace nimbo::testing
