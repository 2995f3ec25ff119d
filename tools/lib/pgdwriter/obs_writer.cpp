/*
 * Builds an observation file as a list of text lines and writes it in a separate step, which lets
 * a caller alter lines in between. obs_lines puts the surface reports first, then the 99999
 * marker, the station blocks and the numbered sections, and the small helpers each format one kind
 * of line in fixed columns. sharppy_block works the other way, turning a sounding file into a
 * station that can be put into an ObsFile.
 */
#include "pgdwriter/obs_writer.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>

#include "core/format/fortran_format.h"

namespace nimbo::pgdwriter {
namespace {

// Blank-padded or cut to the width.
std::string text(const std::string& s, std::size_t width) {
    std::string t(width, ' ');
    // Copies at most the width: "ABCDE" at width 4 gives "ABCD", while "AB" keeps two trailing
    // blanks.
    s.copy(t.data(), std::min(width, s.size()));
    return t;
}

// The pieces of a line, joined.
std::string line(std::initializer_list<std::string> pieces) {
    std::string out;
    for (const std::string& p : pieces)
        out.append(p);
    return out;
}

template <std::size_t N> std::string reals(const std::array<float, N>& v, int width, int dec) {
    std::string out;
    for (const float x : v)
        out += fmt_f(x, width, dec);
    return out;
}

// Writes only the first `values` entries, which must not exceed six: satellite soundings use four,
// the other levels six.
std::string level_line(const ObsLevel& l, std::size_t values) {
    std::string out = " " + fmt_f(l.code, 3, 0) + "   ";
    for (std::size_t k = 0; k < values; ++k)
        out += fmt_f(l.v[k], 9, 2);
    return out;
}

// The line has as many values as the record holds, so its length varies with the kind of record.
std::string point_line(const ObsPoint& p) {
    std::string out =
        line({text(p.kind, 8), "  ", text(p.id, 8), "  ", fmt_f(p.lat, 7, 2), fmt_f(p.lon, 8, 2)});
    for (const float v : p.values)
        out += " " + fmt_f(v, 8, 2);
    return out;
}

std::string position_line(float lat, float lon, float elevation) {
    return " " + reals(std::array<float, 3>{lat, lon, elevation}, 10, 2);
}

void marker(std::vector<std::string>& out, const char* code) {
    out.push_back(line({" **** ", code}));
}

// The count line comes first and is written even for an empty list, as " 0".
void levels(std::vector<std::string>& out, const std::vector<ObsLevel>& l, std::size_t values) {
    out.push_back(" " + std::to_string(l.size()));
    for (const ObsLevel& x : l)
        out.push_back(level_line(x, values));
}

// The sections follow in ascending order of their markers, and an empty one leaves out its marker
// as well.
void sections(const ObsFile& file, std::vector<std::string>& out) {
    if (!file.scatterometer.empty()) marker(out, "11111");
    for (const ObsPoint& p : file.scatterometer)
        out.push_back(point_line(p));
    if (!file.profiles.empty()) marker(out, "22222");
    for (const ObsProfile& p : file.profiles) {
        out.push_back(line({" ", text(p.kind, 8), " ", text(p.id, 8)}));
        out.push_back(position_line(p.lat, p.lon, p.elevation));
        levels(out, p.levels, 6);
    }
    if (!file.aircraft.empty()) marker(out, "33333");
    for (const ObsPoint& p : file.aircraft)
        out.push_back(point_line(p));
    if (!file.satellite_winds.empty()) marker(out, "44444");
    for (const ObsPoint& p : file.satellite_winds)
        out.push_back(point_line(p));
    if (!file.satellite_soundings.empty()) marker(out, "55555");
    for (const ObsSatSounding& s : file.satellite_soundings) {
        out.push_back("SATSN");
        out.push_back(position_line(s.lat, s.lon, s.elevation));
        levels(out, s.first, 4);
        // Both blocks are written for each sounding, so an empty second one still has its count
        // line.
        levels(out, s.second, 4);
    }
}

} // namespace

std::vector<std::string> obs_lines(const ObsFile& file) {
    std::vector<std::string> out;
    if (!file.heading.empty()) out.push_back(file.heading);
    for (const ObsSurface& s : file.surface) {
        out.push_back(line({" ", text(s.id, 4), " ", text(s.number, 5), reals(s.first, 9, 2)}));
        out.push_back(line({"  ", reals(s.second, 9, 2)}));
    }
    // Written even without surface reports, since it closes that part of the file. Seven zeros
    // fill its value columns.
    out.push_back(line({" **** 99999", reals(std::array<float, 7>{}, 9, 2)}));
    for (const ObsStation& st : file.stations) {
        out.push_back(" FOUND     ");
        out.push_back(" MESSAGE   ");
        out.push_back(line({" ", text(st.id, 4), " ", text(st.number, 5)}));
        out.push_back(
            line({"  ", reals(std::array<float, 3>{st.lat, st.lon, st.elevation}, 10, 1)}));
        for (const ObsPart& p : st.parts) {
            out.push_back(line({" ", text(p.name, 10)}));
            // A given count is written as it is, even when it differs from the number of level
            // lines that follow.
            out.push_back(
                line({" ", fmt_i(p.count.value_or(static_cast<long>(p.levels.size())), 11)}));
            for (const ObsLevel& l : p.levels)
                out.push_back(level_line(l, 6));
        }
    }
    sections(file, out);
    return out;
}

// Reads the rows after %RAW% and keeps the first usable one as the surface, then only those at
// standard pressures. It also returns nothing when no row is usable.
std::optional<ObsStation> sharppy_block(const std::filesystem::path& file, std::string id,
                                        std::string number, float lat, float lon) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    // Knots in one metre per second: 50 knots become about 25.74 m/s.
    constexpr float kKnots = 1.9425f;
    // Matched exactly, so a row at 925.00 is kept and one at 924.9 is not.
    constexpr float kStandard[] = {1000, 925, 850, 700, 500, 400, 300, 250, 200, 150, 100};
    ObsPart ttaa{"TTAA", {}, {}};
    std::string row;
    bool raw = false, surface = false;
    float elevation = 0;
    while (std::getline(in, row)) {
        if (row.rfind("%RAW%", 0) == 0) {
            raw = true;
            continue;
        }
        if (!raw || row.rfind("%END%", 0) == 0) continue;
        // With blanks for commas, the stream can read the six numbers directly.
        std::replace(row.begin(), row.end(), ',', ' ');
        std::istringstream s(row);
        ObsLevel l;
        for (float& v : l.v)
            s >> v;
        // A row with fewer than six readable numbers, or without a temperature, is skipped before
        // it can become the surface.
        if (!s || l.v[2] == -9999) continue;
        // The missing value stays -9999 and is not converted, so it is still recognised as
        // missing.
        if (l.v[5] != -9999) l.v[5] /= kKnots;
        // The surface is the first usable row in file order, and its height becomes the station
        // elevation. A surface at exactly 1000 is stored once, with code 64 and not 32.
        if (!surface) {
            surface = true;
            elevation = l.v[1];
            l.code = 64;
            ttaa.levels.push_back(l);
        } else if (std::find(std::begin(kStandard), std::end(kStandard), l.v[0]) !=
                   std::end(kStandard)) {
            l.code = 32;
            ttaa.levels.push_back(l);
        }
    }
    if (ttaa.levels.empty()) return std::nullopt;
    return ObsStation{std::move(id), std::move(number), lat, lon, elevation, {ttaa}};
}

bool write_obs(const std::filesystem::path& path, const std::vector<std::string>& lines,
               std::string& error) {
    std::error_code ec;
    // An error here is not reported by itself: if the folder is missing, the stream fails to open
    // and the check at the end catches it.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path);
    for (const std::string& l : lines)
        out << l << '\n';
    if (!out) error = "cannot write " + path.string();
    return static_cast<bool>(out);
}

// Only the stations are set, so the default heading remains and obs_lines still writes the 99999
// marker before them.
ObsFile stations_file(std::vector<ObsStation> stations) {
    ObsFile file;
    file.stations = std::move(stations);
    return file;
}

} // namespace nimbo::pgdwriter
