#include "soundingviews/point_profile.h"

#include <optional>

#include "command/records.h"
#include "core/nav/records.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "planview/station_lookup.h"
#include "shell/textrows.h"
#include "soundingviews/profile_parts.h"

namespace nimbo {

PointProfileOptions skewt_profile_options(std::string_view word) {
    PointProfileOptions o;
    o.line = point_line_options(word);
    return o;
}

PointProfileOptions hodograph_profile_options() {
    PointProfileOptions o;
    o.line = point_line_options("HODO");
    o.prefix = "HODOGRAPH";
    o.fetch_pressure = false;
    o.progress_lines = false;
    o.surface_height = false;
    o.failed_as_grid_missing = false;
    o.level_cap = 100;
    o.reorder = false;
    o.keep_tropopause = false;
    return o;
}

PointSounding::PointSounding() {
    for (const Column c : kColumns)
        (this->*c).assign(kProfileLevels, -9999.0f);
}

bool name_station(int32_t mode, PointPlace& place) {
    const PointRequest& r = place.request;
    FixedText<5> key(r.stid.view()), id_out;
    FixedText<6> number_out;
    FixedText<30> name;
    C2 state, country;
    float lat = r.lat, lon = r.lon, elevation = 0;
    int32_t iret = 0;
    STNIDINFO(mode, key, id_out, r.stnum, number_out, name, state, country, lat, lon, elevation,
              iret);
    if (iret != 0) {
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
    if (n > 0 && id[n - 1] == '.') id[n - 1] = ' ';
    place.stid = id;
    place.name = name;
    place.state = state;
    place.country = country;
    place.station_found = true;
    if (mode != 1) {
        place.request.lat = lat;
        place.request.lon = lon;
    }
    return true;
}

void show_row_message(std::string_view text, C90& message) {
    message = C90(text);
    runlog::line(text);
    WTVLMLN(2, text);
}

void POINTPROFILE(const PointProfileOptions& options, std::string_view line, int32_t& nx,
                  int32_t& ny, PointPlace& place, PointSounding& sounding, int32_t& status,
                  C90& message) {
    trace("POINTPROFILE STARTING ");
    PointRequest request;
    if (!read_point_location(line, options.line, request, message)) return;
    place = PointPlace{};
    place.request = request;
    sounding = PointSounding{};
    // A section on display: no profile.
    if (MODBLK.display_kind != 1) {
        status = 0;
        return;
    }

    const C4 kept_level = SPCBLK.LVL;
    const int16_t kept_hour = SPCBLK.IFHR;
    const std::optional<int32_t> result =
        OBSFLG >= 2 && !request.grid_point
            ? observed_profile(options, place, sounding, message)
            : gridded_profile(options, place, sounding, nx, ny, message);
    if (result) status = *result;
    SPCBLK.LVL = kept_level;
    SPCBLK.IFHR = kept_hour;
    trace("POINTPROFILE ENDING ");
}

} // namespace nimbo
