/*
 * Composes the six head lines of a text panel, each in a fresh PanelLine at fixed columns.
 * panel_head asks observed_layout once which layout applies, and that answer steers the source,
 * position and grid lines alike. The model's name is read from the shared GRDHDR record at the
 * time of the call, the rest from the arguments.
 */
#include "soundingviews/panel_head.h"

#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "soundingviews/panel_line.h"

namespace nimbo {
namespace {

const std::string kRule(58, '-');

std::string trimmed_right(std::string s) {
    // For an empty or all-blank text the search gives npos, and npos + 1 wraps to 0, so everything
    // is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

} // namespace

bool observed_layout(PanelKind kind, const PointPlace& place) {
    return place.observed && (kind == PanelKind::tephigram || place.station_found);
}

std::string observation_file_word(const PointPlace& place) {
    const std::string stem = place.file_name.str();
    // A stem of seven characters or fewer gives six blanks; "ABCDEFG123456X" gives "123456".
    std::string word = stem.size() > 7 ? stem.substr(7, 6) : std::string();
    word.resize(6, ' ');
    return word;
}

std::array<std::string, 6> panel_head(PanelKind kind, const PointPlace& place,
                                      const std::string& date) {
    const bool observed = observed_layout(kind, place);
    const std::string day = trimmed_right(date);
    std::array<std::string, 6> lines;

    PanelLine source;
    // The observed layout drops the date's first two characters; the size test keeps substr from
    // throwing on a shorter text.
    if (observed)
        source.put(1, "OBS DATA")
            .put(12, observation_file_word(place))
            .put(19, day.size() > 2 ? day.substr(2) : "");
    else
        source.put(1, "MODEL DATA ").put(12, GRDHDR.IMODEL.view()).put(17, day);
    lines[0] = source.text();
    lines[1] = lines[5] = kRule;

    PanelLine station;
    station.put(1, "STATION ID :  ")
        .put(15, place.stid.view())
        .put(20, "/")
        .put(21, place.stnum.view())
        .put(27, " - ")
        .put(30, trimmed_right(std::string(place.name.view())));
    lines[2] = station.text();

    // An observed report's longitude is shown positive east, a model
    // profile's positive west, alike on every panel of the point.
    const float lat = place.request.lat, lon = observed ? -place.request.lon : place.request.lon;
    PanelLine position;
    position.put(1, "LAT/LON: ").put(10, f10(lat));
    if (kind != PanelKind::hodograph && observed)
        position.put(21, "/").put(22, f10(lon));
    else if (kind == PanelKind::diagram)
        position.put(20, " / ").put(23, f10_left(lon));
    else
        position.put(21, "/").put(22, f10_left(lon));
    lines[3] = position.text();

    PanelLine grid;
    // The cast drops the fraction: column 45.7 is written as 45.
    const std::string column = fmt_i(static_cast<int32_t>(place.grid_x), 5);
    const std::string row = fmt_i(static_cast<int32_t>(place.grid_y), 5);
    if (kind == PanelKind::tephigram && !observed)
        grid.put(1, "GRDX/GRDY").put(10, column).put(16, "/").put(17, row);
    else
        grid.put(1, "GRDX/GRDY: ");
    // An observed diagram or tephigram keeps the bare label; the tephigram's model layout has its
    // numbers from the branch above.
    if (kind == PanelKind::hodograph || (kind == PanelKind::diagram && !observed))
        grid.put(12, column).put(17, " /").put(19, row);
    lines[4] = grid.text();
    return lines;
}

} // namespace nimbo
