/*
 * Turns the codes of label requests into text and decides whether a group may write its labels.
 * parse_field_record splits a record line into hours, packed levels and file number; request_text
 * takes such a record, asks for the view mode and picks the builder for the code. The builders
 * draw their fixed words from the caption table and their values from the record or from shared
 * blocks such as LBLCOM, CNTBLK and GRDHDR. label_mode and next_previous_set work on the caller's
 * flags alone.
 */
#include "planview/label_texts.h"

#include <algorithm>
#include <cmath>

#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/nav/coordtext.h"
#include "core/nav/records.h"
#include "core/text/textconv.h"
#include "gridfile/plot_date.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "planview/plot_positions.h"

namespace nimbo {

namespace {

// The slot width PARSE1 is given; it has to agree with the 15 characters of CaptionWord's text.
constexpr std::size_t kWordWidth = 15;

int32_t whole(float v) {
    return static_cast<int32_t>(std::round(v)); // halves away from zero
}

int32_t view_mode() {
    int16_t mode = 1;
    char letter = ' ', res = ' ';
    GETDSRS(mode, letter, res);
    return mode;
}

// "VT 12 UTC SUN 15 JAN 2023", with "-" and the second valid time after a
// time range.
std::string valid_time(int32_t hour1, int32_t hour2) {
    std::string first;
    FMTDAT(0, static_cast<int16_t>(hour1), first);
    std::string text = caption(Caption::VT) + " " + first;
    if (hour2 == -999) return text;
    std::string second;
    FMTDAT(0, static_cast<int16_t>(hour2), second);
    // Trailing blanks of the first time go, so that the hyphen follows it directly.
    text.resize(len_trim(text));
    return text + "-" + second;
}

std::string run_time() {
    std::string text;
    FMTDAT(2, 0, text);
    return caption(Caption::From) + " " + text;
}

// The flight level of a pressure text in the table of USER\NIMBLBL.USR.
const C4* flight_level(const C4& level) {
    const LblCom& l = LBLCOM;
    // The clamp keeps a wrong NLVPRS from leading the search past the end of the table.
    const int32_t n = std::clamp<int32_t>(l.NLVPRS, 0, static_cast<int32_t>(l.PRSLVL.size()));
    for (int32_t k = 0; k < n; ++k)
        if (l.PRSLVL[static_cast<std::size_t>(k)] == level)
            return &l.FLTLVL[static_cast<std::size_t>(k)];
    return nullptr;
}

// Each level needs an entry in the table; if one is missing, the whole text becomes the "none"
// message, even when the other level was found. A single level also shows its pressure in
// brackets, a layer shows the two flight levels only.
std::string flight_level_text(const C4& level1, const C4& level2) {
    static const std::string none = "NO FLIGHT LEVEL AVAILABLE";
    const C4* f1 = flight_level(level1);
    if (!f1) return none;
    if (level2 == "-999")
        return caption(Caption::FL) + " " + f1->trimmed() + " (" + shown_level(level1) + " " +
               caption(Caption::HPa) + ")";
    const C4* f2 = flight_level(level2);
    if (!f2) return none;
    return caption(Caption::FlLayer) + " " + f1->trimmed() + "-" + f2->trimmed();
}

std::string level_text(const C4& level1, const C4& level2) {
    if (level2 == "-999") return caption(Caption::Level) + "=" + shown_level(level1);
    return caption(Caption::Layer) + "=" + shown_level(level1) + "/" + shown_level(level2);
}

std::string points_text(int32_t mode, float lat1, float lon1, float lat2, float lon2) {
    std::string text = caption(Caption::LatLon) + ": " + point_text(lat1, lon1);
    if (mode == 2) text += "=>" + point_text(lat2, lon2);
    return text;
}

// Mode 3 names the one station in TSTNID, other modes the left and right pair. A blank left
// station suppresses the whole text; the right one is not tested.
std::string stations_text(int32_t mode) {
    const CntBlk& c = CNTBLK;
    const std::string lead = caption(Caption::StnId) + ": ";
    if (mode == 3) return c.TSTNID.blank() ? std::string() : lead + c.TSTNID.str();
    if (c.left_station.blank()) return {};
    return lead + c.left_station.str() + "=>" + c.right_station.str();
}

} // namespace

// The order of the words in both lists must match enum Caption, because caption() uses the enum
// value as the index. Words 0 to 5 come from the first list and 6 to 10 from the second:
// Caption::HPa is 7, so its text is the slot at offset 15 of the second buffer.
const std::array<CaptionWord, 11>& LBLWRD() {
    static const std::array<CaptionWord, 11> words = [] {
        std::array<CaptionWord, 11> w{};
        std::array<char, 6 * kWordWidth> first{};
        std::array<char, 5 * kWordWidth> second{};
        char status = '0';
        PARSE1("VT,FL,LEVEL,LAYER,FILE,LAT/LON", 78, 6, kWordWidth, first, status);
        PARSE1("From,hPa,FL LAYER,HR FORECAST,STNID", 78, 5, kWordWidth, second, status);
        for (std::size_t k = 0; k < w.size(); ++k) {
            const char* at =
                k < 6 ? first.data() + k * kWordWidth : second.data() + (k - 6) * kWordWidth;
            w[k].text = FixedText<15>(std::string_view(at, kWordWidth));
            w[k].length = static_cast<int32_t>(w[k].text.len_trim());
        }
        return w;
    }();
    return words;
}

std::string caption(Caption c) {
    const CaptionWord& w = LBLWRD()[static_cast<std::size_t>(c)];
    return std::string(w.text.view().substr(0, static_cast<std::size_t>(w.length)));
}

// Carries the four characters of a level code in one integer, so that it fits a FieldRecord;
// unpack_level puts the same bytes back. The number is not the pressure and must not be used in
// arithmetic.
int32_t pack_level(const C4& level) {
    return get_i32(reinterpret_cast<const unsigned char*>(level.data()));
}

C4 unpack_level(int32_t word) {
    C4 level;
    put_i32(reinterpret_cast<unsigned char*>(level.data()), word);
    return level;
}

bool parse_field_record(std::string_view line, FieldRecord& r) {
    // Level 2 ends at offset 19, so a shorter line lacks part of a level. "  12 -999  850 -999
    // 3" gives hours 12 and -999, levels " 850" and "-999", and file 3.
    if (line.size() < 19) return false;
    const auto integer = [&](std::size_t at) {
        double v = 0;
        read_fixed(line.substr(at, std::min<std::size_t>(4, line.size() - at)), 0, v);
        return static_cast<int32_t>(v);
    };
    r[0] = integer(0);
    r[1] = integer(5);
    r[2] = pack_level(C4(line.substr(10, 4)));
    r[3] = pack_level(C4(line.substr(15, 4)));
    // The file number may be missing, which gives 0, or shorter than four characters, which the
    // min above allows for.
    r[4] = line.size() > 20 ? integer(20) : 0;
    return true;
}

// The rows of the decision, first match wins. Any: either value.
int32_t label_mode(const LabelModeInput& in) {
    enum Tri : int8_t { No, Yes, Any };
    struct Row {
        Tri fld, overlay, read_ok, same, stg, prv;
        int32_t mode;
    };
    // With fld, read_ok and stg set and overlay and same clear, the rows fail down to the last
    // one, which gives 3. Setting same as well stops one row earlier with 1, and adding overlay
    // gives 2, so an overlay does not write equal labels again.
    static constexpr std::array<Row, 12> rows = {{
        {No, Yes, Any, Any, Any, Any, 2},
        {No, No, Any, Any, No, Any, 2},
        {No, No, Any, Any, Yes, Yes, 1},
        {No, No, Any, Any, Yes, No, 3},
        {Yes, Yes, No, Any, Any, Any, 3},
        {Yes, Yes, Yes, Yes, Any, Any, 2},
        {Yes, Yes, Yes, No, Yes, Any, 3},
        {Yes, Yes, Yes, No, No, Any, 1},
        {Yes, No, No, Any, Any, Any, 3},
        {Yes, No, Yes, Any, No, Any, 1},
        {Yes, No, Yes, Yes, Yes, Any, 1},
        {Yes, No, Yes, No, Yes, Any, 3},
    }};
    const auto fits = [](Tri t, bool v) { return t == Any || (t == Yes) == v; };
    for (const Row& r : rows)
        if (fits(r.fld, in.fld) && fits(r.overlay, in.overlay) && fits(r.read_ok, in.read_ok) &&
            fits(r.same, in.same) && fits(r.stg, in.stg) && fits(r.prv, in.prv))
            return r.mode;
    // The rows cover each combination of the six flags without overlap; a gap left by a changed
    // row would end here and write nothing.
    return 2;
}

// Without a new field record the held one survives only if the group took up the previous grids.
// With one, the records must have been read, and either equal the previous first record or belong
// to a group with grids of its own.
bool next_previous_set(const LabelModeInput& in) {
    return in.fld ? in.read_ok && (in.same || !in.stg) : in.stg && in.prv;
}

std::string point_text(float lat, float lon) {
    float folded = lon;
    LONGLIM(lon, folded);
    std::string lat_text, lon_text;
    char lat_letter = ' ', lon_letter = ' ';
    // Degrees are rounded before formatting, and the longitude after folding: 34.6 and -99.5
    // become 35 and -100, shown as "35N/100W".
    RL2DEG(static_cast<float>(whole(lat)), 5, 1, lat_text, lat_letter);
    RL2DEG(static_cast<float>(whole(folded)), 6, 1, lon_text, lon_letter);
    // Padding to a minimum width keeps the substr positions below from wrapping under zero on a
    // short text.
    lat_text.resize(std::max<std::size_t>(lat_text.size(), 5), ' ');
    lon_text.resize(std::max<std::size_t>(lon_text.size(), 6), ' ');
    return lat_text.substr(lat_text.size() - 2) + lat_letter + "/" +
           lon_text.substr(lon_text.size() - 3) + lon_letter;
}

std::string shown_level(const C4& level) {
    // Drops one blank at most: "  50" comes out as " 50".
    return level[0] == ' ' ? std::string(level.view().substr(1)) : level.str();
}

std::string request_text(const C3& code, FieldRecord& record, float lat1, float lon1, float lat2,
                         float lon2) {
    const int32_t mode = view_mode();
    const C4 level1 = unpack_level(record[2]), level2 = unpack_level(record[3]);
    if (code == "LTM") {
        // In mode 3 the second position carries the two hours instead of a point. They are written
        // into the caller's record, so requests served later from that record see them too.
        if (mode == 3) {
            record[0] = whole(lat2);
            record[1] = whole(lon2);
        }
        return valid_time(record[0], record[1]);
    }
    if (code == "LLL") return mode == 1 ? std::string() : points_text(mode, lat1, lon1, lat2, lon2);
    if (code == "LSN") return mode == 1 ? std::string() : stations_text(mode);
    if (code == "LPL") return level_text(level1, level2);
    if (code == "LFL") return flight_level_text(level1, level2);
    if (code == "LMN") return GRDHDR.IMODEL.str();
    // The title length is held to 0..80, since a negative one cast to size_t would take the whole
    // field.
    if (code == "LFO")
        return std::string(LBLCOM.USRTTL.view().substr(
            0, static_cast<std::size_t>(std::clamp<int16_t>(LBLCOM.USRTLN, 0, 80))));
    if (code == "LDN") return caption(Caption::File) + "=" + slot_file_name(record[4]).trimmed();
    // The forecast hour is written only in mode 1 and for a single time; a time range leaves it
    // blank.
    if (code == "LLN")
        return mode == 1 && record[1] == -999
                   ? fmt_i_widened(record[0], 3) + caption(Caption::HrForecast)
                   : std::string();
    if (code == "LFD") return run_time();
    return {};
}

// The reference points at FILBLK.slot_name, which the next call overwrites, so a caller that needs
// two names must copy the first.
const C45& slot_file_name(int32_t n) {
    SlotRecord s;
    read_slot(n, s); // a slot that cannot be read comes back blank
    FILBLK.slot_name = C45(s.name.view().substr(0, C45::size()));
    return FILBLK.slot_name;
}

} // namespace nimbo
