// The location of a point view (SKEW, STUV, TEPH, HODO, TRAJ) read from its
// command line: a latitude/longitude ("LAT35.50N LON97.50W", also joined
// as "LAT35.50NLON97.50W"), a station ("STIDKABC", "STID KABC",
// "STID72357") or a grid point ("X123Y45", "X 123 Y 45"), and the parcel
// key. Keywords count only at the start of a word. Messages about the
// command are shown in the message line, the log and text row 2 with a
// pause of one second; the caller's command line is never changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"
#include "sounding/analysis/sndprof.h"

namespace nimbo {

// What the point views differ in while reading the command line.
struct PointLineOptions {
    std::string no_location;     // the message of a line holding only the command word
    std::string no_location_log; // its log text (empty: the same)
    bool parcel_keys = true;     // MUSI, SBSI, MLSI, USSI read into PCLBLK
    // The no-location message answers a line of the word and one character
    // (five in all); the bare word then asks for a station.
    bool no_location_at_five = false;
    // A station identifier of three characters or less given as the next
    // word takes the blank that separates it ("STID BWI" is " BWI").
    bool blank_before_short_id = false;
};
// "SKEW - NO LOCATION INFORMATION ENTERED" (STUV too), "HODO - ...".
PointLineOptions point_line_options(std::string_view word);
// The trajectory's: no parcel keys, its own message.
PointLineOptions trajectory_line_options();
// The tephigram's.
PointLineOptions tephigram_line_options();
// The profile export's: no parcel keys, the tephigram's forms.
PointLineOptions bufkit_line_options();

// The location asked for. Longitudes are positive west.
struct PointRequest {
    int32_t kind = 0;        // 1 position (also a grid point), 2 identifier, 3 number
    bool grid_point = false; // the position came as a grid point
    float lat = kSndMissing, lon = kSndMissing;
    C4 stid;            // kind 2
    FixedText<6> stnum; // kind 3: five digits
    FixedText<5> typed_x, typed_y;
    // The latitude and longitude as typed, up to their hemisphere letters,
    // and the letters (N and W when none was typed).
    FixedText<5> typed_lat;
    FixedText<6> typed_lon;
    char lat_letter = 'N', lon_letter = 'W';
    float grid_x = 0, grid_y = 0; // the grid point typed (full-grid column and row)
    bool backward = false;        // "BKW" in the line
};

// Reads the location (and, where the options say, the parcel setting into
// PCLBLK). True with the request; false after a message about the command
// was shown (message line, log, text row 2, pause).
bool read_point_location(std::string_view line, const PointLineOptions& options,
                         PointRequest& request, C90& message);

// Shows a message about the command: into the message line, the log (as
// `log_text` when given) and text row 2, then a pause of one second.
void show_point_message(C90& message, std::string_view text, std::string_view log_text = {});

} // namespace nimbo
