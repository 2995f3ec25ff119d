/*
 * Turns the fixed-column station list into table lines. convert_station_list hands each line to
 * parse_source_line, which cuts fields out with cols and trim and reads positions with angle; a
 * line it rejects is skipped. table_line then lays the result out again in fixed columns, using
 * padded for the text fields.
 */
#include "stations/station_table.h"

#include <cctype>

#include "core/format/fortran_format.h"

namespace nimbo::stations {
namespace {

// first counts from 1, as the list's columns do. The result is width characters even for a short
// or empty line, so callers may index it; the first test also keeps substr from throwing past the
// end.
std::string cols(const std::string& line, std::size_t first, std::size_t width) {
    if (first - 1 >= line.size()) return std::string(width, ' ');
    std::string s = line.substr(first - 1, width);
    s.resize(width, ' ');
    return s;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// Cuts a longer text as well as filling a shorter one, so the columns after it stay in place.
std::string padded(std::string s, std::size_t width) {
    s.resize(width, ' ');
    return s;
}

// "ddd mmH": degrees and minutes with the hemisphere letter; the negative
// letter gives a negative angle.
std::optional<double> angle(const std::string& field, char negative, char positive) {
    const std::string t = trim(field);
    const auto blank = t.find(' ');
    // At least one minute digit and the letter must follow the blank.
    if (blank == std::string::npos || t.size() < blank + 3) return std::nullopt;
    const char hemisphere = t.back();
    if (hemisphere != negative && hemisphere != positive) return std::nullopt;
    // "40 38N" splits into "40" and "38", giving 40 + 38/60 = 40.633; "073 47W" gives -73.783.
    const std::string deg = t.substr(0, blank), min = t.substr(blank + 1, t.size() - blank - 2);
    for (const std::string& part : {deg, min})
        for (const char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    if (deg.empty() || min.empty()) return std::nullopt;
    const double value = std::stod(deg) + std::stod(min) / 60.0;
    return hemisphere == negative ? -value : value;
}

} // namespace

std::optional<SourceStation> parse_source_line(const std::string& raw) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '!') return std::nullopt;
    const auto lat = angle(cols(line, 40, 6), 'S', 'N');
    const auto lon = angle(cols(line, 48, 7), 'W', 'E');
    // Titles and column headers drop out here, having no angles in these columns.
    if (!lat || !lon) return std::nullopt;
    SourceStation s;
    const std::string icao = trim(cols(line, 21, 4)), iata = trim(cols(line, 27, 3));
    if (!icao.empty())
        s.id = icao;
    else if (!iata.empty())
        s.id = " " + iata;
    else
        return std::nullopt;
    s.lat = *lat;
    s.lon = *lon;
    const std::string elevation = trim(cols(line, 56, 4));
    s.elevation = elevation.empty() ? 0 : std::strtol(elevation.c_str(), nullptr, 10);
    const std::string wmo = trim(cols(line, 33, 5));
    if (!wmo.empty()) s.number = wmo + "0";
    s.name = trim(cols(line, 4, 16));
    s.state = trim(cols(line, 1, 2));
    s.country = trim(cols(line, 82, 2));
    const char p = cols(line, 80, 1)[0];
    // A blank or a letter counts as 9, which keeps the station out of the prime table.
    s.priority = std::isdigit(static_cast<unsigned char>(p)) ? p - '0' : 9;
    return s;
}

std::string table_line(const SourceStation& s) {
    // The widths add up to 68: 5+6+7+5, two blanks, 6, then 30, 2 and 2 with a blank before each.
    return padded(s.id, 5) + fmt_f(s.lat, 6, 2) + fmt_f(s.lon, 7, 2) + fmt_i(s.elevation, 5) +
           "  " + padded(s.number, 6) + " " + padded(s.name, 30) + " " + padded(s.state, 2) + " " +
           padded(s.country, 2);
}

Tables convert_station_list(std::istream& in) {
    Tables t;
    std::string line;
    while (std::getline(in, line)) {
        const auto s = parse_source_line(line);
        if (!s) continue;
        t.all.push_back(table_line(*s));
        if (s->priority <= 4) t.prime.push_back(t.all.back());
    }
    return t;
}

} // namespace nimbo::stations
