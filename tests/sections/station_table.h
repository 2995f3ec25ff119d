// A station table of two stations for the section tests: OMA (41.30 N,
// 95.90 W) and DEN (39.77 N, 104.87 W).
#pragma once

#include <cstdio>
#include <string>
#include <tuple>

#include "support/fixtures.h"

namespace nimbo::testing {

inline void write_two_stations(ProgramFolder& folder) {
    // The table's columns; longitudes east positive there.
    std::string table;
    char line[80];
    for (const auto& [id, lat, lon] :
         {std::tuple{" OMA", 41.30f, -95.90f}, std::tuple{" DEN", 39.77f, -104.87f}}) {
        std::snprintf(line, sizeof line, "%-5s%6.2f%7.2f%5d  %-6s %-30s\n", id, lat, lon, 300,
                      "725500", "STATION");
        table += line;
    }
    folder.write("DATA/STNID.DAT", table);
}

} // namespace nimbo::testing
