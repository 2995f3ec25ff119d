#include "gribgrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>

#include <eccodes.h>

#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"

namespace nimbo::converters {

namespace {

int32_t milli(double degrees) {
    return static_cast<int32_t>(std::lround(degrees * 1000.0));
}
int32_t micro(double degrees) {
    return static_cast<int32_t>(std::lround(degrees * 1.0e6));
}

// A grid length for the description's word 97: millimetres where whole
// metres would cut it, else 0 (the word is then left as older files have
// it).
int32_t fine_length(double metres) {
    const double mm = std::round(metres * 1000.0);
    if (!(std::fabs(mm) < 2.0e9) || mm == 1000.0 * std::round(metres)) return 0;
    return static_cast<int32_t>(mm);
}

double east_lon(double lon) {
    if (lon > -180 && lon <= 180) return lon;
    lon = std::fmod(lon, 360.0);
    if (lon > 180) lon -= 360;
    if (lon <= -180) lon += 360;
    return lon;
}

// Polar stereographic navigation works with the true latitude of 60 degrees.
constexpr double kPolarTrueLat = 60.0;

} // namespace

void unwrap_longitudes(GribGrid& g) {
    unwrap_rows(g.lon, g.nx);
}

namespace {

// ecCodes' positions of a grid's points in its message's order, each row
// in one direction (ecCodes keeps one for every row): `each` is handed
// every position with the stored column and row it belongs to, the grid
// having columns x rows points; false where ecCodes cannot give them all.
template <class Each>
bool walk_positions(const GribKeys& h, const PointOrder& o, std::size_t columns, std::size_t rows,
                    Each each) {
    codes_handle* handle = h.handle();
    if (!handle) return false;
    int err = 0;
    codes_iterator* it = codes_grib_iterator_new(handle, 0, &err);
    const std::size_t n = columns * rows;
    std::size_t got = 0, si = 0, sj = 0;
    double lat = 0, lon = 0, value = 0;
    while (it && got < n && codes_grib_iterator_next(it, &lat, &lon, &value)) {
        each(o.ineg ? columns - 1 - si : si, o.jpos ? sj : rows - 1 - sj, lat, lon);
        ++got;
        if (o.jcons ? ++sj == rows : ++si == columns) {
            (o.jcons ? sj : si) = 0;
            ++(o.jcons ? si : sj);
        }
    }
    if (it) codes_grib_iterator_delete(it);
    return err == 0 && got == n;
}

// A copy of the grid of `h` without its values that holds every s-th
// column and t-th row of it from the first point (s divides ni - 1 and t
// nj - 1, so that the last point stays where it was): a copy of the
// message, the counts and steps changed, constant values. Null where it
// cannot be made.
codes_handle* strided_copy(const GribKeys& h, const std::string& type, long ni, long nj, long s,
                           long t) {
    // A copy of the message itself: ecCodes reads it with the definitions it
    // has loaded for the message already, where a sample of its own makes it
    // load those of the sample's tables first (several times the cost of
    // the copy, on a file of one field).
    codes_handle* c = h.handle() ? codes_handle_clone(h.handle()) : nullptr;
    if (!c) return nullptr;
    int err = 0;
    const long columns = (ni - 1) / s + 1, rows = (nj - 1) / t + 1;
    err = codes_set_long(c, "Ni", columns) | codes_set_long(c, "Nj", rows);
    // A step times the stride, where the message gives one (the last point
    // is the same, and a grid without steps takes them from it).
    const auto widen = [&](const char* key, long by) {
        long step = 0;
        if (h.is_missing(key, &err) || h.get_long(key, &step) != 0) return 0;
        return codes_set_long(c, key, step * by);
    };
    if (type == "regular_ll") {
        err |= widen("iDirectionIncrement", s) | widen("jDirectionIncrement", t);
    } else {
        err |= widen("Dx", s) | widen("Dy", t);
    }
    const std::vector<double> values(static_cast<std::size_t>(columns * rows), 0.0);
    err |= codes_set_double_array(c, "values", values.data(), values.size());
    if (err != 0) {
        codes_handle_delete(c);
        return nullptr;
    }
    return c;
}

bool valid_positions(std::span<const float> lat, std::span<const float> lon) {
    for (std::size_t k = 0; k < lat.size(); ++k)
        if (!std::isfinite(lat[k]) || !std::isfinite(lon[k]) || std::fabs(lat[k]) > 90)
            return false;
    return true;
}

// A grid's rows evenly from its first latitude to its last, where its
// increment is their step cut to its word (even_rows).
void spread_rows(const GribGrid& g, RegularRows& r) {
    if (!g.even_rows || r.lat.size() < 2) return;
    const double first = r.lat.front(), last = r.lat.back();
    const auto steps = static_cast<double>(r.lat.size() - 1);
    for (std::size_t j = 1; j + 1 < r.lat.size(); ++j)
        r.lat[j] = first + (last - first) * static_cast<double>(j) / steps;
}

// The rows of a latitude/longitude grid as its words give them: ecCodes
// steps them from the first latitude by the increment and puts the last at
// the header's last latitude, which is no grid where the two disagree by
// more than a hundredth of a row. Where the increment is the corners' step
// cut to the precision of its word (ECMWF's twelfth of a degree as 0.083
// in GRIB1) the rows run evenly from corner to corner; else where the
// points lie cannot be told, and the words that disagree are named.
std::string latlon_row_fault(const GribKeys& h, GribGrid& g) {
    int err = 0;
    double lat1 = 0, lat2 = 0, jdir = 0;
    long word = 0;
    if (h.is_missing("jDirectionIncrement", &err) || err != 0 ||
        h.get_double("latitudeOfFirstGridPointInDegrees", &lat1) != 0 ||
        h.get_double("latitudeOfLastGridPointInDegrees", &lat2) != 0 ||
        h.get_double("jDirectionIncrementInDegrees", &jdir) != 0 ||
        h.get_long("jDirectionIncrement", &word) != 0 || word <= 0 || !(jdir > 0))
        return {};
    const double steps = static_cast<double>(g.ny - 1);
    const double stepped = lat1 + (g.order.jpos ? jdir : -jdir) * steps;
    if (std::fabs(stepped - lat2) <= 0.01 * jdir) return {};
    const double corners = std::fabs(lat2 - lat1) / steps;
    const double unit = jdir / static_cast<double>(word); // of the increment's word
    if (!g.order.jcons && !g.order.alternate && (lat2 > lat1) == g.order.jpos &&
        std::fabs(jdir - corners) <= 0.5 * unit + 1e-9) {
        g.even_rows = true;
        g.note = "its latitude increment " + degrees(jdir) + " is the " + degrees(corners) +
                 " degrees between its rows cut to the precision of its word: the rows are "
                 "placed evenly from its first latitude to its last";
        return {};
    }
    return "its rows cannot be placed: its latitude increment (jDirectionIncrement) " +
           degrees(jdir) + " disagrees with its " + std::to_string(g.ny) + " rows (Nj) from " +
           degrees(lat1) + " (latitudeOfFirstGridPoint) to " + degrees(lat2) +
           " (latitudeOfLastGridPoint), " + degrees(corners) + " degrees apart";
}

// The rows of a Gaussian grid as its words give them: ecCodes places them
// at the latitudes of its number N from the first (and ends, or loops
// without end, where the first latitude is no row of N, such as the pole).
// N must have room for the rows (Nj at most 2N), be no finer than any
// centre's, and step the rows as the corners do: the rows of N lie 90/N
// apart or a little less (at least seven eighths of it, the two rows of N
// 1 excepted), which is checked before a latitude of N is worked out
// (which costs N squared), within the precision of the latitudes' words.
// Then the first latitude must be a row of N, the rows must not run past
// the pole, and the last must be the header's last latitude: all before
// ecCodes is asked for a position.
std::string gaussian_row_fault(const GribKeys& h, GribGrid& g) {
    const long n = get_long(h, "N", 0);
    double lat1 = 0, lat2 = 0;
    if (h.get_double("latitudeOfFirstGridPointInDegrees", &lat1) != 0 ||
        h.get_double("latitudeOfLastGridPointInDegrees", &lat2) != 0 || !(std::fabs(lat1) <= 90) ||
        !(std::fabs(lat2) <= 90))
        return "its first or last latitude cannot be read";
    const std::string words = " (N) for its " + std::to_string(g.ny) + " rows (Nj) from " +
                              degrees(lat1) + " (latitudeOfFirstGridPoint) to " + degrees(lat2) +
                              " (latitudeOfLastGridPoint)";
    const std::string refused = "its rows cannot be placed: a Gaussian grid of N ";
    if (n < 1 || n > kFinestGaussian)
        return refused + std::to_string(n) + words +
               (n > kFinestGaussian ? ", finer than any centre's (N 8000 at most)" : "");
    if (g.ny > 2 * n)
        return refused + std::to_string(n) + words + ", more rows than the " +
               std::to_string(2 * n) + " of N";
    const double steps = static_cast<double>(g.ny - 1);
    const double apart = 90.0 / static_cast<double>(n);
    const double span = std::fabs(lat2 - lat1);
    constexpr double kWords = 2e-3; // the two latitudes' words, GRIB1's in thousandths
    if (span > steps * apart * (1 + 1e-4) + kWords ||
        span < steps * apart * (n == 1 ? 0.78 : 0.87) - kWords)
        return refused + std::to_string(n) + words + ", rows " + degrees(span / steps) +
               " degrees apart where those of N " + std::to_string(n) + " lie " + degrees(apart) +
               " apart or a little less";
    RegularRows r;
    std::string why;
    if (!gaussian_rows(h, g.order, lat1, r, &why))
        return refused + std::to_string(n) + words + ": " + why;
    if (std::fabs(r.lat.back() - lat2) > 1e-3)
        return "its rows cannot be placed: the latitudes of N " + std::to_string(n) + words +
               " end at " + degrees(r.lat.back());
    return {};
}

// The rows and columns of a Mercator grid as its words give them: stepped
// from the first point by Dj and Di, they must reach its last latitude and
// longitude within a row or column and a fiftieth of them (NCEP's wave
// model grid ends half a row short of its header's last latitude, the
// NDFD's Puerto Rico grid three of its 224 rows short; a Dj doubled
// reaches twice as far); and ecCodes steps the rows by Di as well, which
// must then be Dj within a thousandth of a row over the grid, or its rows
// are not the header's. Judged on a sphere only.
std::string mercator_row_fault(const GribKeys& h, GribGrid& g) {
    MercatorSpan s;
    if (!mercator_span(h, g.order, s)) return {};
    const auto metres = [](double m) {
        char t[40];
        std::snprintf(t, sizeof t, "%.0f m", m);
        return std::string(t);
    };
    const auto reaches = [](double steps, double count) {
        return std::fabs(steps - count) <= 1 + 0.02 * count;
    };
    const auto first_last = [&](const char* what, double a, double b) {
        return std::string(" from ") + degrees(a) + " (" + what + "OfFirstGridPoint) to " +
               degrees(b) + " (" + what + "OfLastGridPoint)";
    };
    const double nx = g.nx - 1, ny = g.ny - 1;
    const double lat1 = get_double(h, "latitudeOfFirstGridPointInDegrees"),
                 lat2 = get_double(h, "latitudeOfLastGridPointInDegrees");
    if (!(s.di > 0) || !(s.dj > 0) || !reaches(s.x / s.di, nx))
        return "its columns cannot be placed: its column increment (Di) " + metres(s.di) +
               " disagrees with its " + std::to_string(g.nx) + " columns (Ni)" +
               first_last("longitude", get_double(h, "longitudeOfFirstGridPointInDegrees"),
                          get_double(h, "longitudeOfLastGridPointInDegrees")) +
               ", " + metres(s.x / nx) + " apart on the projection";
    const std::string rows = "its " + std::to_string(g.ny) + " rows (Nj)" +
                             first_last("latitude", lat1, lat2) + ", " + metres(s.y / ny) +
                             " apart on the projection";
    if (!reaches(s.y / s.dj, ny))
        return "its rows cannot be placed: its row increment (Dj) " + metres(s.dj) +
               " disagrees with " + rows;
    if (!(std::fabs(s.di - s.dj) * ny <= 1e-3 * s.dj))
        return "its rows cannot be placed: ecCodes steps them by its column increment (Di) " +
               metres(s.di) + ", not by its row increment (Dj) " + metres(s.dj) + " that fits " +
               rows;
    return {};
}

// Why the words of a message's grid contradict each other: a count of
// points that is not Ni x Nj, or rows that the words place apart.
std::string header_fault(const GribKeys& h, const std::string& type, GribGrid& g) {
    const long points = get_long(h, "numberOfDataPoints", -1);
    if (points != static_cast<long>(g.nx) * g.ny)
        return "its " + std::to_string(g.nx) + " x " + std::to_string(g.ny) +
               " points (Ni x Nj) are not its " + std::to_string(points) +
               " points (numberOfDataPoints)";
    if (type == "regular_ll") return latlon_row_fault(h, g);
    if (type == "regular_gg") return gaussian_row_fault(h, g);
    if (type == "mercator") return mercator_row_fault(h, g);
    return {};
}

// Every point's position of the grid of `h`, ecCodes', into g.lat and
// g.lon, each also handed to `also` with its stored column and row: of a
// grid whose rows and columns regular_rows gives, one latitude a row and
// one longitude a column, each made a float once. False where ecCodes
// cannot give them all.
template <class Also> bool all_points(const GribKeys& h, GribGrid& g, Also also) {
    const auto nx = static_cast<std::size_t>(g.nx), ny = static_cast<std::size_t>(g.ny);
    g.lat.resize(nx * ny);
    g.lon.resize(nx * ny);
    bool ok = true;
    RegularRows rows;
    if (regular_rows(h, get_string(h, "gridType"), g.order, rows)) {
        spread_rows(g, rows);
        std::vector<float> row(nx);
        for (std::size_t si = 0; si < nx; ++si)
            row[g.order.ineg ? nx - 1 - si : si] = static_cast<float>(east_lon(rows.lon[si]));
        for (std::size_t sj = 0; sj < ny; ++sj) {
            const std::size_t j = g.order.jpos ? sj : ny - 1 - sj;
            const auto at = static_cast<std::ptrdiff_t>(j * nx);
            std::fill_n(g.lat.begin() + at, nx, static_cast<float>(rows.lat[sj]));
            std::copy(row.begin(), row.end(), g.lon.begin() + at);
            for (std::size_t si = 0; si < nx; ++si)
                also(g.order.ineg ? nx - 1 - si : si, j, rows.lat[sj], rows.lon[si]);
        }
    } else {
        ok = walk_positions(h, g.order, nx, ny,
                            [&](std::size_t i, std::size_t j, double lat, double lon) {
                                g.lat[j * nx + i] = static_cast<float>(lat);
                                g.lon[j * nx + i] = static_cast<float>(east_lon(lon));
                                also(i, j, lat, lon);
                            });
    }
    unwrap_longitudes(g);
    return ok;
}

// The positions of a lattice's first and last columns in full precision
// (rows from the south), for the grid's corners and its last row.
struct LatticeEdges {
    std::vector<double> lat, lon; // row r: 2r the first column, 2r + 1 the last
    std::size_t at(std::size_t i, std::size_t j) const { return 2 * j + (i == 0 ? 0 : 1); }
};

// ecCodes' positions at every s-th column and t-th row of the grid of
// `h` (rows from the south) into g.lattice_lat and g.lattice_lon, those of
// its first and last columns in full precision into `edges`; where the
// whole grid is walked for them, those of every point into g.lat and
// g.lon as well. False where ecCodes cannot give them.
bool lattice_positions(const GribKeys& h, const std::string& type, GribGrid& g,
                       LatticeEdges& edges) {
    const NavigationLattice& l = g.lattice;
    const auto columns = static_cast<std::size_t>(l.columns);
    const auto rows = static_cast<std::size_t>(l.rows);
    g.lattice_lat.resize(columns * rows);
    g.lattice_lon.resize(columns * rows);
    edges.lat.resize(2 * rows);
    edges.lon.resize(2 * rows);
    const auto keep = [&](std::size_t i, std::size_t j, double la, double lo) {
        lo = east_lon(lo);
        g.lattice_lat[j * columns + i] = static_cast<float>(la);
        g.lattice_lon[j * columns + i] = static_cast<float>(lo);
        if (i == 0 || i + 1 == columns) {
            edges.lat[edges.at(i, j)] = la;
            edges.lon[edges.at(i, j)] = lo;
        }
    };
    // A latitude/longitude, Gaussian or Mercator grid's positions at the
    // lattice's points come from its rows and columns, those of the grid
    // itself.
    RegularRows regular;
    if (regular_rows(h, type, g.order, regular)) {
        spread_rows(g, regular);
        const auto s = static_cast<std::size_t>(l.s), t = static_cast<std::size_t>(l.t);
        const auto nx = static_cast<std::size_t>(g.nx), ny = static_cast<std::size_t>(g.ny);
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t sj = g.order.jpos ? r * t : ny - 1 - r * t;
            for (std::size_t c = 0; c < columns; ++c) {
                const std::size_t si = g.order.ineg ? nx - 1 - c * s : c * s;
                keep(c, r, regular.lat[sj], regular.lon[si]);
            }
        }
        return true;
    }
    // A Gaussian grid's rows are not evenly spaced, and a Mercator grid's
    // positions are stepped here: they are taken whole.
    if ((l.s > 1 || l.t > 1) && type != "regular_gg" && type != "mercator") {
        codes_handle* c = strided_copy(h, type, g.nx, g.ny, l.s, l.t);
        const bool ok = c && walk_positions(c, g.order, columns, rows, keep);
        if (c) codes_handle_delete(c);
        if (ok) return true;
    }
    // A lattice of every point is the grid's positions themselves
    // (grid_points takes them from it).
    if (l.s == 1 && l.t == 1) return walk_positions(h, g.order, columns, rows, keep);
    const auto s = static_cast<std::size_t>(l.s), t = static_cast<std::size_t>(l.t);
    return all_points(h, g, [&](std::size_t i, std::size_t j, double la, double lo) {
        if (i % s == 0 && j % t == 0) keep(i / s, j / t, la, lo);
    });
}

// The longitude step of a latitude/longitude or Gaussian grid where ecCodes
// places its columns: evenly between the first and the last (its bottom
// row of the lattice, each row unwrapped). A header's increment that is
// not that step (beyond the precision of its word, or of thousandths of a
// degree) and would misplace the last column by half a column or more
// contradicts its corners, as rows that disagree with theirs do: where the
// points lie cannot be told (a scanning direction set against the corners
// squeezes a whole globe into the increment's width), and the words are
// named.
std::optional<double> column_step(const GribKeys& h, GribGrid& g) {
    const auto right = static_cast<std::size_t>(g.lattice.columns) - 1;
    const double step = (static_cast<double>(g.lattice_lon[right]) - g.lattice_lon[0]) /
                        static_cast<double>(g.nx - 1);
    double header = 0;
    long word = 0;
    int err = 0;
    if (h.is_missing("iDirectionIncrement", &err) || err != 0) return step;
    // An increment that is the step cut to the precision of its word says
    // nothing else.
    const double cut = h.get_long("iDirectionIncrement", &word) == 0 && word > 0
                           ? 0.5 * get_double(h, "iDirectionIncrementInDegrees") / word
                           : 0.0;
    if (h.get_double("iDirectionIncrementInDegrees", &header) != 0 || !(header > 0) ||
        !(header < 360) || std::fabs(header - step) * (g.nx - 1) <= 0.01 * step ||
        std::fabs(header - step) <= cut + 1e-6)
        return step;
    // An increment written to thousandths (GRIB1's precision, kept in GRIB2
    // files made from GRIB1 ones), or one that places no column half a
    // column from where ecCodes puts it, is said and the corners are kept.
    if (std::fabs(header - step) <= 0.0005 + 1e-9 ||
        std::fabs(header - step) * (g.nx - 1) <= 0.5 * std::fabs(step)) {
        g.note += std::string(g.note.empty() ? "" : "; ") + "its longitude increment " +
                  degrees(header) + " is not the " + degrees(step) +
                  " degrees between its first and last columns, where ecCodes places them";
        return step;
    }
    g.error = "its columns cannot be placed: its longitude increment (iDirectionIncrement) " +
              degrees(header) + " disagrees with its " + std::to_string(g.nx) +
              " columns (Ni) from " + degrees(get_double(h, "longitudeOfFirstGridPointInDegrees")) +
              " (longitudeOfFirstGridPoint) to " +
              degrees(get_double(h, "longitudeOfLastGridPointInDegrees")) +
              " (longitudeOfLastGridPoint) " +
              (g.order.ineg ? "westward (iScansNegatively 1)" : "eastward (iScansNegatively 0)") +
              ", " + degrees(std::fabs(step)) + " degrees apart";
    g.damaged = true;
    return std::nullopt;
}

} // namespace

bool grid_points(const GribKeys& h, GribGrid& g) {
    const auto n = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny);
    if (g.lat.size() == n && g.lon.size() == n) return true;
    if (g.lattice.s == 1 && g.lattice.t == 1 && g.lattice_lat.size() == n &&
        g.lattice_lon.size() == n) {
        g.lat.assign(g.lattice_lat.begin(), g.lattice_lat.end());
        g.lon.assign(g.lattice_lon.begin(), g.lattice_lon.end());
        return true;
    }
    if (all_points(h, g, [](std::size_t, std::size_t, double, double) {}) &&
        valid_positions(g.lat, g.lon))
        return true;
    g.lat.clear();
    g.lon.clear();
    return false;
}

std::string grid_kind_refusal(codes_handle* h) {
    return grid_kind_refusal(get_string(h, "gridType"));
}

std::string grid_kind_refusal(const std::string& type) {
    if (type == "regular_ll" || type == "regular_gg" || type == "mercator" || type == "lambert" ||
        type == "polar_stereographic")
        return {};
    if (type == "sh" || type.starts_with("rotated_sh") || type.starts_with("stretched_sh"))
        return "SPHERICAL HARMONICS: NOT A GRID OF POINTS";
    if (type.starts_with("reduced_gg") || type.starts_with("reduced_rotated_gg") ||
        type.starts_with("reduced_stretched"))
        return "REDUCED GAUSSIAN GRID: ITS ROWS HOLD UNEQUAL NUMBERS OF POINTS, NOT A "
               "REGULAR GRID";
    if (type.starts_with("reduced_ll"))
        return "REDUCED LATITUDE/LONGITUDE GRID: ITS ROWS HOLD UNEQUAL NUMBERS OF POINTS, NOT "
               "A REGULAR GRID";
    // NCEP's staggered grid 32769 is a rotated latitude/longitude grid too.
    if (type == "rotated_ll" || type == "stretched_rotated_ll" || type == "ncep_32769")
        return "ROTATED LATITUDE/LONGITUDE GRID: ITS POLE IS MOVED OFF THE EARTH'S, WHICH THE "
               "NAVIGATION CANNOT CARRY";
    return "grid type " + (type.empty() ? std::string("unknown") : type) +
           " cannot be carried by the navigation";
}

GribGrid describe_grid(const GribKeys& h) {
    GribGrid g;
    const long ni = get_long(h, "Ni", -1), nj = get_long(h, "Nj", -1);
    const std::string type = get_string(h, "gridType");
    if (std::string why = grid_kind_refusal(type); !why.empty()) {
        g.error = std::move(why);
        return g;
    }
    if (ni < 2 || nj < 2 || ni > 32767 || nj > 32767) {
        g.error = "grid of " + std::to_string(ni) + " x " + std::to_string(nj) +
                  " points cannot be stored";
        // No count of points at all: the words are damaged.
        g.damaged = ni < 1 || nj < 1;
        return g;
    }
    // Storage order: rows from the south, points from the west.
    g.nx = static_cast<int32_t>(ni);
    g.ny = static_cast<int32_t>(nj);
    g.order.ni = static_cast<std::size_t>(ni);
    g.order.nj = static_cast<std::size_t>(nj);
    g.order.ineg = get_long(h, "iScansNegatively") != 0;
    g.order.jpos = get_long(h, "jScansPositively") != 0;
    g.order.jcons = get_long(h, "jPointsAreConsecutive") != 0;
    g.order.alternate = get_long(h, "alternativeRowScanning") != 0;

    if (std::string why = header_fault(h, type, g); !why.empty()) {
        g.error = std::move(why);
        g.damaged = true;
        return g;
    }

    // ecCodes' positions at the lattice's points, in full precision for the
    // description's corners.
    g.lattice = navigation_lattice(g.nx, g.ny);
    LatticeEdges edges;
    // Positions that cannot be had for a grid of a kind the navigation
    // carries: its words are damaged in a way the checks above miss.
    if (!lattice_positions(h, type, g, edges)) {
        g.error = "the grid's coordinates cannot be computed";
        g.damaged = true;
        return g;
    }
    unwrap_rows(g.lattice_lon, g.lattice.columns);
    if (!valid_positions(g.lattice_lat, g.lattice_lon) ||
        (!g.lat.empty() && !valid_positions(g.lat, g.lon))) {
        g.error = "the grid's coordinates are not valid";
        g.damaged = true;
        return g;
    }
    struct Corner {
        double lat, lon;
    };
    const auto corner = [&](std::size_t i, std::size_t j) {
        const std::size_t k = edges.at(i, j);
        return Corner{edges.lat[k], edges.lon[k]};
    };
    const std::size_t right = static_cast<std::size_t>(g.lattice.columns) - 1;
    const std::size_t top = static_cast<std::size_t>(g.lattice.rows) - 1;
    const Corner corners[] = {corner(0, 0), corner(right, top), corner(0, top), corner(right, 0)};
    const double lat1 = corners[0].lat, lon1 = east_lon(corners[0].lon);
    const double lat2 = corners[1].lat, lon2 = east_lon(corners[1].lon);

    Kgds& k = g.kgds;
    k[kgds::kNx] = g.nx;
    k[kgds::kNy] = g.ny;
    k[kgds::kScanMode] = 64; // stored from the south-west, rows west to east
    const long number = get_long(h, "gridDefinition", 255);
    g.number = number > 0 && number < 255 ? static_cast<int32_t>(number) : 255;
    // Winds along the grid's axes: ecCodes names the flag on most grids, but
    // not on a GRIB2 polar stereographic one, whose flags byte says it all
    // the same (bit 5, 8, in both editions).
    long uv = get_long(h, "uvRelativeToGrid", -1);
    if (uv < 0) uv = get_long(h, "resolutionAndComponentFlags", 0) & 8;
    const bool uv_grid = uv != 0;
    const long shape = get_long(h, "shapeOfTheEarth", 6);
    const bool oblate = get_long(h, "editionNumber") == 2
                            ? (shape == 2 || shape == 4 || shape == 5 || shape == 7)
                            : get_long(h, "earthIsOblate", 0) != 0;
    if (type == "regular_ll") {
        // Latitude/longitude: word 4 the last row, word 7 the first row.
        g.letter = 'L';
        k[kgds::kProjection] = 0;
        k[kgds::kLat1] = milli(corners[2].lat);
        k[kgds::kLon1] = milli(lon1);
        k[kgds::kResolution] = 128;
        const auto latlon = kgds::view<kgds::latlon>(k);
        latlon[kgds::latlon::kLat2] = milli(lat1);
        latlon[kgds::latlon::kLon2] = milli(east_lon(corners[3].lon));
        latlon[kgds::latlon::kDlat] = milli(std::fabs(lat2 - lat1) / static_cast<double>(nj - 1));
        const std::optional<double> dlon = column_step(h, g);
        if (!dlon) return g;
        latlon[kgds::latlon::kDlon] = milli(*dlon);
    } else if (type == "regular_gg") {
        g.letter = 'G';
        k[kgds::kProjection] = 4;
        k[kgds::kLat1] = milli(lat1);
        k[kgds::kLon1] = milli(lon1);
        k[kgds::kResolution] = 128;
        const auto gaussian = kgds::view<kgds::gaussian>(k);
        gaussian[kgds::gaussian::kLat2] = milli(lat2);
        gaussian[kgds::gaussian::kLon2] = milli(lon2);
        const std::optional<double> dlon = column_step(h, g);
        if (!dlon) return g;
        gaussian[kgds::gaussian::kDlon] = milli(*dlon);
        gaussian[kgds::gaussian::kCircles] = static_cast<int32_t>(get_long(h, "N"));
    } else if (type == "mercator") {
        g.letter = 'M';
        k[kgds::kProjection] = 1;
        k[kgds::kLat1] = milli(lat1);
        k[kgds::kLon1] = milli(lon1);
        k[kgds::kResolution] = 128 | (uv_grid ? 8 : 0);
        const auto mercator = kgds::view<kgds::mercator>(k);
        mercator[kgds::mercator::kLat2] = milli(lat2);
        mercator[kgds::mercator::kLon2] = milli(lon2);
        mercator[kgds::mercator::kTrueLat] = milli(get_double(h, "LaDInDegrees"));
        // ecCodes steps the points from the first by the increments
        // (header_fault holds Di, Dj and the corners to each other).
        const double di = get_double(h, "DiInMetres"), dj = get_double(h, "DjInMetres");
        mercator[kgds::mercator::kDx] = static_cast<int32_t>(std::lround(di));
        mercator[kgds::mercator::kDy] = static_cast<int32_t>(std::lround(dj));
        k[kgds::kFineLength] = fine_length(dj);
        // The corners to millionths of a degree and the sphere's radius:
        // a fine grid's points placed within a thousandth of a grid length.
        mercator[kgds::mercator::kFineLat1] = micro(lat1);
        mercator[kgds::mercator::kFineLon1] = micro(lon1);
        mercator[kgds::mercator::kFineLon2] = micro(lon2);
        if (const double radius = get_double(h, "radius", 0);
            !oblate && radius >= 6.3e6 && radius <= 6.4e6)
            mercator[kgds::mercator::kRadius] = static_cast<int32_t>(std::lround(radius));
        g.closed_form_step = !oblate && std::fabs(di - dj) <= 1e-6 * dj;
    } else if (type == "lambert") {
        g.letter = 'C';
        k[kgds::kProjection] = 3;
        k[kgds::kLat1] = milli(lat1);
        k[kgds::kLon1] = milli(lon1);
        k[kgds::kResolution] = 128 | (uv_grid ? 8 : 0);
        const auto lambert = kgds::view<kgds::lambert>(k);
        lambert[kgds::lambert::kOrientation] = milli(east_lon(get_double(h, "LoVInDegrees")));
        lambert[kgds::lambert::kDx] =
            static_cast<int32_t>(std::lround(get_double(h, "DxInMetres")));
        lambert[kgds::lambert::kDy] =
            static_cast<int32_t>(std::lround(get_double(h, "DyInMetres")));
        lambert[kgds::lambert::kPole] =
            static_cast<int32_t>(get_long(h, "projectionCentreFlag")) & 128;
        k[kgds::kFineLength] = fine_length(get_double(h, "DxInMetres"));
        lambert[kgds::lambert::kLatin1] = milli(get_double(h, "Latin1InDegrees"));
        lambert[kgds::lambert::kLatin2] = milli(get_double(h, "Latin2InDegrees"));
        g.closed_form_step = !oblate &&
                             lambert[kgds::lambert::kLatin1] == lambert[kgds::lambert::kLatin2] &&
                             get_double(h, "DxInMetres") == get_double(h, "DyInMetres");
    } else { // polar stereographic
        const bool south = (get_long(h, "projectionCentreFlag") & 128) != 0;
        const double lad = get_double(h, "LaDInDegrees", south ? -kPolarTrueLat : kPolarTrueLat);
        if (std::fabs(std::fabs(lad) - kPolarTrueLat) > 1e-3) {
            g.error = "polar stereographic grid true at " + std::to_string(lad) +
                      " degrees cannot be carried by the navigation (true at 60)";
            return g;
        }
        g.letter = 'P';
        k[kgds::kProjection] = 5;
        k[kgds::kLat1] = milli(lat1);
        k[kgds::kLon1] = milli(lon1);
        k[kgds::kResolution] = 128 | (uv_grid ? 8 : 0) | (oblate ? 64 : 0);
        const auto polar = kgds::view<kgds::polar>(k);
        polar[kgds::polar::kOrientation] =
            milli(east_lon(get_double(h, "orientationOfTheGridInDegrees")));
        polar[kgds::polar::kDx] = static_cast<int32_t>(std::lround(get_double(h, "DxInMetres")));
        polar[kgds::polar::kDy] = static_cast<int32_t>(std::lround(get_double(h, "DyInMetres")));
        polar[kgds::polar::kPole] = south ? 128 : 0;
        k[kgds::kFineLength] = fine_length(get_double(h, "DxInMetres"));
        g.closed_form_step = !oblate && polar[kgds::polar::kDx] == polar[kgds::polar::kDy];
    }
    return g;
}

bool same_grid(const GribGrid& a, const GribGrid& b) {
    return a.nx == b.nx && a.ny == b.ny && a.kgds == b.kgds;
}

} // namespace nimbo::converters
