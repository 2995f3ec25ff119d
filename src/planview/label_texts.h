// The texts of a picture's label requests (valid time, level, flight level,
// points, stations, model, file, forecast hour, run time, user title) and
// the decision whether a group may write them.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"

namespace nimbo {

// The caption words, in this order: VT, FL, LEVEL, LAYER, FILE, LAT/LON,
// From, hPa, FL LAYER, HR FORECAST, STNID.
enum class Caption { VT, FL, Level, Layer, File, LatLon, From, HPa, FlLayer, HrForecast, StnId };
struct CaptionWord {
    FixedText<15> text;
    int32_t length = 0;
};
// LBLWRD: built on the first call from the two constant lists.
const std::array<CaptionWord, 11>& LBLWRD();
std::string caption(Caption c);

// A field label record as NIMBL1.TMP and FLDREC hold it: hour 1, hour 2
// (-999 for none), level 1, level 2 ("-999" for none) as packed
// characters, and the file number.
using FieldRecord = std::array<int32_t, 5>;
int32_t pack_level(const C4& level);
C4 unpack_level(int32_t word);
// One record line "I4,1X,I4,1X,A4,1X,A4,1X,I4"; false for a line too short
// to hold one.
bool parse_field_record(std::string_view line, FieldRecord& r);

// What a group may write: 1 its positional labels, 2 nothing, 3 the
// refusal line. fld: a field label record was written for the group; stg:
// the group took up the grids of the previous one (LAST, LSTn); prv: the
// previous picture's first record is held; read_ok: the group's records
// were read; same: its first record equals the previous picture's.
struct LabelModeInput {
    bool fld = false, overlay = false, read_ok = false, same = false, stg = false, prv = false;
};
int32_t label_mode(const LabelModeInput& in);
// Whether the next group holds the previous picture's first record.
bool next_previous_set(const LabelModeInput& in);

// A section point "35N/100W": whole degrees, the longitude folded into
// -180..180, the last two characters of the latitude and three of the
// longitude, each with its hemisphere letter.
std::string point_text(float lat, float lon);
// A level code as titles show it: without its first character when that is
// blank (" 850" as "850").
std::string shown_level(const C4& level);

// The text of one label request (code LTM, LLL, ...), from the picture's
// first field label record; blank for a request that writes nothing here.
// The four positions are those WRTLBL is given.
std::string request_text(const C3& code, FieldRecord& record, float lat1, float lon1, float lat2,
                         float lon2);

// The name of data file n (1..99) as its slot in GRIDRCTY.DAT holds it,
// kept in FILBLK's current-file name; blank for a slot that cannot be read.
const C45& slot_file_name(int32_t n);

} // namespace nimbo
