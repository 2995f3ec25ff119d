// Custom grids made current: from the parameters or a custom grid file, and
// the navigation of the current grid filled from its description.
#include "maps/custom_grid.h"

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/format/fortran_format.h"
#include "core/nav/kgds_words.h"
#include "core/state/settings.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"
#include "maps/navaids.h"
#include "maps/records.h"

namespace {

using namespace nimbo;

// Turns either a grid file or a centre, distance and tangent latitude into a custom grid
// description, and derives the navigation record from the current description. USERNAVSET picks
// the source: a file is read and checked before use_custom_grid_file takes it over, while
// parameters are checked and then passed to the calculator of their projection. Both roads end in
// the shared records KGDBLK and W3NAV, and a refusal comes before the new grid is stored in them.
// custom_grid_navigation reads KGDBLK.KGDS, not custom_KGDS, so a new grid has to be copied there
// before it is called.
constexpr const char* kRefused = "ERROR - CUSTOM GRID NOT USED: ";
// 100 description words, then the centre latitude, centre longitude and distance, one to a line.
constexpr int32_t kFileLines = 103;

std::string refused(const std::string& why) {
    return kRefused + why;
}

// Both callers test the code first, so the blank word for other codes does not reach
// custom_projection.
C4 projection_word(int32_t code) {
    return code == 0 ? C4("LTLN") : code == 3 ? C4("NLCC") : code == 5 ? C4("NPST") : C4();
}

// The first ten columns of a line as an integer (blanks around it allowed).
bool ten_column_integer(std::string_view line, int32_t& value) {
    // getline leaves the carriage return of a CR LF file on the line; on a line shorter than ten
    // columns it would end up in the number.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    bool ok = false;
    value = IStringToInteger(line.substr(0, 10), &ok);
    return ok;
}

// Why a description read from a file cannot be a custom grid.
std::string description_problem(const Kgds& k) {
    // The projection is tested first because the increment test below picks its view of the words
    // by it: code 0 uses the latlon view, and 3 and 5 share the conformal one.
    if (k[kgds::kProjection] != 0 && k[kgds::kProjection] != 3 && k[kgds::kProjection] != 5)
        return "PROJECTION CODE " + std::to_string(k[kgds::kProjection]) + " IS NOT 0, 3 OR 5";
    if (k[kgds::kNx] < 2 || k[kgds::kNx] > 1000 || k[kgds::kNy] < 2 || k[kgds::kNy] > 1000)
        return "GRID SIZE " + std::to_string(k[kgds::kNx]) + " BY " + std::to_string(k[kgds::kNy]) +
               " IS NOT 2 TO 1000";
    const bool zero = k[kgds::kProjection] == 0
                          ? kgds::view<kgds::latlon>(k)[kgds::latlon::kDlat] == 0 ||
                                kgds::view<kgds::latlon>(k)[kgds::latlon::kDlon] == 0
                          : kgds::view<kgds::conformal>(k)[kgds::conformal::kDx] == 0 ||
                                kgds::view<kgds::conformal>(k)[kgds::conformal::kDy] == 0;
    if (zero) return "GRID INCREMENT OF 0";
    return {};
}

void log_words(std::string_view lead, const Kgds& k) {
    ListLine l(lead);
    for (const int32_t w : k)
        l << w;
    runlog::line(l.str());
}

// The parameter branch: the description built by the calculator of the
// projection.
void build_from_parameters() {
    // Expects custom_KGDS to be zeroed and latlon_map to be off, as USERNAVSET leaves them: words
    // not set here stay 0, and only the latitude/longitude branch turns the flag on.
    KgdBlk& g = KGDBLK;
    Kgds& k = g.custom_KGDS;
    k[kgds::kNx] = 50;
    k[kgds::kNy] = 50;
    k[kgds::kResolution] = 8;
    k[kgds::kScanMode] = 64;
    k[kgds::kListPlace] = 255;
    g.custom_nx = g.custom_ny = 50;
    if (g.IGRIDSEL == 0 || g.IGRIDSEL == 3 || g.IGRIDSEL == 5) {
        g.custom_projection = projection_word(g.IGRIDSEL);
        k[kgds::kProjection] = g.IGRIDSEL;
    }
    g.CGRFLG = true;
    // Saved before the calculators run, since they may change FLONCNT in place. For a Lambert grid
    // centred on -97, centre_lon stays -97 while FLONCNT becomes 263.
    W3NAV.centre_lat = g.FLATCNT;
    W3NAV.centre_lon = g.FLONCNT;
    W3NAV.centre_size = g.FLATDST;
    int32_t lat1 = 0, lon1 = 0, dx = 0, flag = 0;
    if (g.IGRIDSEL == 3) {
        USERGRIDNLCCCALC(g.FLATCNT, g.FLONCNT, g.FLATDST, g.FLATTANCONE, lat1, lon1, dx, flag);
        k[kgds::kLat1] = lat1;
        k[kgds::kLon1] = lon1;
        const auto lambert = kgds::view<kgds::lambert>(k);
        // Has to follow the calculator call: FLONCNT and FLATTANCONE are passed by reference, and
        // the words must hold the adjusted values, such as 263000 for a centre entered as -97.
        lambert[kgds::lambert::kOrientation] = thousandths(g.FLONCNT);
        lambert[kgds::lambert::kDx] = lambert[kgds::lambert::kDy] = dx;
        lambert[kgds::lambert::kPole] = flag;
        // One tangent latitude serves as both standard parallels.
        lambert[kgds::lambert::kLatin1] = lambert[kgds::lambert::kLatin2] =
            thousandths(g.FLATTANCONE);
    } else if (g.IGRIDSEL == 5) {
        int32_t nx = 0, ny = 0;
        USERGRIDNPSTCALC(g.FLATCNT, g.FLONCNT, g.FLATDST, nx, ny, lat1, lon1, dx, flag);
        g.custom_nx = k[kgds::kNx] = nx;
        g.custom_ny = k[kgds::kNy] = ny;
        k[kgds::kProjection] = 5;
        k[kgds::kLat1] = lat1;
        k[kgds::kLon1] = lon1;
        const auto polar = kgds::view<kgds::polar>(k);
        polar[kgds::polar::kOrientation] = thousandths(g.FLONCNT);
        polar[kgds::polar::kDx] = polar[kgds::polar::kDy] = dx;
        polar[kgds::polar::kPole] = flag;
    } else if (g.IGRIDSEL == 0) {
        int32_t north = 0, west = 0, south = 0, east = 0, di = 0, dj = 0;
        USERGRIDLTLNCALC(g.FLATCNT, g.FLONCNT, g.FLATDST, north, west, south, east, di, dj);
        // The first point is the north-west corner here, so the resolution and scan words set
        // above for the other projections are replaced as well.
        k[kgds::kLat1] = north;
        k[kgds::kLon1] = west;
        k[kgds::kResolution] = 128;
        const auto latlon = kgds::view<kgds::latlon>(k);
        latlon[kgds::latlon::kLat2] = south;
        latlon[kgds::latlon::kLon2] = east;
        latlon[kgds::latlon::kDlat] = di;
        latlon[kgds::latlon::kDlon] = dj;
        k[kgds::kScanMode] = 0;
        W3NAV.latlon_map = true;
    }
}

} // namespace

namespace nimbo {

std::string custom_parameters_problem(int32_t igridsel, float lat, float lon, float size,
                                      float tangent) {
    // Finiteness comes first because each comparison with a NaN is false, so a NaN would slip
    // through the range tests that follow. A hugely negative size passes here and is caught by the
    // test against 0.
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(size) ||
        !std::isfinite(tangent) || std::fabs(lon) > 1.0e6f || size > 1.0e6f)
        return "NUMBER OUT OF RANGE";
    if (std::fabs(lat) > 90) return "CENTRE LATITUDE NOT WITHIN 90";
    if (size <= 0) return "DISTANCE NOT ABOVE 0";
    if (igridsel == 5 && std::fabs(lat) == 90) return "POLAR STEREOGRAPHIC CENTRE ON THE POLE";
    // The cone of a Lambert projection flattens into a cylinder when it touches the equator, so a
    // tangent latitude of 0 defines no such grid.
    if (igridsel == 3 && tangent == 0) return "LAMBERT TANGENT LATITUDE OF 0";
    if (igridsel == 3 && std::fabs(tangent) > 90) return "LAMBERT TANGENT LATITUDE NOT WITHIN 90";
    return {};
}

std::string read_custom_grid_file(std::string_view name, CustomGridFile& grid) {
    // Separators and double dots are refused before the path is resolved, so the text has to be a
    // plain name within USER.
    const std::string text = C80(name).left_justified().trimmed();
    if (text.empty() || text.find_first_of("/\\") != std::string::npos ||
        text.find("..") != std::string::npos)
        return refused("FILE NAME NOT ALLOWED: " + text);
    const auto path = resolve_inside("USER", text);
    std::error_code ec;
    if (!path || !std::filesystem::is_regular_file(*path, ec))
        return "ERROR - UNABLE TO FIND " + text;
    FileReader in(*path);
    if (!in) return "ERROR - UNABLE TO FIND " + text;
    std::vector<int32_t> v;
    std::string line;
    // Stops after 103 values, so further lines are ignored. Each accepted line adds one value,
    // which is why the size plus 1 is the number of the line being refused.
    while (static_cast<int32_t>(v.size()) < kFileLines && std::getline(in, line)) {
        int32_t value = 0;
        if (!ten_column_integer(line, value))
            return refused("LINE " + std::to_string(v.size() + 1) + " OF " + text +
                           " IS NOT AN INTEGER");
        v.push_back(value);
    }
    if (static_cast<int32_t>(v.size()) < kFileLines)
        return refused(text + " HOLDS " + std::to_string(v.size()) + " OF 103 LINES");
    // Filled and checked as a local copy, so the caller's grid is unchanged on every refusal.
    CustomGridFile g;
    std::copy_n(v.begin(), 100, g.kgds.begin());
    g.lat = v[100];
    g.lon = v[101];
    g.size = v[102];
    if (const std::string why = description_problem(g.kgds); !why.empty()) return refused(why);
    grid = g;
    return {};
}

bool write_custom_grid_file(const std::filesystem::path& path, const CustomGridFile& grid) {
    nimbo::OwnFile out(path, std::ios::trunc);
    // Ten columns per number match what the reader takes from each line; the 100 words and 3
    // centre values add up to kFileLines.
    for (const int32_t w : grid.kgds)
        out << fmt_i(w, 10) << '\n';
    for (const int32_t w : {grid.lat, grid.lon, grid.size})
        out << fmt_i(w, 10) << '\n';
    return static_cast<bool>(out);
}

void use_custom_grid_file(const CustomGridFile& grid) {
    KgdBlk& g = KGDBLK;
    // Cleared first so that the flag of an earlier latitude/longitude grid does not survive a
    // conformal one; code 0 turns it on again below.
    W3NAV.latlon_map = false;
    g.custom_KGDS = grid.kgds;
    W3NAV.file_lon = grid.lon;
    const int32_t code = grid.kgds[kgds::kProjection];
    if (code == 0 || code == 3 || code == 5) {
        g.custom_projection = projection_word(code);
        g.IGRIDSEL = code;
    }
    if (code == 0) {
        W3NAV.latlon_map = true;
        // Same rule as the latitude/longitude calculator: first longitude plus one degree, so
        // 255500 gives 256500.
        W3NAV.map_first_lon = grid.kgds[kgds::kLon1] + 1000;
    }
    g.FLATCNT = static_cast<float>(grid.lat) * 0.001f;
    g.FLONCNT = static_cast<float>(grid.lon) * 0.001f;
    g.FLATDST = static_cast<float>(grid.size) * 0.001f;
    W3NAV.centre_lat = g.FLATCNT;
    W3NAV.centre_lon = g.FLONCNT;
    W3NAV.centre_size = g.FLATDST;
    g.custom_nx = grid.kgds[kgds::kNx];
    g.custom_ny = grid.kgds[kgds::kNy];
    g.CGRFLG = true;
}

void custom_grid_navigation() {
    const Kgds& k = KGDBLK.KGDS;
    NavBlk& n = NAVBLK;
    const auto deg = [](int32_t v) { return static_cast<float>(v) * 0.001f; };
    // Turns thousandths of a degree east into degrees west: 263000 becomes -97000 and then 97.
    // Exactly 180000 is not wrapped and gives -180.
    const auto west_positive = [&](int32_t v) { return -deg(v >= 180001 ? v - 360000 : v); };
    n.IMAX = static_cast<int16_t>(k[kgds::kNx]);
    n.JMAX = static_cast<int16_t>(k[kgds::kNy]);
    n.display_nx = k[kgds::kNx];
    n.display_ny = k[kgds::kNy];
    n.IXS = 1;
    n.IXE = k[kgds::kNx];
    n.JYS = 1;
    n.JYE = k[kgds::kNy];
    // Zero for the projections without a pole position; the polar branch fills them in.
    n.GPOLEI = n.GPOLEJ = 0;
    n.row_ratio = 1;
    if (k[kgds::kProjection] == 0) {
        n.IPJTYP = "LTLN";
        // Kept as degrees east, unlike the conformal branch, which flips the sign.
        n.GLONVT = deg(k[kgds::kLon1]);
        const auto latlon = kgds::view<kgds::latlon>(k);
        // For this projection the field carries the last latitude of the grid, not a true
        // latitude.
        n.TRULAT = deg(latlon[kgds::latlon::kLat2]);
        // Thousandths of a degree to kilometres at about 111.11 km a degree: an increment of 1000
        // gives 111.11, and the interval below holds the same length in metres.
        n.GMESHL = static_cast<float>(latlon[kgds::latlon::kDlat]) * 0.11111111f;
        n.fixed_interval = n.GMESHL * 1000.0f;
    } else {
        n.IPJTYP = k[kgds::kProjection] == 3 ? "NLCC" : "NPST";
        n.ALAT11 = deg(k[kgds::kLat1]);
        const auto conformal = kgds::view<kgds::conformal>(k);
        n.GLONVT = west_positive(conformal[kgds::conformal::kOrientation]);
        n.ALON11 = west_positive(k[kgds::kLon1]);
        // Dx is in metres, so the factor of a thousandth gives kilometres here: 50000 becomes 50.
        n.GMESHL = deg(conformal[kgds::conformal::kDx]);
        // A polar grid's true latitude is its own (below).
        if (k[kgds::kProjection] == 3)
            n.TRULAT = deg(kgds::view<kgds::lambert>(k)[kgds::lambert::kLatin1]);
        n.fixed_interval = 0;
        if (k[kgds::kProjection] == 5) {
            const bool south = kgds::view<kgds::polar>(k)[kgds::polar::kPole] == 128;
            n.TRULAT = south ? -60.0f : 60.0f;
            description_pole(k, n.GPOLEI, n.GPOLEJ);
            // A polar grid is placed by its pole position, so the first point stored above is
            // cleared again.
            n.ALAT11 = n.ALON11 = 0;
        }
    }
    n.projection_copy = n.IPJTYP;
    // Taken last, because it copies the five values as the branches above left them.
    n.file = {n.GLONVT, n.GPOLEI, n.GPOLEJ, n.GMESHL, n.TRULAT};
}

} // namespace nimbo

std::string USERNAVSET() {
    KgdBlk& g = KGDBLK;
    std::string message;
    if (g.startup_grid) {
        // Read once per run, whatever the file holds.
        g.startup_grid = false;
        CustomGridFile file;
        message = read_custom_grid_file(SETBLK.custom_grid_file.trimmed(), file);
        if (message.empty()) {
            W3NAV.file_lon = 1;
            use_custom_grid_file(file);
            // Only the start-up road also replaces the current description; a grid made from
            // parameters stays in custom_KGDS.
            g.KGDS = g.custom_KGDS;
            log_words(" START-UP NEW GRID DESCRIPTION SECTION =     ", g.KGDS);
        }
    } else {
        message =
            custom_parameters_problem(g.IGRIDSEL, g.FLATCNT, g.FLONCNT, g.FLATDST, g.FLATTANCONE);
        if (!message.empty()) {
            // Only parameter messages need the prefix, since the file reader returns complete
            // ones.
            message = refused(message);
        } else {
            W3NAV.latlon_map = false;
            W3NAV.file_lon = 1;
            // Wiped only once the parameters have passed, so a refusal leaves the previous custom
            // grid in place. The wipe also removes words of another projection that the new one
            // does not set.
            g.custom_KGDS = {};
            build_from_parameters();
        }
    }
    if (!message.empty()) runlog::line(message);
    if (TRCFLG) runlog::line((ListLine("USERNAVSET end ") << g.CGRFLG).str());
    return message;
}
