// Every kind of grid the program reads, processed and GEMPAK: the map
// fields "ALAT", "ALON", "DMAP" and "FFFF" at the corners and the centre
// against the positions of independent readers (ecCodes, pygrib, GEMPAK's
// own listing), the map scale each projection implies and the Coriolis
// parameter.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The command headers before any that brings Qt's keywords.
#include "command/griddump.h"
#include "support/started_program.h"

#include "gempak/tg_time.h"
#include "gempakwriter/gempakwriter.h"
#include "graphics/records.h"
#include "grib_test_support.h"
#include "gribmake.h"
#include "kit/surface.h"
#include "maps/mapfactors.h"
#include "maps/mapgeometry.h"
#include "maps/outlines.h"
#include "shell/entry.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

namespace {

constexpr double kRad = 3.14159265358979323846 / 180;
constexpr double kEarth = 6371200; // m, the navigation's sphere

// How the grid length varies over the grid.
enum class Scale {
    Parallel,   // a step of `length` degrees of longitude along a circle of latitude
    Mercator20, // `length` metres true at 20 N
    Polar,      // `length` metres true at 60 degrees, north or south pole
    PolarSouth,
    Lambert25, // `length` metres true at 25 N, a tangent cone
};

// A grid point (from 1, rows from the south) with its latitude and east
// longitude.
struct RefPoint {
    int32_t i, j;
    double lat, lon;
};

struct Kind {
    const char* name;
    const char* source; // a shared file, or "made:<maker>"
    std::vector<RefPoint> points;
    Scale scale;
    double length;
    // A level and hour the file has (the program draws nothing for others).
    const char* level = " SFC";
    int hour = 0;
    // The file leaves its map fields to the navigation of its description:
    // the map scale is the projection's own at each point, to 1E-4.
    bool navigated = false;
};

// The distance between neighbouring points along the row the projection
// implies, for a step from latitude a to latitude b over n columns: on a
// latitude/longitude grid the great circle of n steps along a circle of
// latitude, shared out; on a conformal grid the grid length over the map
// factor midway.
double row_step(const Kind& k, double a, double b, int n) {
    const double mid = 0.5 * (a + b) * kRad, s = std::sin(mid), c = std::cos(mid);
    switch (k.scale) {
    case Scale::Parallel:
        return 2 * kEarth * std::asin(c * std::sin(n * k.length * kRad / 2)) / n;
    case Scale::Mercator20:
        return k.length * c / std::cos(20 * kRad);
    case Scale::Polar:
        return k.length * (1 + s) / (1 + std::sin(60 * kRad));
    case Scale::PolarSouth:
        return k.length * (1 - s) / (1 + std::sin(60 * kRad));
    case Scale::Lambert25: {
        const double cone = std::sin(25 * kRad);
        const double t0 = std::tan(3.14159265358979323846 / 4 + 12.5 * kRad);
        const double t = std::tan(3.14159265358979323846 / 4 + mid / 2);
        return k.length * c / std::cos(25 * kRad) * std::pow(t / t0, cone);
    }
    }
    return 0;
}

// GRIB2 messages of the kinds no shared file has: the older global and
// regional grids, and from ecCodes' samples a Gaussian grid (N32,
// 128 x 64) and a Lambert grid (NCEP's 93 x 65 grid of 81.27 km).
std::vector<unsigned char> made(const std::string& maker) {
    if (maker == "global") {
        // The 2.5-degree global grid of the older global runs.
        LatLonMessage m;
        m.ni = 144;
        m.nj = 73;
        m.step = 2.5;
        m.lat1 = 90;
        m.lon1 = 0;
        m.value = [](double lat, double) { return 250 + 0.2 * lat; };
        return make_latlon_message(m);
    }
    if (maker == "polar") {
        // The 53 x 57 grid of 190.5 km of an older regional run: its rows
        // cross the Greenwich meridian.
        PolarMessage p;
        p.value = [](long i, long j) { return 250.0 + 0.1 * static_cast<double>(i + j); };
        return make_polar_message(p);
    }
    if (maker == "gaussian")
        return make_sample_message("regular_gg_sfc_grib2", [](codes_handle*) { return 0; });
    return make_lambert_message(6);
}

// A GEMPAK Mercator grid of 121 x 81 points from 15 N 126 W to 50 N 66 W:
// half a degree of longitude, taller than wide in the projection's plane.
void write_gempak_mercator(const fs::path& p) {
    gempakwriter::Grid g;
    g.kx = 121;
    g.ky = 81;
    g.param = "TMPK";
    // Temperature at 850 hPa, hour 24 of the run of 1991-08-19 00 UTC.
    Grdtim t{};
    nimbo::GempakStatus st;
    TG_CTOI("910819/0000F024", t, st);
    TG_ITOF(t, g.time1, st);
    std::vector<float> v(121 * 81, 280.0f);
    g.data = gempakwriter::pack_none(v);
    gempakwriter::DmSpec spec = gempakwriter::grid_file({g}, 2, "MER");
    auto& nav = spec.file_headers[0].values;
    nav[6] = gempakwriter::rw(15.0f);
    nav[7] = gempakwriter::rw(-126.0f);
    nav[8] = gempakwriter::rw(50.0f);
    nav[9] = gempakwriter::rw(-66.0f);
    gempakwriter::write(p, spec);
}

// The reference positions: ecCodes' for the messages (the grids' own
// corners for the made ones; the Mercator grid of the national digital
// forecast's rows stepped from its first point by Dj, not spread to its
// header's last latitude), GEMPAK's listing (to 0.01 degree) for its
// files; the GEMPAK Mercator grid from its corners by the projection's
// formulas.
const Kind kKinds[] = {
    {"ProcessedLatLon",
     "made:global",
     {{1, 1, -90, 0}, {144, 1, -90, -2.5}, {1, 73, 90, 0}, {144, 73, 90, -2.5}, {73, 37, 0, 180}},
     Scale::Parallel,
     2.5},
    {"ProcessedGaussian",
     "made:gaussian",
     {{1, 1, -87.863799, 0},
      {128, 1, -87.863799, -2.8125},
      {1, 64, 87.863799, 0},
      {128, 64, 87.863799, -2.8125},
      {65, 33, 1.395307, 180}},
     Scale::Parallel,
     2.8125},
    {"ProcessedMercator",
     "grib2/pygrib/dspr.temp.bin",
     {{1, 1, 16.977485, -68.027833},
      {339, 1, 16.977485, -63.984474},
      {1, 224, 19.510793, -68.027833},
      {339, 224, 19.510793, -63.984474},
      {114, 113, 18.254436, -66.676059}},
     Scale::Mercator20,
     1250},
    {"ProcessedLambert",
     "made:lambert",
     {{1, 1, 12.19, 226.541},
      {93, 1, 14.334731, 294.908315},
      {1, 65, 54.535579, 207.144717},
      {93, 65, 57.289292, 310.614159},
      {47, 33, 40.605579, 259.445044}},
     Scale::Lambert25,
     81270.5,
     " SFC",
     0,
     true},
    {"ProcessedPolarNorth",
     "made:polar",
     {{1, 1, 7.647, 226.557},
      {53, 1, 7.647151, 283.442719},
      {1, 57, 42.896687, 147.897644},
      {53, 57, 42.897137, 2.102545},
      {27, 29, 54.461821, 254.999564}},
     Scale::Polar,
     190500,
     " SFC",
     0,
     true},
    {"ProcessedPolarSouth",
     "grib2/pygrib/safrica.grib2",
     {{1, 1, -33.184501, 337.2894},
      {210, 1, -33.184361, 78.710737},
      {1, 140, -0.461845, 3.03905},
      {210, 140, -0.461795, 52.961057},
      {106, 71, -26.161186, 28.184324}},
     Scale::PolarSouth,
     47625},
    {"GempakCed",
     "gempak/metpy/gem_cylindrical.grd",
     {{1, 1, 12.19, -133.46},
      {614, 1, 12.19, -49.42},
      {1, 428, 57.33, -133.46},
      {614, 428, 57.33, -49.42},
      {308, 215, 34.81, -91.37}},
     Scale::Parallel,
     (310.58 - 226.541) / 613,
     " 850",
     24},
    {"GempakMer",
     "made:gempak-mercator",
     {{1, 1, 15, -126},
      {121, 1, 15, -66},
      {1, 81, 50, -126},
      {121, 81, 50, -66},
      {61, 41, 34.289475, -96}},
     Scale::Parallel,
     0.5,
     " 850",
     24},
    {"GempakStr",
     "gempak/metpy/gem_azimuthal.grd",
     {{1, 1, 7.65, -133.44},
      {53, 1, 7.65, -76.56},
      {1, 45, 44.29, 173.75},
      {53, 45, 44.29, -23.75},
      {27, 23, 44.77, -105}},
     Scale::Polar,
     190500,
     " 850",
     24},
    {"GempakLcc",
     "gempak/metpy/gem_conical.grd",
     {{1, 1, 12.19, -133.46},
      {614, 1, 14.34, -65.13},
      {1, 428, 54.57, -152.88},
      {614, 428, 57.33, -49.42},
      {308, 215, 40.68, -100.51}},
     Scale::Lambert25,
     12191,
     " 850",
     24},
};

void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}

class GridKind : public GribConverter, public ::testing::WithParamInterface<Kind> {
  protected:
    void TearDown() override {
        if (started_) shut_down();
    }
    // The program started on the sample's user files, its request at a
    // level and hour of the kind's file.
    void start(const Kind& k) {
        ASSERT_TRUE(setup::write_sample_folder(folder_.path()));
        char first[64];
        std::snprintf(first, sizeof first, "%-4.4s%-4.4s%-4.4s%4d%4d%4d   0   0\r\n", k.level,
                      k.level, k.level, k.hour, k.hour, k.hour);
        std::ofstream(folder_.path() / "USER" / "INITGRID.SPC")
            << first << " 61000 850 700 500 300 250\r\n 1   0" << std::string(72, ' ') << " 6\r\n";
        close_all_windows();
        open_window(kMainWindow, 1300, 800);
        std::string reason;
        ASSERT_TRUE(start_up(reason)) << reason;
        started_ = true;
        AUTFLG = true;
    }
    bool started_ = false;
    float dmap_packing_ = 0;

    // The kind's data file opened at hour 0, its size in nx and ny.
    void open_kind(const Kind& k, int32_t& nx, int32_t& ny) {
        const fs::path file = data_file(k);
        ASSERT_FALSE(file.empty());
        ASSERT_LE(open(file, nx, ny), 0) << OPNSTA.message.trimmed();
        GRDHDR.nx = nx;
        GRDHDR.ny = ny;
        SPCBLK.IFHR = 0;
    }

    // The data file of the kind in the data directory; empty when it
    // cannot be had.
    fs::path data_file(const Kind& k) {
        const std::string source = k.source;
        if (source == "made:gempak-mercator") {
            write_gempak_mercator(out() / "mercator.grd");
            return out() / "mercator.grd";
        }
        fs::path grib;
        if (source.rfind("made:", 0) == 0) {
            grib = folder_.path() / "made.grib2";
            const std::vector<unsigned char> bytes = made(source.substr(5));
            if (bytes.empty()) return {};
            write_bytes(grib, bytes);
        } else {
            const std::size_t slash = source.find('/');
            const fs::path from =
                nimbo::testing::shared_data(source.substr(0, slash)) / source.substr(slash + 1);
            if (source.rfind("gempak/", 0) == 0) {
                fs::copy_file(from, out() / from.filename(), fs::copy_options::overwrite_existing);
                return out() / from.filename();
            }
            grib = from;
        }
        const ConvertResult r = convert({grib});
        if (r.exit_code != 0 || r.written.size() != 1) {
            ADD_FAILURE() << r.reason;
            return {};
        }
        // The global grid in the version whose reader shifted its longitudes.
        if (source == "made:global") {
            EXPECT_EQ(r.versions[0], 2);
        }
        // Half the packing step of the map scale a version-2 file keeps.
        if (r.versions[0] == 2 && DataFile(r.written[0]).has("DMAP", " SFC", 0))
            DataFile(r.written[0]).field("DMAP", " SFC", 0, &dmap_packing_);
        return r.written[0];
    }

    std::vector<float> map_field(const char* name) {
        std::vector<float> g(static_cast<std::size_t>(GRDHDR.nx) * GRDHDR.ny, -1.0f);
        nimbo::MapFieldStatus st = nimbo::MapFieldStatus::from_number(-1);
        MPFLTN(g, C8(name), st);
        EXPECT_EQ(st, nimbo::kNoFailure) << name;
        return g;
    }
};

TEST_P(GridKind, MapFieldsMatchTheReferencePositions) {
    const Kind& k = GetParam();
    const std::string source = k.source;
    if (source.rfind("made:", 0) != 0)
        NIMBO_REQUIRE_SHARED_DATA(source.substr(0, source.find('/')));
    int32_t nx = 0, ny = 0;
    ASSERT_NO_FATAL_FAILURE(open_kind(k, nx, ny));
    const std::vector<float> lat = map_field("ALAT"), lon = map_field("ALON");
    const std::vector<float> dmap = map_field("DMAP"), f = map_field("FFFF");
    ASSERT_EQ(lat.size(), static_cast<std::size_t>(nx) * ny);

    // Longitudes positive west, within -180..180, everywhere.
    for (std::size_t p = 0; p < lon.size(); ++p)
        ASSERT_TRUE(lon[p] >= -180 && lon[p] <= 180) << "point " << p << ": " << lon[p];
    for (const RefPoint& r : k.points) {
        SCOPED_TRACE(::testing::Message() << "column " << r.i << " row " << r.j);
        ASSERT_TRUE(r.i <= nx && r.j <= ny);
        const auto p = static_cast<std::size_t>(r.j - 1) * nx + static_cast<std::size_t>(r.i - 1);
        EXPECT_NEAR(lat[p], r.lat, 0.01);
        EXPECT_LT(lon_gap(-lon[p], r.lon), 0.01) << lon[p];
        // The projection's own step at the point where the navigation
        // gives the map fields, at the corners as in the centre; else the
        // step between the neighbours in the row (one of them this point
        // at the ends of the row).
        if (k.navigated) {
            const double step = row_step(k, lat[p], lat[p], 1);
            EXPECT_NEAR(dmap[p], step, 1e-4 * step) << NAVBLK.IPJTYP.str();
        } else {
            const std::size_t w = r.i > 1 ? p - 1 : p, e = r.i < nx ? p + 1 : p;
            const double step = row_step(k, lat[w], lat[e], static_cast<int>(e - w));
            EXPECT_NEAR(dmap[p], step, 0.005 * step + dmap_packing_ + 1) << NAVBLK.IPJTYP.str();
        }
        // The Coriolis parameter (as packed), kept away from 0 near the
        // equator.
        if (std::fabs(r.lat) > 10.5) {
            EXPECT_NEAR(f[p], 2 * 7.2921e-5 * std::sin(r.lat * kRad), 1e-7);
        }
    }
}

// The map scale of the polar and Lambert grids the converters write, north
// and south, at every point, the first and last columns as the middle: the
// projection's own step (its closed form, to 1E-4), whether the file
// leaves its map fields to the navigation or keeps ecCodes' positions (the
// south polar grid).
TEST_P(GridKind, ConformalMapScaleHoldsAtEveryPoint) {
    const Kind& k = GetParam();
    const std::string source = k.source;
    // The polar and Lambert grids: measured along the circles of latitude
    // elsewhere, GEMPAK's own, and the Mercator grid's rows are placed from
    // its corners.
    if ((k.scale != Scale::Polar && k.scale != Scale::PolarSouth && k.scale != Scale::Lambert25) ||
        source.rfind("gempak", 0) == 0)
        return;
    if (source.rfind("made:", 0) != 0)
        NIMBO_REQUIRE_SHARED_DATA(source.substr(0, source.find('/')));
    int32_t nx = 0, ny = 0;
    ASSERT_NO_FATAL_FAILURE(open_kind(k, nx, ny));
    const std::vector<float> lat = map_field("ALAT"), dmap = map_field("DMAP");
    ASSERT_EQ(dmap.size(), static_cast<std::size_t>(nx) * ny);
    // The step over the projection's at each point: one ratio everywhere
    // (the grid's own length, which a Mercator grid takes from its
    // corners), to 1E-4 beyond half the packing step of a file that keeps
    // the map fields packed, within a thousandth of the length the grid is
    // known by.
    std::vector<double> ratio(dmap.size());
    double mean = 0;
    for (std::size_t p = 0; p < dmap.size(); ++p) {
        ratio[p] = dmap[p] / row_step(k, lat[p], lat[p], 1);
        mean += ratio[p] / static_cast<double>(dmap.size());
    }
    double worst = 0;
    for (std::size_t p = 0; p < ratio.size(); ++p)
        worst = std::max(worst, std::fabs(ratio[p] / mean - 1) - dmap_packing_ / dmap[p]);
    EXPECT_LT(worst, 1e-4) << NAVBLK.IPJTYP.str();
    EXPECT_NEAR(mean, 1, 1e-3) << NAVBLK.IPJTYP.str();
}

// The pixel (from the top left) of an earth position (longitude positive
// west) on the picture on display, as the map background placed it (in
// the full-resolution window kept for it); false outside the drawn part of
// the grid or near its edges.
bool pixel_of(float lat, float west, int32_t& ix, int32_t& iy) {
    const maps::GridPos g = maps::to_grid(lat, near_centre(west, MAPCTR.FLON));
    const SubWin& s = SUBWIN;
    if (!(g.x > s.i1 + 1 && g.x < s.i2 - 1 && g.y > s.j1 + 1 && g.y < s.j2 - 1)) return false;
    const GridWindow& w = PNLBLK.keep.window;
    IGrUnitsToPixels((g.x - w.XLLFT) / (w.XURHT - w.XLLFT), (g.y - w.YLLFT) / (w.YURHT - w.YLLFT),
                     ix, iy);
    iy = PNLBLK.height - 1 - iy;
    return ix > 2 && iy > 2 && ix < PNLBLK.width - 3 && iy < PNLBLK.height - 3;
}

// Whether the colour is within `reach` pixels of the pixel.
bool colour_near(int32_t ix, int32_t iy, int32_t rgb, int32_t reach) {
    for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx)
            if ((window_pixel(kMainWindow, ix + dx, iy + dy) & 0xFFFFFF) == rgb) return true;
    return false;
}

// A contour plot of the latitude ("ALAT") or the longitude ("ALON") at
// `interval` against the map: along the circles of latitude (meridians) of
// the contours' values within the box of the grid, sampled at about 2000
// places each, the places with the contour colour within a pixel; and
// midway between two of them, where those stand 12 pixels apart or more.
struct OnTheMap {
    int on = 0, on_total = 0, off = 0, off_total = 0;
};
// Latitudes and longitudes (positive west) of the drawn points.
struct Box {
    float south = 90, north = -90, low = 180, high = -180;
};
OnTheMap contours_on_the_map(bool latitudes, const Box& b, int32_t rgb, float interval) {
    OnTheMap m;
    const float lo = latitudes ? b.south : b.low, hi = latitudes ? b.north : b.high;
    const float from = latitudes ? b.low : b.south, to = latitudes ? b.high : b.north;
    const float step = std::max(0.02f, (to - from) / 2000);
    const float half = interval / 2;
    for (int32_t n = static_cast<int32_t>(std::ceil(lo / half)); n * half <= hi; ++n) {
        const float a = static_cast<float>(n) * half;
        const bool level = n % 2 == 0;
        for (float along = from; along <= to; along += step) {
            const float lat = latitudes ? a : along, west = latitudes ? along : a;
            if (std::fabs(lat) > 85 || (!latitudes && std::fabs(west) > 175)) continue;
            int32_t ix = 0, iy = 0, jx = 0, jy = 0;
            if (!pixel_of(lat, west, ix, iy)) continue;
            if (level) {
                ++m.on_total;
                m.on += colour_near(ix, iy, rgb, 1);
                continue;
            }
            if (!pixel_of(latitudes ? lat + half : lat, latitudes ? west : west + half, jx, jy) ||
                std::hypot(jx - ix, jy - iy) < 6)
                continue;
            ++m.off_total;
            m.off += colour_near(ix, iy, rgb, 0);
        }
    }
    return m;
}

// The size of a gradient from its dumped components.
std::vector<double> sizes(const std::vector<nimbo::testing::DumpedGrid>& x,
                          const std::vector<nimbo::testing::DumpedGrid>& y) {
    std::vector<double> out;
    if (x.size() != 1 || y.size() != 1 || x[0].values.size() != y[0].values.size()) return out;
    for (std::size_t p = 0; p < x[0].values.size(); ++p)
        out.push_back(std::hypot(x[0].values[p], y[0].values[p]));
    return out;
}

// On the picture: "CI.5 ALAT" and "CI.5 ALON" drawn over the map cross the
// map's own circles of latitude and meridians where the map puts them; and
// the gradient of the latitude and of the longitude comes out as the
// sphere's.
TEST_P(GridKind, ContoursAndGradientsFollowTheMap) {
    const Kind& k = GetParam();
    const std::string source = k.source;
    if (source.rfind("made:", 0) != 0)
        NIMBO_REQUIRE_SHARED_DATA(source.substr(0, source.find('/')));
    ASSERT_NO_FATAL_FAILURE(start(k));
    const fs::path file = data_file(k);
    ASSERT_FALSE(file.empty());
    MSCBLK.auto_file = C44(file.filename().string());
    ASSERT_EQ(nimbo::testing::command_line("OPEN"), kNoFailure) << OPNSTA.message.trimmed();
    // The surface at hour 0, where every file has its map fields.

    // The positions of the drawn points and their box.
    const auto dumped = [&](const char* line) {
        EXPECT_EQ(nimbo::testing::command_line(line), kNoFailure) << line;
        close_grid_dump();
        const fs::path out = folder_.path() / "GRIDS.OUT";
        auto grids = nimbo::testing::dumped_grids(out);
        fs::remove(out);
        return grids;
    };
    const auto lat = dumped("DUMP ALAT"), lon = dumped("DUMP ALON");
    ASSERT_EQ(lat.size(), 1u);
    ASSERT_EQ(lon.size(), 1u);
    ASSERT_EQ(lon[0].values.size(), lat[0].values.size());
    Box box;
    for (std::size_t p = 0; p < lat[0].values.size(); ++p) {
        box.south = std::min<float>(box.south, lat[0].values[p]);
        box.north = std::max<float>(box.north, lat[0].values[p]);
        box.low = std::min<float>(box.low, lon[0].values[p]);
        box.high = std::max<float>(box.high, lon[0].values[p]);
    }

    constexpr int32_t kRed = 0x0000FF;
    CLRSTA.palette[0] = kRed;
    for (const bool latitudes : {true, false}) {
        SCOPED_TRACE(latitudes ? "ALAT" : "ALON");
        // An interval of at most 18 contours over the range, which the plot
        // keeps as asked.
        const float range = latitudes ? box.north - box.south : box.high - box.low;
        const std::pair<float, const char*> intervals[] = {
            {0.5f, "CI.5"}, {1, "CIN1"}, {2, "CIN2"}, {5, "CIN5"}, {10, "CI10"}, {20, "CI20"}};
        auto chosen = intervals[5];
        for (auto c = std::rbegin(intervals); c != std::rend(intervals); ++c)
            if (c->first * 18 >= range) chosen = *c;
        const float interval = chosen.first;
        runlog::clear_captured();
        const std::string line = std::string(chosen.second) + (latitudes ? " ALAT" : " ALON");
        ASSERT_EQ(nimbo::testing::command_line(line.c_str()), kNoFailure);
        EXPECT_TRUE(runlog::captured_contains("MN/MX/CINT=")) << line;
        const OnTheMap m = contours_on_the_map(latitudes, box, kRed, interval);
        ASSERT_GT(m.on_total, 50);
        // (The contours' labels leave gaps.)
        EXPECT_GT(m.on, 0.8 * m.on_total) << m.on << " of " << m.on_total;
        if (m.off_total > 50) {
            EXPECT_LT(m.off, 0.1 * m.off_total) << m.off << " of " << m.off_total;
        }
    }

    // The gradient ("GRAD", whose components "DSDX" and "DSDY" dump): a
    // degree of latitude is 111.2 km everywhere, one of longitude that times
    // the cosine of the latitude.
    const std::vector<double> dlat = sizes(dumped("DUMP DSDX ALAT"), dumped("DUMP DSDY ALAT"));
    const std::vector<double> dlon = sizes(dumped("DUMP DSDX ALON"), dumped("DUMP DSDY ALON"));
    ASSERT_EQ(dlat.size(), lat[0].values.size());
    ASSERT_EQ(dlon.size(), lat[0].values.size());
    const double degree = 1 / (kEarth * kRad); // of latitude, per metre
    const int nx = lat[0].nx, ny = lat[0].ny;
    // Near the date line the longitudes jump by a circle.
    const auto near_date_line = [&](int i, int j) {
        for (int dj = -1; dj <= 1; ++dj)
            for (int di = -1; di <= 1; ++di) {
                const int a = std::clamp(i + di, 0, nx - 1), b = std::clamp(j + dj, 0, ny - 1);
                if (std::fabs(lon[0].values[static_cast<std::size_t>(b * nx + a)]) > 175)
                    return true;
            }
        return false;
    };
    // Centred differences, away from the poles: the window's edges take
    // one-sided ones, good to a few per cent on the coarsest grids.
    // The converters' positions come from the navigation of the grid's
    // description (within 0.01 degree of their source's): on the 0.012
    // degree Mercator grid that leaves about one per cent more.
    const double kGradient = source == "grib2/pygrib/dspr.temp.bin" ? 0.015 : 0.01;
    int checked = 0;
    for (std::size_t p = 0; p < dlat.size(); ++p) {
        const double phi = lat[0].values[p], west = lon[0].values[p];
        const int i = static_cast<int>(p) % nx, j = static_cast<int>(p) / nx;
        if (i == 0 || j == 0 || i == nx - 1 || j == ny - 1) continue;
        if (std::fabs(phi) > 75 || near_date_line(i, j)) continue;
        ASSERT_NEAR(dlat[p] / degree, 1, kGradient)
            << "point " << p << " at " << phi << " " << west;
        ASSERT_NEAR(dlon[p] * std::cos(phi * kRad) / degree, 1, kGradient)
            << "point " << p << " at " << phi << " " << west;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridKind, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
