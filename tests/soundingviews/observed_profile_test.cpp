#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "core/nav/records.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "pgdwriter/obs_writer.h"
#include "shell/records.h"
#include "sounding/records.h"
#include "soundingviews/point_profile.h"
#include "soundingviews/view_analysis.h"
#include "support/kit_state.h"

namespace {

namespace pw = nimbo::pgdwriter;
using Row = std::array<float, 6>; // p, z, t, td, dir, speed

// The rows of the test sounding from 100 hPa down, missing values -9999.
std::vector<Row> oax_rows() {
    std::ifstream in(nimbo::testing::shared_data("soundings") / "sharppy" / "14061619.OAX");
    std::vector<Row> rows;
    std::string line;
    bool raw = false;
    while (std::getline(in, line)) {
        if (line.rfind("%RAW%", 0) == 0) {
            raw = true;
            continue;
        }
        if (!raw || line.rfind("%END%", 0) == 0) continue;
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream s(line);
        Row r;
        for (float& v : r)
            s >> v;
        if (s && r[0] >= 100) rows.push_back(r);
    }
    return rows;
}

bool mandatory(float p) {
    for (const float m :
         {1000.0f, 925.0f, 850.0f, 700.0f, 500.0f, 400.0f, 300.0f, 250.0f, 200.0f, 150.0f, 100.0f})
        if (p == m) return true;
    return false;
}

// A level as a report holds it: the wind speed in m/s (the rows give knots).
pw::ObsLevel level(int code, const Row& r) {
    Row v = r;
    if (v[5] != -9999) v[5] /= 1.9425f;
    return {code, v};
}

class ObservedProfile : public nimbo::testing::KitTest {
  protected:
    ObservedProfile() {
        nimbo::OBSFLG = 2;
        nimbo::FILBLK.slot_name = nimbo::C45("14061619.PGD");
        nimbo::DIRBLK.data_dir = nimbo::C55("WORK\\");
        std::filesystem::remove(folder_.path() / "DATA/STNID.DAT"); // no station table
    }
    std::filesystem::path obs_path() const { return folder_.path() / "WORK/OBS/14061619.DAT"; }
    void write(const pw::ObsFile& f) { write(pw::obs_lines(f)); }
    void write(const std::vector<std::string>& lines) {
        std::string error;
        ASSERT_TRUE(pw::write_obs(obs_path(), lines, error)) << error;
    }
    nimbo::PointViewStatus collect(const std::string& line) {
        int32_t nx = 0, ny = 0;
        nimbo::PointViewStatus status = nimbo::PointViewStatus::from_number(-5);
        nimbo::POINTPROFILE(nimbo::skewt_profile_options("SKEW"), line, nx, ny, place_, s_, status,
                            message_);
        return status;
    }
    // The level at exactly this pressure, -1 when none; `count` how many.
    int32_t at(float p, int32_t* count = nullptr) const {
        int32_t found = -1, n = 0;
        for (int32_t k = 0; k < s_.n; ++k)
            if (s_.pres[static_cast<std::size_t>(k)] == p) {
                if (found < 0) found = k;
                ++n;
            }
        if (count) *count = n;
        return found;
    }
    static pw::ObsStation station(const std::string& id, std::vector<pw::ObsPart> parts) {
        return {id, "72558", 41.3f, -96.4f, 350, std::move(parts)};
    }
    nimbo::PointPlace place_;
    nimbo::PointSounding s_;
    nimbo::C90 message_;
};

TEST_F(ObservedProfile, ReportPartsMergedAtTheirPressures) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const std::vector<Row> rows = oax_rows();
    ASSERT_GT(rows.size(), 80u);
    pw::ObsPart ttaa{"TTAA", {}, {}}, ttbb{"TTBB", {}, {}}, ppbb{"PPBB", {}, {}};
    ttaa.levels.push_back(level(32, rows.front())); // 1000 hPa, below the surface: dropped
    for (const Row& r : rows) {
        if (r[0] == 965) ttaa.levels.push_back(level(64, r));
        if (r[0] == 1000 || r[0] == 965) continue;
        if (mandatory(r[0])) {
            Row m = r;
            if (r[0] == 925) m[5] = -9999;
            ttaa.levels.push_back(level(32, m));
        } else if (r[2] != -9999) {
            ttbb.levels.push_back(level(4, {r[0], r[1], r[2], r[3], -9999, -9999}));
            if (r[4] != -9999) ppbb.levels.push_back(level(2, {0, r[1], -9999, -9999, r[4], r[5]}));
        }
    }
    ttaa.levels.push_back(level(16, {158, 0, 0, 0, 0, 0}));
    // 850 hPa again among the significant levels.
    ttbb.levels.push_back(level(4, {850, 1460, 21, 14, -9999, -9999}));
    write(pw::stations_file({station("KOAX", {ttaa, ttbb, ppbb})}));

    ASSERT_EQ(collect("SKEW STIDKOAX"), nimbo::kNoFailure);
    EXPECT_TRUE(place_.observed);
    EXPECT_EQ(place_.file_name, "14061619");
    EXPECT_EQ(place_.stid, "N/A"); // no station table
    EXPECT_FLOAT_EQ(place_.elevation, 350);
    EXPECT_EQ(s_.pres[0], 965);
    EXPECT_EQ(s_.tropopause, 158);
    EXPECT_LE(s_.n, nimbo::kProfileLevels);
    // Every level of TTAA and TTBB at its own pressure, 850 once.
    for (const auto* part : {&ttaa, &ttbb})
        for (const pw::ObsLevel& l : part->levels) {
            if (l.code == 16 || l.v[0] >= 1000) continue;
            int32_t count = 0;
            const int32_t k = at(l.v[0], &count);
            ASSERT_GE(k, 0) << l.v[0];
            EXPECT_EQ(count, 1) << l.v[0];
            EXPECT_NEAR(s_.temp[static_cast<std::size_t>(k)], l.v[2], 0.005) << l.v[0];
            EXPECT_NEAR(s_.dwpt[static_cast<std::size_t>(k)], l.v[3], 0.005) << l.v[0];
        }
    EXPECT_EQ(at(1000), -1);
    // Pressures fall upward; winds in knots; a missing speed as the factor
    // makes it.
    for (int32_t k = 1; k < s_.n; ++k)
        EXPECT_LT(s_.pres[static_cast<std::size_t>(k)], s_.pres[static_cast<std::size_t>(k - 1)]);
    EXPECT_NEAR(s_.sped[static_cast<std::size_t>(at(850))], 50, 0.01);
    EXPECT_FLOAT_EQ(s_.sped[static_cast<std::size_t>(at(925))], -9999.0f * 1.9425f);
    EXPECT_NEAR(s_.sped[static_cast<std::size_t>(at(925))], -19423.06f, 0.01);

    // The hodograph keeps no tropopause.
    int32_t nx = 0, ny = 0;
    nimbo::PointViewStatus status = nimbo::PointViewStatus::from_number(-5);
    nimbo::POINTPROFILE(nimbo::hodograph_profile_options(), "HODO STIDKOAX", nx, ny, place_, s_,
                        status, message_);
    EXPECT_EQ(status, nimbo::kNoFailure);
    EXPECT_EQ(s_.pres[0], 965);
    EXPECT_EQ(s_.tropopause, -9999);
}

TEST_F(ObservedProfile, GapsFilledInLnPAndTheSurfaceReport) {
    const pw::ObsPart ttaa{
        "TTAA",
        {level(64, {1000, 100, 20, 10, 180, 5}), level(32, {850, 1500, 10, -9999, 200, 10}),
         level(32, {700, 3000, 0, -9999, 220, 15}), level(32, {500, 5600, -20, -30, 240, 20}),
         level(32, {300, 9200, -40, -9999, 260, 25})},
        {}};
    pw::ObsFile f = pw::stations_file({station("KOAX", {ttaa})});
    f.surface.push_back({"KTOP", "72456", {0, 0, 300, 28, 0, 0, 0}, {0, 170, 10, 960, 0, 0, 0, 0}});
    f.surface.push_back({"KOAX", "72558", {0, 0, 400, 30, 0, 0, 0}, {0, 175, 8, 961, 0, 0, 0, 0}});
    write(f);
    ASSERT_EQ(collect("SKEW LAT41.3N LON96.4W"), nimbo::kNoFailure);
    ASSERT_EQ(s_.n, 5);
    const auto l = [](float p) { return std::log(p); };
    const float d850 = -30 + (10 - -30) * (l(850) - l(500)) / (l(1000) - l(500));
    const float d700 = -30 + (d850 - -30) * (l(700) - l(500)) / (l(850) - l(500));
    EXPECT_NEAR(s_.dwpt2[1], d850, 1e-3);
    EXPECT_NEAR(s_.dwpt2[2], d700, 1e-3);
    EXPECT_EQ(s_.dwpt2[4], -9999); // nothing above closes the gap: it stays missing
    EXPECT_EQ(s_.tvir[4], -40);    // and the virtual temperature is the temperature
    EXPECT_EQ(s_.dwpt[1], -9999);  // the dew point itself is not filled
    EXPECT_EQ(s_.pres[0], 1000);   // kind 2: no surface reports read

    // Kind 3: the station's report replaces level 1, its dew point stays.
    nimbo::OBSFLG = 3;
    nimbo::runlog::clear_captured();
    ASSERT_EQ(collect("SKEW STIDKOAX"), nimbo::kNoFailure);
    EXPECT_EQ(s_.pres[0], 961);
    EXPECT_EQ(s_.hght[0], 400);
    EXPECT_EQ(s_.temp[0], 30);
    EXPECT_EQ(s_.dwpt[0], 10);
    EXPECT_EQ(s_.drct[0], 175);
    EXPECT_NEAR(s_.sped[0], 8 * 1.9425f, 1e-4);
    const auto& log = nimbo::runlog::captured();
    EXPECT_NE(std::find(log.begin(), log.end(), "SKEWT: GOT SURFACE STATION UPDATE!!"), log.end());
}

TEST_F(ObservedProfile, StationBlocksMissingFilesAndHostileFiles) {
    const pw::ObsPart ttaa{
        "TTAA",
        {level(64, {1000, 100, 20, 10, 180, 5}), level(32, {850, 1500, 10, 5, 200, 10})},
        {}};
    // An unknown station; the block after a non-TTAA part is compared again.
    write(pw::stations_file({station("KOAX", {{"TTBB", {}, {}}}), station("KTOP", {ttaa})}));
    for (const char* line : {"SKEW STIDKXYZ", "SKEW STIDKOAX"}) {
        EXPECT_EQ(collect(line), nimbo::kPointStationUnknown) << line;
        EXPECT_EQ(message_, " ---- STATION NOT FOUND - TRY AGAIN  ----  ");
    }
    write(pw::stations_file(
        {station("KOAX", {{"TTBB", {}, {}}}), station("KTOP", {ttaa}), station(" OAX", {ttaa})}));
    EXPECT_EQ(collect("SKEW STIDKOAX"), nimbo::kNoFailure);
    EXPECT_EQ(s_.n, 2);
    EXPECT_EQ(place_.request.stid, "KOAX"); // a leading blank read as K

    // No observation file: the empty profile, and no file made.
    std::filesystem::remove(obs_path());
    EXPECT_EQ(collect("SKEW STIDKOAX"), nimbo::kNoFailure);
    EXPECT_EQ(s_.n, 0);
    EXPECT_FALSE(std::filesystem::exists(obs_path()));

    // 250 levels: 200 kept, the rest logged.
    pw::ObsPart many{"TTAA", {level(64, {1000, 100, 20, 10, 180, 5})}, {}};
    for (int k = 1; k < 250; ++k)
        many.levels.push_back(level(32, {1000.0f - 3.0f * static_cast<float>(k), 0, 0, 0, 0, 0}));
    write(pw::stations_file({station("KOAX", {many})}));
    nimbo::runlog::clear_captured();
    EXPECT_EQ(collect("SKEW STIDKOAX"), nimbo::kNoFailure);
    EXPECT_EQ(s_.n, 200);
    const auto& log = nimbo::runlog::captured();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.find("LEFT OUT") != std::string::npos;
    }));

    // A huge count, a cut part and bad numbers: what was read.
    auto lines = pw::obs_lines(pw::stations_file({station("KOAX", {ttaa, ttaa})}));
    for (std::string& l : lines)
        if (l.find("          2") != std::string::npos) l = "  999999999";
    lines.push_back(" 32.   xx");
    write(lines);
    EXPECT_EQ(collect("SKEW STIDKOAX"), nimbo::kNoFailure);
    EXPECT_EQ(s_.n, 2);
    lines.resize(lines.size() - 6);
    write(lines);
    EXPECT_EQ(collect("SKEW STIDKOAX"), nimbo::kNoFailure);
    EXPECT_EQ(s_.n, 1);
}

// The test sounding as a real report: the surface and the mandatory levels
// in TTAA, the significant temperature levels in TTBB (their heights made
// from the levels below), the winds by height in PPBB. The panels' analysis
// of it equals that of the same sounding with every level in TTAA, and its
// parcel values lie where the two reference libraries put them.
TEST_F(ObservedProfile, ReportWithWindLevelsAnalysedAsTheWholeSounding) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    const std::vector<Row> rows = oax_rows();
    ASSERT_GT(rows.size(), 80u);
    pw::ObsPart report{"TTAA", {}, {}}, ttbb{"TTBB", {}, {}}, ppbb{"PPBB", {}, {}};
    pw::ObsPart whole{"TTAA", {}, {}};
    for (const Row& r : rows) {
        if (r[0] > 965) continue; // below the ground
        const int code = r[0] == 965 ? 64 : 32;
        whole.levels.push_back(level(code, r));
        if (code == 64 || mandatory(r[0])) {
            report.levels.push_back(level(code, r));
            continue;
        }
        if (r[2] != -9999) ttbb.levels.push_back(level(4, {r[0], 0, r[2], r[3], -9999, -9999}));
        if (r[4] != -9999) ppbb.levels.push_back(level(2, {0, r[1], -9999, -9999, r[4], r[5]}));
    }
    const auto analysed = [&](const std::vector<pw::ObsPart>& parts) {
        write(pw::stations_file({station("KOAX", parts)}));
        EXPECT_EQ(collect("SKEW STIDKOAX"), nimbo::kNoFailure);
        nimbo::PCLBLK.parcel = 1;
        return nimbo::analyse_view_profile(s_);
    };
    const nimbo::ViewAnalysis all = analysed({whole});
    const nimbo::PointSounding whole_profile = s_;
    const nimbo::ViewAnalysis a = analysed({report, ttbb, ppbb});

    // The significant levels' heights from the levels below, within 15 m of
    // the reported ones; the heights rise.
    for (const Row& r : rows) {
        const int32_t k = at(r[0]);
        if (k > 0 && r[0] <= 965 && r[0] >= 150) {
            EXPECT_NEAR(s_.hght[static_cast<std::size_t>(k)], r[1], 15) << r[0];
        }
    }
    for (int32_t k = 1; k < s_.n; ++k)
        EXPECT_GT(s_.hght[static_cast<std::size_t>(k)], s_.hght[static_cast<std::size_t>(k - 1)]);

    using namespace nimbo;
    struct Value {
        const char* what;
        float report, whole, tolerance;
    };
    const auto c = [](const ViewAnalysis& v, int k) {
        return v.convect[static_cast<std::size_t>(k)];
    };
    const auto p = [](const ViewAnalysis& v, int k) {
        return v.params[static_cast<std::size_t>(k)];
    };
    const Value values[] = {
        {"CAPE", c(a, kRCape), c(all, kRCape), 0.01f * c(all, kRCape)},
        {"CIN", c(a, kRCin), c(all, kRCin), 2},
        {"LCL", c(a, kRPlcl), c(all, kRPlcl), 1},
        {"LFC", c(a, kRPlfc), c(all, kRPlfc), 2},
        {"EL", c(a, kRPeql), c(all, kRPeql), 2},
        {"DCAPE", c(a, kRDcape), c(all, kRDcape), 0.02f * c(all, kRDcape)},
        {"K", p(a, kKINX), p(all, kKINX), 0.05f},
        {"TT", p(a, kTOTL), p(all, kTOTL), 0.05f},
        {"Showalter", p(a, kSHOW), p(all, kSHOW), 0.05f},
        {"SWEAT", p(a, kSWET), p(all, kSWET), 1},
        {"lifted index", p(a, kLFTDX), p(all, kLFTDX), 0.05f},
        {"convective T", p(a, kCONVT), p(all, kCONVT), 0.2f},
        {"PW", p(a, kPWATER), p(all, kPWATER), 0.01f},
        {"right mover", p(a, kRightSpd), p(all, kRightSpd), 0.2f},
        {"0-3 km helicity", p(a, kHelRight), p(all, kHelRight),
         0.02f * std::fabs(p(all, kHelRight))},
        {"SCP", p(a, kSCP), p(all, kSCP), 0.03f * std::fabs(p(all, kSCP))},
    };
    for (const Value& v : values) {
        EXPECT_TRUE(std::isfinite(v.whole) && v.whole > -9998) << v.what;
        EXPECT_NEAR(v.report, v.whole, v.tolerance) << v.what;
    }
    // The references' surface parcel (CAPE 5682 and 5769 J/kg, CIN 0 and
    // -0.64, LCL 910 hPa), K 37.1, TT 57.2, SWEAT 622.3; the Showalter index
    // without virtual temperatures, as defined: the first reference's
    // pseudo-adiabat gives -6.06, the Wobus saturated adiabat -5.89 (the
    // second reference's lift with virtual temperatures, -7.22, is not the
    // index).
    EXPECT_GT(c(a, kRCape), 5682 * 0.98f);
    EXPECT_LT(c(a, kRCape), 5769 * 1.02f);
    EXPECT_NEAR(c(a, kRPlcl), 910.2f, 2);
    EXPECT_NEAR(p(a, kKINX), 37.1f, 0.3f);
    EXPECT_NEAR(p(a, kTOTL), 57.2f, 0.3f);
    EXPECT_NEAR(p(a, kSHOW), -6.0f, 0.3f);
    EXPECT_NEAR(p(a, kSWET), 622.3f, 0.02f * 622.3f);
}

} // namespace
