// The station tables DATA\STNID.DAT and DATA\STNID-PRIME.DAT made from the
// public aviation station list (fixed columns: state 1-2, name 4-19, ICAO
// 21-24, IATA 27-29, WMO number 33-37, latitude 40-45 and longitude 48-54
// as degrees, minutes and a hemisphere letter, elevation 56-59, plotting
// priority 80, country 82-83).
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace nimbo::stations {

struct SourceStation {
    std::string id;     // ICAO, or a blank and the three-letter identifier
    double lat = 0;     // degrees, north positive
    double lon = 0;     // degrees, east positive
    long elevation = 0; // metres
    std::string number; // WMO number and "0", or blank
    std::string name, state, country;
    int priority = 9; // 0 plots first
};

// One station line of the list; nothing for comments, titles, column
// headers, blank lines and stations with neither identifier.
std::optional<SourceStation> parse_source_line(const std::string& line);

// The station's 68-column table line.
std::string table_line(const SourceStation& s);

// The two tables: every station in list order, and the stations of
// plotting priority 0 to 4.
struct Tables {
    std::vector<std::string> all, prime;
};
Tables convert_station_list(std::istream& in);

} // namespace nimbo::stations
