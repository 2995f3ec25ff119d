// Station models from observations ("STWX") and station identifiers
// ("STID", "STIDU") over the sample's Lambert map.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "command/records.h"
#include "graphics/label_layout.h"
#include "gridfile/records.h"
#include "kit/recorder.h"
#include "kit/runlog.h"
#include "maps/map_fixture.h"
#include "pgdwriter/obs_writer.h"
#include "planview/observation_file.h"
#include "planview/records.h"
#include "planview/station_model.h"
#include "planview/stations.h"
#include "planview/statuses.h"
#include "shell/records.h"
#include "support/label_checks.h"

namespace nimbo {
namespace {

namespace pw = pgdwriter;
constexpr float M = -9999.0f;

// One drawn element of a station model: slot, pixel, value (and direction
// for the wind) and the text of a number.
struct Element {
    int32_t slot;
    float x, y, value, direction;
    std::string text;
};

std::vector<Element> elements(const Recorder& rec) {
    std::vector<Element> out;
    for (const KitCall& c : rec.named("SFMPLT"))
        out.push_back({static_cast<int32_t>(c.args[0]), float(c.args[1]), float(c.args[2]),
                       float(c.args[3]), c.args.size() > 4 ? float(c.args[4]) : 0.0f, c.text});
    return out;
}

std::vector<std::string> numbers(const std::vector<Element>& e) {
    std::vector<std::string> out;
    for (const Element& x : e)
        if (!x.text.empty() && x.slot != 9) out.push_back(x.text);
    return out;
}

int32_t slot_count(const std::vector<Element>& e, int32_t slot) {
    return static_cast<int32_t>(
        std::count_if(e.begin(), e.end(), [&](const Element& x) { return x.slot == slot; }));
}

// A surface report: identifier, position, temperature, dew point, pressure
// figure, wind, and the symbol codes (12 tendency, 13 sky, 14 past, 15
// present weather).
pw::ObsSurface report(const char* id, float lat, float lon, float t = 20, float td = 10,
                      float dir = 270, float speed = 10, float sky = 4, float wx = M) {
    pw::ObsSurface s;
    s.id = id;
    s.number = "72558";
    s.first = {lat, lon, 300, t, td, M, M};
    s.second = {120, dir, speed, M, 3002, sky, 6, wx};
    return s;
}

class StationPlots : public testing::MapFixture {
  protected:
    void SetUp() override {
        open(grid());
        show(centre_lat(), centre_lon(), 30);
        SETBLK.wind_display = C4("BARB");
        SETBLK.wind_unit = C3("MPS");
        SETBLK.temp_unit = C1("C");
        SETBLK.station_ids = C4("ICAO");
        SPCBLK.LVL = C4(" SFC");
        PNLBLK.full_resolution = false;
        OBSFLG = 1;
        runlog::capture(true);
    }
    virtual Kgds grid() const { return testing::sample_lambert_grid(); }
    virtual float centre_lat() const { return 40; }
    virtual float centre_lon() const { return 97; }
    void write(pw::ObsFile f) {
        f.heading.clear();
        const auto path = obs::observation_path();
        ASSERT_TRUE(path);
        std::string error;
        ASSERT_TRUE(pw::write_obs(*path, pw::obs_lines(f), error)) << error;
    }
    // The prime list or the full table in the table's columns.
    void table(const char* name, const std::vector<std::string>& rows) {
        std::string text;
        for (const std::string& r : rows)
            text += r + "\n";
        folder_.write(name, text);
    }
    static std::string row(const char* id, float lat, float lon, const char* country = "US") {
        char buf[96];
        std::snprintf(buf, sizeof buf, "%-5s%6.2f%7.2f%5d  %-6s %-30s %-2s %-2s", id, lat, lon, 0,
                      "", "", "", country);
        return buf;
    }
    // The longitude (positive west) `pixels` east of a position.
    static float east_of(float lat, float lon, float pixels) {
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        pixel_of(lat, lon, x0, y0);
        pixel_of(lat, lon - 1, x1, y1);
        return lon - pixels / static_cast<float>(x1 - x0);
    }
};

TEST_F(StationPlots, StationModelUnitsRoundingAndSymbols) {
    OverlapList list;
    struct Case {
        const char* temp_unit;
        const char* wind_unit;
        ReportValues values;
        std::vector<std::string> numbers;
        float speed;
        float sky;       // the code drawn
        int32_t present; // present-weather symbols drawn
    };
    const Case cases[] = {
        // Missing sky cover drawn as 10, missing present weather not at all.
        {"F",
         "KTS",
         {40, -97, M, 21.6f, -0.5f, M, M, 1012, 270, 10, M, M, M, M, M},
         {"71", "31", "1012"},
         19,
         10,
         0},
        {"C",
         "mps",
         {40, -97, M, 21.6f, -0.5f, M, M, M, 270, 10, M, M, 3, M, 61},
         {"22", "-1"},
         10,
         3,
         1},
        {"K", "KLM", {40, -97, M, 0, M, M, M, M, 90, 10, M, M, 8, M, M}, {"273"}, 35, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.temp_unit);
        SETBLK.temp_unit = C1(c.temp_unit);
        SETBLK.wind_unit = C3(c.wind_unit);
        ReportValues v = c.values;
        Recorder rec;
        StationPlotStatus status = kStationNotPlotted;
        STATIONPLOT(v, list, 0, C4("KOAX"), status);
        EXPECT_EQ(status, kNoFailure);
        const auto e = elements(rec);
        EXPECT_EQ(numbers(e), c.numbers);
        const auto at = [&](int32_t slot) {
            return std::find_if(e.begin(), e.end(),
                                [&](const Element& x) { return x.slot == slot; });
        };
        ASSERT_NE(at(9), e.end());
        EXPECT_EQ(at(9)->value, c.speed);
        ASSERT_NE(at(13), e.end());
        EXPECT_EQ(at(13)->value, c.sky);
        EXPECT_EQ(slot_count(e, 15), c.present);
        EXPECT_EQ(list.count(), 0u); // no overlap test without a size
    }
    // A scatterometer report shows its wind alone.
    ReportValues v = cases[1].values;
    Recorder rec;
    StationPlotStatus status = kStationNotPlotted;
    STATIONPLOT(v, list, 0, C4("QKSA"), status);
    const auto e = elements(rec);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].slot, 9);
}

TEST_F(StationPlots, OverlapSkipsCloseReportsAndKeepsOffPlotOnesOut) {
    StationBox box{};
    DrawStatus sized;
    SFMCOF(12, true, 2000, box, sized);
    EXPECT_EQ(sized, kNoFailure);
    EXPECT_GT(box[0], 2);
    OverlapList list;
    list.clear(box);
    const float lon2 = east_of(40, 97, 2);                             // two pixels east
    ReportValues far{80, 10, M, 20, 10, M, M, M, M, M, M, M, M, M, M}; // off the plot
    ReportValues a{40, -97, M, 20, 10, M, M, M, M, M, M, M, M, M, M};
    ReportValues b = a;
    b[1] = -lon2;
    StationPlotStatus status = kStationNotPlotted;
    STATIONPLOT(far, list, 2000, C4("FAR"), status);
    EXPECT_EQ(status, kStationNotPlotted);
    EXPECT_EQ(list.count(), 0u);
    STATIONPLOT(a, list, 2000, C4("A"), status);
    EXPECT_EQ(status, kNoFailure);
    STATIONPLOT(b, list, 2000, C4("B"), status);
    EXPECT_EQ(status, kStationOverlaps);
    EXPECT_EQ(list.count(), 1u);
    // Without the size (the full-grid switch) both are drawn.
    Recorder rec;
    STATIONPLOT(a, list, 0, C4("A"), status);
    STATIONPLOT(b, list, 0, C4("B"), status);
    EXPECT_EQ(slot_count(elements(rec), 4), 2);
}

// A latitude/longitude grid from 150 E to 150 W, the map centred at 170 W.
class StationPlotsOverTheDateLine : public StationPlots {
  protected:
    Kgds grid() const override {
        return {0, 61, 41, 70000, 150000, 128, 30000, -150000, 1000, 1000, 64};
    }
    float centre_lat() const override { return 50; }
    float centre_lon() const override { return 170; }
};

TEST_F(StationPlotsOverTheDateLine, StationAt179EastIsPlacedWestOfTheCentre) {
    ReportValues v{50, 179, M, 20, 10, M, M, M, M, M, M, M, M, M, M};
    OverlapList list;
    Recorder rec;
    StationPlotStatus status = kStationNotPlotted;
    STATIONPLOT(v, list, 0, C4("PADK"), status);
    EXPECT_EQ(status, kNoFailure);
    const auto e = elements(rec);
    ASSERT_FALSE(e.empty());
    int32_t cx = 0, cy = 0, x = 0, y = 0;
    pixel_of(50, 170, cx, cy);
    pixel_of(50, 181, x, y); // 179 E as 181 W
    EXPECT_LT(x, cx - 300);
    EXPECT_NEAR(e[0].x, x, 1);
}

TEST_F(StationPlots, MissingFilesDrawNothingAndAreNotCreated) {
    const auto path = obs::observation_path();
    ASSERT_TRUE(path);
    Recorder rec;
    STATIONWX();
    STATIONID(1);
    EXPECT_TRUE(elements(rec).empty());
    EXPECT_TRUE(rec.named("IGrCharOut").empty());
    EXPECT_TRUE(runlog::captured_contains("STATIONWX: OBSERVATION FILE NOT FOUND OBS\\MAPB.DAT"));
    EXPECT_FALSE(std::filesystem::exists(*path));
    // No station tables: the identifiers of neither, nothing created.
    OBSFLG = 0;
    std::filesystem::remove(resolve("DATA\\STNID.DAT"));
    std::filesystem::remove(resolve("DATA\\STNID-PRIME.DAT"));
    STATIONID(1);
    EXPECT_TRUE(rec.named("IGrCharOut").empty());
    EXPECT_FALSE(std::filesystem::exists(resolve("DATA\\STNID.DAT")));
}

TEST(StationOverlap, IndexDecidesAsTheScan) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(-20, 600), y(-20, 400);
    for (const StationBox& box : {StationBox{29, 29, 35, 35}, StationBox{15, 15, 15, 15},
                                  StationBox{3.5f, 1.2f, 0.7f, 6.3f}}) {
        OverlapList list;
        list.clear(box);
        for (int i = 0; i < 3000; ++i) {
            const float px = x(random), py = y(random);
            StationPlotStatus status;
            SFMOVR(px, py, list.xs(), list.ys(), static_cast<int32_t>(list.count()), box, status);
            ASSERT_EQ(list.overlaps(px, py), status == kStationOverlaps) << px << "," << py;
            if (status == kNoFailure) list.add(px, py);
        }
    }
}

TEST_F(StationPlots, SurfaceObservationsPrimeStationsFirst) {
    table("DATA/STNID-PRIME.DAT", {row("KOAX", 41.32f, -96.37f), row(" DEN", 39.77f, -104.87f)});
    pw::ObsFile f;
    f.surface = {report("KABQ", 35.04f, -106.61f, 11), report("KOAX", 41.32f, -96.37f, 12),
                 report("KOAX", 41.32f, -96.37f, 13), report(" DEN", 39.78f, -104.87f, 14)};
    f.scatterometer = {{"WNDS", "S1", 35, -100, {180, 20}}, {"QKSA", "S2", 30, -90, {90, 5}}};
    write(f);
    Recorder rec;
    STATIONWX();
    std::vector<std::string> temps;
    for (const Element& e : elements(rec))
        if (e.slot == 4) temps.push_back(e.text);
    // KOAX first (once), then the full pass: KABQ, KOAX again overlapping
    // itself, DEN (its latitude differs from the prime list's).
    EXPECT_EQ(temps, (std::vector<std::string>{"12", "11", "14"}));
    // The scatterometer winds as barbs only.
    const auto e = elements(rec);
    ASSERT_GE(e.size(), 2u);
    EXPECT_EQ(e[e.size() - 2].slot, 9);
    EXPECT_EQ(e[e.size() - 1].slot, 9);
    EXPECT_EQ(slot_count(e, 9), 5);
    EXPECT_TRUE(runlog::captured_contains("***** PROCESS QKSAT INFO"));
}

TEST_F(StationPlots, UpperAirSoundingsAndAircraftAtTheLevel) {
    NIMBO_REQUIRE_SHARED_DATA("soundings");
    auto oax = pw::sharppy_block(testing::shared_data("soundings") / "sharppy" / "14061619.OAX",
                                 "KOAX", "72558", 41.32f, -96.37f);
    ASSERT_TRUE(oax);
    pw::ObsFile f;
    f.stations = {*oax};
    f.aircraft = {{"AIRCS", "AC1", 35, -90, {850, 1500, 12, 200, 20}},
                  {"AIRCS", "AC2", 35, -85, {700, 3000, 2, 200, 20}}};
    write(f);
    OBSFLG = 3;
    SPCBLK.LVL = C4(" 500");
    Recorder rec;
    STATIONWX();
    auto e = elements(rec);
    EXPECT_EQ(numbers(e), (std::vector<std::string>{"-11", "-27", "5820"}));
    int32_t ix = 0, iy = 0;
    pixel_of(41.32f, 96.37f, ix, iy);
    const auto wind =
        std::find_if(e.begin(), e.end(), [](const Element& x) { return x.slot == 9; });
    ASSERT_NE(wind, e.end());
    EXPECT_NEAR(wind->x, ix, 1.5); // the position line holds one decimal
    EXPECT_NEAR(PNLBLK.height - 1 - wind->y, iy, 1.5);
    EXPECT_EQ(wind->direction, 245);

    SPCBLK.LVL = C4(" 850");
    rec.clear();
    STATIONWX();
    e = elements(rec);
    // The sounding's 850 hPa level, then the aircraft at 850.00 with height
    // and temperature and no dew point.
    EXPECT_EQ(numbers(e), (std::vector<std::string>{"21", "14", "1460", "12", "1500"}));
}

TEST_F(StationPlots, ProfilesAndSatelliteReportsAtTheLevel) {
    using L = pw::ObsLevel;
    pw::ObsFile f;
    f.profiles = {{"VADPR",
                   "PRF1",
                   45,
                   -100,
                   500,
                   {L{32, {700, 3000, 1, -5, 250, 20}}, L{64, {950, 500, 15, 10, 180, 5}},
                    L{32, {700, 3010, 2, -6, 260, 25}}}}};
    f.satellite_winds = {{"SATWD", "SW1", 30, -85, {700, 3100, 4, -9, 300, 30}}};
    f.satellite_soundings = {{35,
                              -112,
                              0,
                              {L{32, {700, 3000, 9, 1}}, L{32, {850, 1500, 15, 9}}},
                              {L{4, {700, 3020, 8, 0}}, L{4, {700, 3030, 7, -1}}}}};
    write(f);
    OBSFLG = 2;
    SPCBLK.LVL = C4(" 700");
    Recorder rec;
    STATIONWX();
    const auto e = elements(rec);
    // The profile's level after its first, the satellite wind as a barb
    // alone, the satellite sounding's second block (its first has no 700
    // after the first level) without wind.
    EXPECT_EQ(numbers(e), (std::vector<std::string>{"2", "-6", "3010", "7", "-1", "3030"}));
    EXPECT_EQ(slot_count(e, 9), 2);
}

// Identifiers keep apart by their text (KDDD, 30 pixels east of KAAA,
// would run into it; KEEE, 60 pixels east, does not), and keep clear of
// the labels the picture holds.
TEST_F(StationPlots, IdentifiersFromTablesAndObservations) {
    OBSFLG = 0;
    table("DATA/STNID-PRIME.DAT", {row("KAAA", 40, -97), row("W2ZY", 38, -95)});
    table("DATA/STNID.DAT",
          {row("KAAA", 40, -97), row("KBBB", 40, -east_of(40, 97, 10)),
           row("KDDD", 40, -east_of(40, 97, 30)), row("KEEE", 40, -east_of(40, 97, 60)),
           row("KCCC", 36, -92)});
    const auto labels = [](const Recorder& rec) {
        std::vector<std::string> out;
        for (const KitCall& c : rec.named("IGrCharOut"))
            out.push_back(c.text);
        return out;
    };
    // Each call a new picture: no labels on it yet.
    const auto STATIONID = [](int32_t mode) {
        LABEL_BOARD.clear();
        ::STATIONID(mode);
    };
    {
        Recorder rec;
        STATIONID(1);
        EXPECT_EQ(labels(rec), (std::vector<std::string>{"KAAA ", "KEEE ", "KCCC "}));
        // None of the identifiers' boxes meets another.
        nimbo::testing::expect_labels_clear(LABEL_BOARD);
    }
    {
        // A label already there (a contour label over KCCC) keeps its place.
        int32_t x = 0, y = 0;
        pixel_of(36, 92, x, y);
        const auto H = static_cast<float>(PNLBLK.height);
        LABEL_BOARD.clear();
        LABEL_BOARD.add_box({static_cast<float>(x) - 5, H - static_cast<float>(y) - 5,
                             static_cast<float>(x) + 5, H - static_cast<float>(y) + 5},
                            0);
        Recorder rec;
        ::STATIONID(1);
        EXPECT_EQ(labels(rec), (std::vector<std::string>{"KAAA ", "KEEE "}));
    }
    {
        PNLBLK.full_resolution = true;
        Recorder rec;
        STATIONID(1);
        EXPECT_EQ(labels(rec), (std::vector<std::string>{"KAAA ", "KAAA ", "KBBB ", "KDDD ",
                                                         "KEEE ", "KCCC "}));
        PNLBLK.full_resolution = false;
    }
    {
        // A record of the prime table that does not read ends the overlay
        // there: nothing of the full table.
        table("DATA/STNID-PRIME.DAT", {row("KAAA", 40, -97), "KZZZ   4x.00 -95.00"});
        Recorder rec;
        STATIONID(1);
        EXPECT_EQ(labels(rec), (std::vector<std::string>{"KAAA "}));
    }
    // The user's list, and a list that is not there.
    table("USER/MYLIST.DAT", {row("KCCC", 36, -92)});
    for (const char* name : {"MYLIST", "NOLIST", "../DATA/STNID"}) {
        STIDU_LIST = C10(name);
        runlog::clear_captured();
        Recorder rec;
        STATIONID(2);
        EXPECT_EQ(labels(rec).size(), std::string(name) == "MYLIST" ? 1u : 0u) << name;
        EXPECT_EQ(runlog::captured_contains("ERROR - CUSTOM STATION ID FILE"),
                  std::string(name) != "MYLIST");
    }
    // An observation file: the WMO numbers of the settings' label kind.
    OBSFLG = 1;
    SETBLK.station_ids = C4("wmo");
    pw::ObsFile f;
    f.surface = {report("KTOP", 39.07f, -95.63f)};
    write(f);
    Recorder rec;
    STATIONID(1);
    EXPECT_EQ(labels(rec), (std::vector<std::string>{"72558"}));
}

} // namespace
} // namespace nimbo
