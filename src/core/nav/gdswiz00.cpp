// Latitude/longitude grids. Grid coordinates are offsets from the first
// point (gx = 0 is RLON1, gy = 0 is RLAT1). The reader/sign word WAFSFLG,
// set here for every call, selects the west-positive longitudes of the
// WAFS-style files (1 and 2).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "core/format/fortran_format.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/navmath.h"
#include "core/nav/records.h"
#include "kit/runlog.h"

namespace kgds = nimbo::kgds;

namespace {

using nimbo::nav::mod;

struct LatLonNav {
    int32_t wafs = 0;
    int32_t im = 0, jm = 0;
    float rlat1 = 0, rlat2 = 0, rlon1 = 0, rlon2 = 0, swlon = 0;
    float dlat = 0, dlon = 0;
    float fxmax = 0;
    // The columns close the circle of longitude (a global grid): every
    // longitude lies on the grid, none is taken as west of its first.
    bool round = false;
    // The first point and the steps in double, for the grid-to-earth
    // conversion: the latitudes of the rows the description names (the
    // equator of a global grid among them) come out exact, and longitudes
    // keep their digits beside the circles added to them.
    double lat0 = 0, lon0 = 0, step_lat = 0, step_lon = 0;
};

// The increment in degrees. A description holds it cut to thousandths of
// a degree; where the first and last points (span thousandths over n
// points) agree with it to that precision, the corners give it exactly, so
// that a fine grid does not drift a row per thousand from its last point.
float refined_step(int32_t step, int64_t span, int32_t n) {
    const float stored = static_cast<float>(step) * 0.001f;
    if (n < 2) return stored;
    const double exact = std::fabs(static_cast<double>(span)) / (n - 1) * 0.001;
    return std::fabs(exact - std::fabs(stored)) <= 0.0011 && exact > 0
               ? static_cast<float>(stored < 0 ? -exact : exact)
               : stored;
}

// A step of latlon_steps in double: the corners' own quotient (span
// thousandths over n points) where the float step is that quotient
// rounded, else the stored word's thousandths.
double exact_step(float step, int32_t word, int64_t span, int32_t n) {
    if (n >= 2) {
        const double corners = std::fabs(static_cast<double>(span)) / (n - 1.0) / 1000.0;
        const double signed_corners = step < 0 ? -corners : corners;
        if (static_cast<float>(signed_corners) == step) return signed_corners;
    }
    return static_cast<float>(word) * 0.001f == step ? word / 1000.0 : static_cast<double>(step);
}

int32_t reader_word(const nimbo::Kgds& kgds) {
    const int32_t w = kgds[kgds::kSubKind];
    const bool ecm = nimbo::GRDHDR.IMODEL.view().substr(0, 3) == "ECM";
    if ((w != 1 && w != 2) || ecm || (kgds[kgds::kNx] == 144 && kgds[kgds::kLon1] == 0)) return 0;
    return w;
}

LatLonNav settings(const nimbo::Kgds& kgds) {
    const auto latlon = kgds::view<kgds::latlon>(kgds);
    LatLonNav s;
    s.wafs = reader_word(kgds);
    s.im = kgds[kgds::kNx];
    s.jm = kgds[kgds::kNy];
    s.rlat1 = latlon[kgds::latlon::kLat2] * 0.001f;
    s.rlat2 = kgds[kgds::kLat1] * 0.001f;
    s.rlon1 = kgds[kgds::kLon1] * 0.001f;
    s.rlon2 = latlon[kgds::latlon::kLon2] * 0.001f;
    if (s.wafs == 1) s.swlon = -s.rlon2;
    if (s.wafs == 2) {
        s.rlat1 = kgds[kgds::kLat1] * 0.001f;
        s.rlat2 = latlon[kgds::latlon::kLat2] * 0.001f;
        s.rlon1 = kgds[kgds::kLon1] * -0.001f;
        s.swlon = s.rlon1;
    }
    s.lat0 = (s.wafs == 2 ? kgds[kgds::kLat1] : latlon[kgds::latlon::kLat2]) / 1000.0;
    s.lon0 = (s.wafs == 2 ? -kgds[kgds::kLon1] : kgds[kgds::kLon1]) / 1000.0;
    if (s.wafs == 0) {
        nimbo::latlon_steps(kgds, s.dlat, s.dlon);
        const int64_t west = kgds[kgds::kLon1], east = latlon[kgds::latlon::kLon2],
                      south = latlon[kgds::latlon::kLat2], north = kgds[kgds::kLat1];
        s.step_lat = exact_step(s.dlat, latlon[kgds::latlon::kDlat], north - south, s.jm);
        s.step_lon =
            exact_step(s.dlon, latlon[kgds::latlon::kDlon], (east - west + 360000) % 360000, s.im);
    } else {
        s.dlat = latlon[kgds::latlon::kDlat] * 0.001f;
        s.dlon = latlon[kgds::latlon::kDlon] * 0.001f;
        s.step_lat = latlon[kgds::latlon::kDlat] / 1000.0;
        s.step_lon = latlon[kgds::latlon::kDlon] / 1000.0;
    }
    s.fxmax = mod(s.rlon1 + 3599 - s.rlon1 - s.dlon, 360.0f) / s.dlon + 1;
    s.round = s.dlon > 0 && s.im >= std::lround(360.0 / s.dlon);
    return s;
}

// The settings of a description, remembered for the last one met: maps and
// outlines navigate one point at a time through the same description. Its
// key is what the settings read: the words below and the model's name
// (which selects the reader's sign word).
const LatLonNav& settings_of(const nimbo::Kgds& kgds) {
    using Key = std::array<int32_t, 10>;
    struct Last {
        Key key{};
        std::string model;
        LatLonNav settings;
        bool set = false;
    };
    // Kept under the inputs it was made from: needs no reset.
    thread_local Last last;
    const auto latlon = kgds::view<kgds::latlon>(kgds);
    const Key key{kgds[kgds::kNx],
                  kgds[kgds::kNy],
                  kgds[kgds::kLat1],
                  kgds[kgds::kLon1],
                  kgds[kgds::kResolution],
                  latlon[kgds::latlon::kLat2],
                  latlon[kgds::latlon::kLon2],
                  latlon[kgds::latlon::kDlat],
                  latlon[kgds::latlon::kDlon],
                  kgds[kgds::kSubKind]};
    const std::string_view model = nimbo::GRDHDR.IMODEL.view().substr(0, 3);
    if (!last.set || last.key != key || last.model != model) {
        last.settings = settings(kgds);
        last.key = key;
        last.model = model;
        last.set = true;
    }
    return last.settings;
}

void debug_line(const char* label, const nimbo::ListLine& values) {
    nimbo::runlog::line(label);
    nimbo::runlog::line(values.str());
}

void debug_settings(const nimbo::Kgds& kgds, const LatLonNav& s, float lat0, float lon0) {
    using nimbo::ListLine;
    debug_line("GDSWIZ00: LAT/LON IN 1 = ", ListLine() << lat0 << lon0);
    ListLine words;
    for (int32_t w : kgds)
        words << w;
    debug_line("GDSWIZ00 KGDS = ", words);
    debug_line("GDSWIZ00: ***** WAFSFLG,CTCALC,CRSTIMPLT = ",
               ListLine() << s.wafs << nimbo::MSCBLK.CTCALC << nimbo::MODBLK.display_kind);
    debug_line("GDSWIZ00: ***** CRS/TIM ACTVFLG = ",
               ListLine() << nimbo::MODBLK.xsect << nimbo::MODBLK.tsect);
    debug_line("GDSWIZ00: RGLATDIST,RGLONDIST = ", ListLine() << s.dlat << s.dlon);
    debug_line("GDSWIZ00: FILEVERSION,RGLATDIST = ",
               ListLine() << static_cast<int>(nimbo::NAVBLK.version) << s.dlat);
    debug_line("IPROJ,ISCAN,JSCAN,NSCAN = ", ListLine() << kgds[kgds::kProjection] << 0 << 0 << 0);
    debug_line("H,HI,HJ  = ", ListLine() << 1.0f << 1.0f << 1.0f);
    debug_line("GDSWIZ00: IM,JM      = ", ListLine() << s.im << s.jm);
    debug_line("GDSWIZ00: RLAT1/2,DLAT = ", ListLine() << s.rlat1 << s.rlat2 << s.dlat);
    debug_line("GDSWIZ00: RLON1/2,DLON = ", ListLine() << s.rlon1 << s.rlon2 << s.dlon);
    debug_line("GDSWIZ00: ALONG,SWLON  = ", ListLine() << lon0 << s.swlon);
    debug_line("GDSWIZ00: FLAT/FLONADJ = ", ListLine() << s.rlat1 << s.rlon1);
    const float xmesh = nimbo::SUBWIN.ISBSKP * nimbo::NAVBLK.GMESHL / 111.1111f;
    debug_line("GDSWIZ00: XMESH/XXMESH = ", ListLine() << xmesh << nimbo::NAVBLK.GMESHL);
    debug_line("GDSWIZ00: FXMAX,FLONADJ = ", ListLine() << s.fxmax << s.rlon1);
    debug_line("GDSWIZ00: ***** CTCALC,WAFSFLG,ISBSKP = ",
               ListLine() << nimbo::MSCBLK.CTCALC << s.wafs << nimbo::SUBWIN.ISBSKP);
}

// Earth to grid for one point; lon may be rewritten.
void to_grid(const LatLonNav& s, float& lon, float lat, float& x, float& y, bool debug) {
    using nimbo::MSCBLK;
    using nimbo::SUBWIN;
    if (s.wafs != 0) lon = -lon;
    if (s.wafs != 0 && s.swlon > 30 && s.swlon < 40 && lon > 30) lon -= 360;
    const float lam = lon, phi = lat;
    if (debug) debug_line("GDSWIZ00: LAT/LON IN = ", nimbo::ListLine() << phi << lam);
    const float skip = static_cast<float>(SUBWIN.ISBSKP);
    if (MSCBLK.CTCALC) {
        x = s.wafs != 0 ? (lam - s.rlon1) / (-s.dlon)
                        : (mod(lam + 3600 - s.rlon1, 360.0f) / s.dlon + 1) / skip;
        y = ((phi - s.rlat1) / s.dlat + 1) / skip;
    } else {
        // The offset from the first column, taken within one circle east of
        // it, so that points of the first column stay there. On a small
        // regional grid a point far east of it lies west of the grid; on a
        // global grid every point lies east of the first column.
        x = s.wafs != 0 ? (lam - s.rlon1) / (-s.dlon) : mod(lam + 3600 - s.rlon1, 360.0f) / s.dlon;
        y = (phi - s.rlat1 - s.dlat) / s.dlat + 1;
        if (s.wafs == 0 && !s.round && s.im < 100 && s.jm < 100 && x > s.fxmax / 1.5f) {
            if (debug) nimbo::runlog::line("GDSWIZ00: FMAX TEST");
            x -= 360.0f / s.dlon;
        }
    }
    if (debug) debug_line("GDSWIZ00: Y/X OUT = ", nimbo::ListLine() << y << x);
}

} // namespace

bool nimbo::latlon_grid_range(const Kgds& kgds, const nav::EarthBox& box, nav::GridRange& out) {
    if (kgds[kgds::kProjection] != 0 || KGDBLK.nav_debug || MSCBLK.CTCALC) return false;
    const auto [lat0, lat1, lon0, lon1] = box;
    if (!(lat0 <= lat1) || !(lon0 <= lon1)) return false;
    const LatLonNav& s = settings_of(kgds);
    if (s.wafs != 0 || !std::isfinite(s.dlon) || !std::isfinite(s.dlat) || s.dlon == 0 ||
        s.dlat == 0)
        return false;
    if (!s.round && s.im < 100 && s.jm < 100) return false;
    // The offsets east of the first column, within one circle: the points
    // take (360 - lon) + 3600 - RLON1 in single precision, each step
    // rounded by far less than a thousandth of a degree.
    constexpr double kSlack = 1e-3; // degrees
    double d0 = -static_cast<double>(lon1) + 3600 - s.rlon1 - kSlack;
    d0 -= 360 * std::floor(d0 / 360);
    const double d1 = d0 + (static_cast<double>(lon1) - lon0) + 2 * kSlack;
    if (d0 < 0 || d1 >= 360) return false;
    const double xa = d0 / s.dlon, xb = d1 / s.dlon;
    const auto row = [&](double lat) { return (lat - s.rlat1 - s.dlat) / s.dlat + 1; };
    const double ya = row(lat0 - kSlack), yb = row(lat1 + kSlack);
    if (!nav::widened_range(std::min(xa, xb), std::max(xa, xb), std::min(ya, yb), std::max(ya, yb),
                            out))
        return false;
    // As a conversion does.
    KGDBLK.WAFSFLG = s.wafs;
    return true;
}

void nimbo::latlon_steps(const Kgds& kgds, float& dlat, float& dlon) {
    // Spans in 64 bits: the words of a damaged description may lie near
    // the ends of their 32.
    const auto latlon = kgds::view<kgds::latlon>(kgds);
    dlat = refined_step(latlon[kgds::latlon::kDlat],
                        int64_t{kgds[kgds::kLat1]} - latlon[kgds::latlon::kLat2], kgds[kgds::kNy]);
    dlon =
        refined_step(latlon[kgds::latlon::kDlon],
                     (int64_t{latlon[kgds::latlon::kLon2]} - kgds[kgds::kLon1] + 360000) % 360000,
                     kgds[kgds::kNx]);
}

void GDSWIZ00(nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill, std::span<float> xpts,
              std::span<float> ypts, std::span<float> rlon, std::span<float> rlat, int32_t& nret,
              int32_t lrot, std::span<float> crot, std::span<float> srot) {
    using namespace nimbo;
    if (kgds[kgds::kProjection] != 0) {
        gdswiz_fill_unhandled(iopt, npts, fill, xpts, ypts, rlon, rlat);
        return;
    }
    const LatLonNav s = settings_of(kgds);
    KGDBLK.WAFSFLG = s.wafs;
    kgds[kgds::kScanMode] = 0;
    const int32_t n = nav::point_count(npts, xpts, ypts, rlon, rlat, lrot, crot, srot);
    const bool debug = KGDBLK.nav_debug;
    if (debug && n > 0) debug_settings(kgds, s, rlat[0], rlon[0]);
    if (iopt == 0 || iopt == 1) {
        for (int32_t k = 0; k < n; ++k) {
            const double dx = (s.wafs == 0 ? 1 : -1) * static_cast<double>(xpts[k]) * s.step_lon;
            double lon = std::fmod(s.lon0 + 3600 + dx, 360.0);
            if (lon > 180) lon -= 360;
            if (lon < -180) lon += 360;
            rlon[k] = static_cast<float>(lon);
            rlat[k] = static_cast<float>(
                std::clamp(s.lat0 + static_cast<double>(ypts[k]) * s.step_lat, -90.0, 90.0));
        }
        nret = n;
    } else if (iopt == -1) {
        for (int32_t k = 0; k < n; ++k)
            to_grid(s, rlon[k], rlat[k], xpts[k], ypts[k], debug);
        nret = n;
    } else {
        nret = 0;
        return;
    }
    nav::earth_relative(lrot, n, crot, srot);
}
