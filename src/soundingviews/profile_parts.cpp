/*
 * Names the station of a point from the station table and reports failures to the user. The lookup
 * rewrites the place it is given, while the message functions share one helper for the visible row
 * and differ in the reason they record for the run.
 */
#include "soundingviews/profile_parts.h"

#include <string>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "kit/runlog.h"
#include "planview/station_lookup.h"

namespace nimbo {

bool name_station(int32_t mode, PointPlace& place) {
    const PointRequest& r = place.request;
    FixedText<5> key(r.stid.view()), id_out;
    FixedText<6> number_out;
    FixedText<30> name;
    C2 state, country;
    // Copies, because the lookup takes them by reference; the request changes only in the step for
    // modes 2 and 3 below.
    float lat = r.lat, lon = r.lon, elevation = 0;
    StationLookupStatus iret;
    STNIDINFO(mode, key, id_out, r.stnum, number_out, name, state, country, lat, lon, elevation,
              iret);
    if (iret != kNoFailure) {
        place.stid = C4("N/A");
        place.stnum = FixedText<6>("N/A");
        place.name = FixedText<30>("STATION NOT FOUND");
        place.station_found = false;
        return false;
    }
    // The table's five digits followed by "0"; a "." ending the identifier
    // is no part of it.
    place.stnum = FixedText<6>(std::string(number_out.view().substr(0, 5)) + "0");
    C4 id(id_out.view());
    const std::size_t n = id.len_trim();
    // "ABC." becomes "ABC" and a blank; the test of n keeps a blank identifier from being indexed
    // before its start.
    if (n > 0 && id[n - 1] == '.') id[n - 1] = ' ';
    place.stid = id;
    place.name = name;
    place.state = state;
    place.country = country;
    place.station_found = true;
    // In mode 1 the position was the question, so the point stays where it was asked for and does
    // not move to the station.
    if (mode != 1) {
        place.request.lat = lat;
        place.request.lon = lon;
    }
    return true;
}

namespace {
void show_row(std::string_view text, C90& message) {
    message = C90(text);
    runlog::line(text);
    WTVLMLN(2, text);
}
} // namespace

void show_row_message(std::string_view text, C90& message) {
    show_row(text, message);
    outcome::failure(text);
}

void show_station_not_found(const PointRequest& r, C90& message) {
    show_row(kStationNotFound, message);
    // Kind 3 with 72357 gives "STATION NUMBER 72357 NOT FOUND - TRY AGAIN"; a position, or a blank
    // identifier, leaves this empty and the row's text becomes the reason.
    const std::string asked = r.kind == 3   ? "NUMBER " + r.stnum.trimmed()
                              : r.kind == 2 ? r.stid.trimmed()
                                            : std::string();
    outcome::failure(asked.empty() ? std::string(kStationNotFound)
                                   : "STATION " + asked + " NOT FOUND - TRY AGAIN");
}

} // namespace nimbo
