/*
 * Turns a grid description into navigation words, and puts them in NAVBLK as a separate step.
 * derive_grid_navigation first asks wafs_kind; a WAFS grid returns early, others go through the
 * switch on word 1. The result carries flags for what it sets and apply_grid_navigation copies by
 * them, so grid matching can derive without disturbing the display. For version-1 files,
 * find_grid_number supplies the number by which grid matching looks up the description.
 */
#include "gridfile/gridnav.h"

#include <cctype>
#include <cmath>

#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "gridfile/routes.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/strings.h"

namespace nimbo {

namespace {

constexpr float kNinth = 0.11111111f; // km from thousandths of a degree

float deg(int32_t v) {
    return static_cast<float>(v) * 0.001f;
}

} // namespace

// At most one turn is added or taken: 270000 becomes -90000, while 180000 and -180000 both stay.
int32_t wrap_longitude(int32_t x) {
    if (x > 180000) return x - 360000;
    if (x < -180000) return x + 360000;
    return x;
}

int32_t wafs_kind(const Kgds& K, const C4& model, NavRules rules) {
    auto k = [&](int n) { return K[n - 1]; };
    const std::string_view m = model.view().substr(0, 3);
    switch (rules) {
    case NavRules::Version1:
        return 0;
    case NavRules::Version2:
        // The order matters: an ECW file with word 100 = 1 is kind 1, and reaches the second test
        // only when word 9 is 2500.
        if (k(100) == 1 && k(9) != 2500 && m != "ECM") return 1;
        if ((k(100) == 2 || m == "ECW") && (k(2) != 144 || k(5) != 0)) return 2;
        return 0;
    case NavRules::Version34:
        if ((k(100) == 1 || k(100) == 2) && k(9) != 2500 && m != "ECM") return k(100);
        return 0;
    }
    return 0;
}

GridNavigation derive_grid_navigation(Kgds& K, const C4& model, NavRules rules) {
    // Unlike the lambda in wafs_kind this one yields a reference, so assigning k(5) below changes
    // the caller's description.
    auto k = [&](int n) -> int32_t& { return K[n - 1]; };
    GridNavigation g;
    GridNav& f = g.nav;
    g.wafs = wafs_kind(K, model, rules);
    if (g.wafs != 0) {
        g.known = true;
        g.IPJTYP = "LTLN";
        g.IMAX = static_cast<int16_t>(k(2));
        g.JMAX = static_cast<int16_t>(k(3));
        f.GPOLEI = f.GPOLEJ = 1.0f;
        f.GMESHL = static_cast<float>(k(9)) * kNinth;
        g.sets_metres = true;
        g.metres = f.GMESHL * 1000.0f;
        if (g.wafs == 1) {
            f.GLONVT = deg(k(5));
            f.TRULAT = deg(k(7));
        } else {
            // 60000 becomes -300000, the same meridian, so GLONVT comes out as 300 instead of -60.
            if (k(5) == 59640 || k(5) == 60000)
                k(5) = -300000;
            else if (k(5) == 150000)
                k(5) = -210000;
            f.GLONVT = -deg(k(5));
            f.TRULAT = deg(k(4));
        }
        return g;
    }
    const std::string_view m = model.view().substr(0, 3);
    // As wafs is 0 here, this holds only for the grid wafs_kind excepts: 144 columns from
    // longitude 0.
    g.gfs_global = rules == NavRules::Version2 && (k(100) == 2 || m == "ECW");

    g.kind = k(1);
    switch (g.kind) {
    case 0:
    case 4:
        // A Gaussian grid navigates as latitude/longitude: its words 5, 7 and
        // 9 (first longitude, last latitude, longitude increment) stand where
        // a latitude/longitude grid has them.
        g.IPJTYP = "LTLN";
        // Only versions 3 and 4 wrap the longitude: 270000 gives GLONVT 90 there, but -270 under
        // version 2.
        if (rules == NavRules::Version1)
            f.GLONVT = deg(k(5)) - 88.0f;
        else
            f.GLONVT = -deg(rules == NavRules::Version34 ? wrap_longitude(k(5)) : k(5));
        f.GPOLEI = f.GPOLEJ = 1.0f;
        f.GMESHL = static_cast<float>(k(9)) * kNinth;
        if (g.kind == 0) {
            // The row spacing the navigation steps by (not cut to
            // thousandths of a degree), in km of 111.11111 per degree.
            float dlat = 0, dlon = 0;
            latlon_steps(K, dlat, dlon);
            f.GMESHL = std::fabs(dlat) * 111.11111f;
        }
        g.sets_metres = true;
        g.metres = f.GMESHL * 1000.0f;
        f.TRULAT = deg(k(7));
        g.first_point = true;
        break;
    case 1:
        // Returns with known still false although kind is already 1, so callers must test known
        // first.
        if (rules == NavRules::Version1) return g;
        // The Mercator navigation counts columns and rows from the first
        // point as 1: no origin offset. Word 13 is the grid length in
        // metres at the true latitude (word 9).
        g.IPJTYP = "MERC";
        f.GLONVT = -deg(wrap_longitude(k(5)));
        f.GPOLEI = f.GPOLEJ = 0.0f;
        f.GMESHL = static_cast<float>(grid_length_metres(K, kgds::mercator::kDy) * 0.001);
        f.TRULAT = deg(k(9));
        // Word 12 = 20000 and word 13 = 10000 give 0.5; a zero in either leaves the ratio at 1 and
        // avoids dividing by zero.
        if (k(12) > 0 && k(13) != 0)
            g.row_ratio = std::fabs(static_cast<float>(k(13)) / static_cast<float>(k(12)));
        g.first_point = true;
        break;
    case 3:
        g.IPJTYP = "NLCC";
        f.GLONVT = -deg(wrap_longitude(k(7)));
        g.ALAT11 = deg(k(4));
        g.ALON11 = -deg(wrap_longitude(k(5)));
        g.first_point = true;
        f.GMESHL = static_cast<float>(grid_length_metres(K, kgds::conformal::kDx) * 0.001);
        f.TRULAT = deg(k(12));
        break;
    case 5: {
        g.IPJTYP = "NPST";
        f.GLONVT = -deg(wrap_longitude(k(7)));
        f.GMESHL = static_cast<float>(grid_length_metres(K, kgds::conformal::kDx) * 0.001);
        f.TRULAT = 60.0f;
        // Asks for the grid position of latitude 90, where the choice of longitude makes no
        // difference.
        float x[1] = {0}, y[1] = {0}, lon[1] = {60.0f}, lat[1] = {90.0f};
        int32_t nret = 0;
        gridfile_routes().gdswiz05vlm(K, -1, 1, kNoPosition, x, y, lon, lat, nret);
        f.GPOLEI = x[0];
        f.GPOLEJ = y[0];
        g.first_point = true;
        break;
    }
    default:
        return g;
    }
    g.known = true;
    g.IMAX = static_cast<int16_t>(k(2));
    g.JMAX = static_cast<int16_t>(k(3));
    return g;
}

void apply_grid_navigation(const GridNavigation& g) {
    if (!g.known) return;
    NAVBLK.IPJTYP = g.IPJTYP;
    NAVBLK.IMAX = g.IMAX;
    NAVBLK.JMAX = g.JMAX;
    NAVBLK.file = g.nav;
    NAVBLK.row_ratio = g.row_ratio;
    // Only the NLCC case fills these two; for the other non-WAFS grids the default zeros replace
    // the previous file's first point.
    if (g.first_point) {
        NAVBLK.ALAT11 = g.ALAT11;
        NAVBLK.ALON11 = g.ALON11;
    }
    if (g.sets_metres) NAVBLK.fixed_interval = g.metres;
    // Set here but not cleared; GRIDMATCH zeroes it before each comparison.
    if (g.wafs != 0) KGDBLK.WAFSFLG = 1;
}

bool find_grid_number(char letter, int32_t& grid) {
    FileReader in(resolve("GRIB\\GRID.DAT"));
    if (!in) return false;
    for (std::string line; std::getline(in, line);) {
        // The number stands in columns 1 to 3 and the letter in column 5; the length test keeps
        // short lines from being indexed past their end.
        if (line.size() >= 5 && line[4] == letter) {
            grid = IStringToInteger(line.substr(0, 3));
            return true;
        }
    }
    return false;
}

std::string grid_table_fault() {
    const std::filesystem::path table = resolve("GRIB\\GRID.DAT");
    std::string what = no_file_at(table);
    if (what.empty()) return {};
    for (char& c : what)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "UNABLE TO READ THE GRID TABLE " + table.string() + ": IT IS " + what + ", NOT A FILE";
}

} // namespace nimbo
