/*
 * Turns the typed line of a point view into a PointRequest. read_point_location drops a leading
 * file word, splits the line into words, finds the place keywords, and decodes one of three forms:
 * position, station or grid point. A refused line goes through show_point_message, which sets the
 * message and reports the failure, and the call returns false. The parcel choice is not part of
 * the request but goes into the shared PCLBLK, where parcel_title reads it.
 */
#include "soundingviews/point_location.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "command/fileword.h"
#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "maps/mapgeometry.h"
#include "sounding/records.h"

namespace nimbo {
namespace {

// The words of the work copy: upper-cased, cut at the first "&".
std::vector<std::string> words_of(std::string_view line) {
    // Without an "&" find gives npos, and substr then takes the whole line.
    std::string text(line.substr(0, line.find('&')));
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of separators are skipped together, so no empty word is stored; find_keys relies on
        // that when it looks at a word's first character.
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t'))
            ++i;
        std::size_t e = i;
        while (e < text.size() && text[e] != ' ' && text[e] != ',' && text[e] != '\t')
            ++e;
        if (e > i) words.push_back(text.substr(i, e - i));
        i = e;
    }
    return words;
}

bool starts(std::string_view word, std::string_view key) {
    // A word shorter than the key compares unequal, as substr stops at the word's end.
    return word.substr(0, key.size()) == key;
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Where a keyword stands: its word and the text that follows it in that
// word (its operand, up to the next keyword when one is joined to it).
struct Keyword {
    // The index in the word list, or -1 while the keyword has not been seen.
    int word = -1;
    std::string rest;
    bool found() const { return word >= 0; }
};

// The operand of a keyword: the rest of its word, else the next word.
std::string operand(const Keyword& k, const std::vector<std::string>& words) {
    // "LAT35" gives "35" from its own word and "LAT 35" takes the next one. A keyword at the
    // line's end gives an empty text. Call this only for a keyword that was found, as the next
    // word is counted from its index.
    if (!k.rest.empty()) return k.rest;
    const auto next = static_cast<std::size_t>(k.word + 1);
    return next < words.size() ? words[next] : std::string();
}

// The station text: the operand of STID, a short next word with its
// separating blank where the options keep it.
std::string station_text(const Keyword& k, const std::vector<std::string>& words,
                         const PointLineOptions& o) {
    std::string id = operand(k, words);
    // "OUN" becomes " OUN", four characters long, and so passes as a four-character id instead of
    // being refused as a three-letter one. A blank is added only when the id stands in a word of
    // its own.
    if (o.blank_before_short_id && k.rest.empty() && !id.empty() && id.size() < 4) id = " " + id;
    return id.substr(0, 6);
}

// The trimmed length of the line as the view reads it: left-justified and
// cut at the first "&".
std::size_t line_length(std::string_view line) {
    line = line.substr(0, line.find('&'));
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0;
    return line.find_last_not_of(' ') + 1 - first;
}

// The line from its view word on. A file word before the view ("FI02 SKEW
// LAT 35 LON 97") chose the file the view is drawn from before the view
// ran, and is no part of the place.
std::string_view past_file_word(std::string_view line) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return line;
    // The file word ends at a blank or comma and has at most eight characters. A line of a single
    // word is returned whole, since nothing would be left for the view.
    const std::size_t end = line.find_first_of(" ,", start);
    if (end == std::string_view::npos || end - start > 8) return line;
    if (!file_word_index(C8(line.substr(start, end - start)), 1)) return line;
    return line.substr(end + 1);
}

// The place keywords of one line, each with its own word index; joined keywords share an index.
struct Keys {
    Keyword lat, lon, stid, x, y;
};

// Looks for keywords from the second word on, as word 0 names the view. The first occurrence of
// each keyword wins, and later ones are passed over.
Keys find_keys(const std::vector<std::string>& words) {
    Keys k;
    for (int w = 1; w < static_cast<int>(words.size()); ++w) {
        const std::string& s = words[static_cast<std::size_t>(w)];
        if (!k.lat.found() && starts(s, "LAT")) {
            k.lat = {w, s.substr(3)};
            // A longitude joined to the latitude's hemisphere letter.
            const std::size_t at = k.lat.rest.find("LON");
            // In "LAT35NLON97W" the rest "35NLON97W" has LON at 3, after the N: the longitude gets
            // "97W" and the latitude keeps "35N".
            if (at != std::string::npos && at > 0 &&
                (k.lat.rest[at - 1] == 'N' || k.lat.rest[at - 1] == 'S') && !k.lon.found()) {
                // The longitude must be copied out before the next line cuts it off the latitude's
                // text.
                k.lon = {w, k.lat.rest.substr(at + 3)};
                k.lat.rest.resize(at);
            }
        } else if (!k.lon.found() && starts(s, "LON")) {
            k.lon = {w, s.substr(3)};
        } else if (!k.stid.found() && starts(s, "STID")) {
            k.stid = {w, s.substr(4)};
        } else if (!k.x.found() && s[0] == 'X' && (s.size() == 1 || is_digit(s[1]))) {
            // A word counts as X only when it is the bare letter or a digit follows, so other
            // words beginning with X are not taken.
            k.x = {w, s.substr(1)};
            const std::size_t at = k.x.rest.find('Y');
            if (at != std::string::npos && !k.y.found() &&
                (at + 1 == k.x.rest.size() || is_digit(k.x.rest[at + 1]))) {
                // "X45Y30" splits into "45" and "30". In "X45Y 30" the Y has an empty rest, and
                // operand then takes the next word.
                k.y = {w, k.x.rest.substr(at + 1)};
                k.x.rest.resize(at);
            }
        } else if (!k.y.found() && s[0] == 'Y' && (s.size() == 1 || is_digit(s[1]))) {
            k.y = {w, s.substr(1)};
        }
    }
    return k;
}

// A coordinate: the number up to its hemisphere letter, read from at most
// `width` characters; the negative letter turns the sign.
std::optional<float> coordinate(std::string text, char positive, char negative, int width,
                                float limit) {
    float sign = 1;
    // Whatever follows the letter is dropped. With W positive and E negative, "97.4E" gives -97.4,
    // and a number without a letter keeps its sign.
    const std::size_t letter = text.find_first_of(std::string{positive, negative});
    if (letter != std::string::npos) {
        if (text[letter] == negative) sign = -1;
        text.resize(letter);
    }
    // A lone hemisphere letter leaves no number and is refused.
    if (text.empty()) return std::nullopt;
    // The cut shortens the number and does not round it: "35.2178" at width 5 is read as 35.21.
    text.resize(std::min(text.size(), static_cast<std::size_t>(width)));
    bool ok = false;
    const float v = IStringToReal(text, &ok);
    // The negated comparison refuses a NaN along with values over the limit; the limit itself is
    // accepted.
    if (!ok || !(std::fabs(v) <= limit)) return std::nullopt;
    return sign * v;
}

// The typed text of a coordinate before its hemisphere letter, at most
// `width` characters, and the letter.
std::string typed_number(const std::string& text, char positive, char negative, std::size_t width,
                         char& letter) {
    const std::size_t at = text.find_first_of(std::string{positive, negative});
    // With no letter typed the positive one is reported, which matches the sign coordinate gives.
    letter = at != std::string::npos ? text[at] : positive;
    return text.substr(0, std::min(at, width));
}

// A grid index of at most five digits.
std::optional<int32_t> grid_index(const std::string& text) {
    // Digits alone are accepted, so a sign or a decimal point is refused: "00045" gives 45, "4.5"
    // nothing.
    if (text.empty() || text.size() > 5 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return is_digit(c); }))
        return std::nullopt;
    return IStringToInteger(text);
}

// The order of these tests decides, not the order on the line: with both MLSI and SBSI typed the
// result is 1. No parcel word gives 0, the same as MUSI. The numbers are the ones parcel_title
// switches on.
int32_t parcel_of(const std::vector<std::string>& words) {
    const auto has = [&](std::string_view key) {
        return std::any_of(words.begin() + 1, words.end(),
                           [&](const std::string& w) { return starts(w, key); });
    };
    if (has("MUSI")) return 0;
    if (has("SBSI")) return 1;
    if (has("MLSI")) return 2;
    if (has("USSI")) return 3;
    return 0;
}

} // namespace

PointLineOptions point_line_options(std::string_view word) {
    // The Stuve view shares the skew-T's wording, so its message names SKEW.
    const std::string_view shown = word == "STUV" ? "SKEW" : word;
    return {std::string(shown) + " - NO LOCATION INFORMATION ENTERED", {}, true};
}

PointLineOptions tephigram_line_options() {
    PointLineOptions o{"TEPH - NO LOCATION INFORMATION ENTERED", {}, true};
    o.no_location_at_five = true;
    o.blank_before_short_id = true;
    return o;
}

PointLineOptions bufkit_line_options() {
    // Starts from the tephigram's options and keeps their length test and short-id rule. With
    // parcel_keys off, reading a line leaves PCLBLK.parcel untouched.
    PointLineOptions o = tephigram_line_options();
    o.no_location = "BUFKIT - NO LOCATION INFORMATION ENTERED";
    o.parcel_keys = false;
    return o;
}

PointLineOptions trajectory_line_options() {
    // The two texts differ only in the run of blanks before the last word.
    return {"PLOTTRAJECTORY - NO LOCATION INFORMATION      ENTERED",
            "PLOTTRAJECTORY - NO LOCATION INFORMATION ENTERED", false};
}

void show_point_message(C90& message, std::string_view text, std::string_view log_text) {
    message = C90(text);
    // An empty log text means the log gets the same words as the screen.
    runlog::line(log_text.empty() ? text : log_text);
    WTVLMLN(2, text);
    outcome::failure(text);
    TWAIT(-1);
}

bool read_point_location(std::string_view line, const PointLineOptions& options,
                         PointRequest& request, C90& message) {
    // This must come before the split: in "FI02 SKEW LAT 35 LON 97" SKEW has to become word 0, or
    // LAT would not count as the word right after the view's.
    line = past_file_word(line);
    const std::vector<std::string> words = words_of(line);
    // Clears whatever an earlier line left, so fields this line does not set hold their defaults.
    request = PointRequest{};
    for (const std::string& w : words)
        if (w.find("BKW") != std::string::npos) request.backward = true;
    // This is set before the place is checked, so a line refused further down has still changed
    // the parcel.
    if (options.parcel_keys) PCLBLK.parcel = parcel_of(words);

    const auto fail = [&](std::string_view text, std::string_view log_text = {}) {
        show_point_message(message, text, log_text);
        return false;
    };
    // A place the line gives in no form: the run's reason says the forms.
    const auto no_place = [&] {
        const std::string word = words.empty() ? std::string("SKEW") : words[0];
        show_point_message(message, "MISSING PROPER STATION COMMAND");
        outcome::reason("THE PLACE FOLLOWS " + word + " IN ONE OF ITS FORMS: \"" + word +
                        " STID KOUN\", \"" + word + " LAT 35.2 LON 97.4\" (NORTH, WEST), \"" +
                        word + " X 45 Y 30\" (A GRID POINT)");
        return false;
    };
    if (options.no_location_at_five ? line_length(line) == 5 : words.size() <= 1)
        return fail(options.no_location, options.no_location_log);
    // A point view shows the hour in use: an hour word on its line would be
    // passed over unsaid.
    for (std::size_t w = 1; w < words.size(); ++w) {
        const std::string& h = words[w];
        // An F with three digits, such as "F012", is refused as an hour unless it directly follows
        // STID, where it may be a station id.
        if (h.size() == 4 && h[0] == 'F' && words[w - 1] != "STID" &&
            std::all_of(h.begin() + 1, h.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            show_point_message(message,
                               h + " IS NO WORD OF " + words[0] + " - IT SHOWS THE HOUR IN USE, " +
                                   std::to_string(SPCBLK.IFHR) +
                                   "; A LINE BEFORE IT CHOOSES THE HOUR, AS IN \"HGHT " + h + "\"");
            return false;
        }
    }

    const Keys k = find_keys(words);
    enum class Form { position, station, grid } form = Form::station;
    // LAT, STID or X right after the view's word lets the form be chosen directly: position before
    // station, station before grid. "SKEW STID KOUN LAT 35 LON 97" is therefore drawn at the
    // position.
    const bool second_is_key = k.lat.word == 1 || k.stid.word == 1 || k.x.word == 1;
    if (second_is_key && k.lat.found() && k.lon.found()) {
        form = Form::position;
    } else if (second_is_key && k.stid.found()) {
        form = Form::station;
    } else if (second_is_key && k.x.found() && k.y.found()) {
        form = Form::grid;
    } else {
        // Half a pair is reported by its missing partner, even when an STID stands later on the
        // line. Past these tests a place needs an STID, though a full LAT/LON pair on the same
        // line is still preferred to it.
        if (k.lat.found() && !k.lon.found()) return fail("MISSING PROPER LONGITUDE");
        if (k.lon.found() && !k.lat.found()) return fail("MISSING PROPER LATITUDE");
        if (k.x.found() && !k.y.found()) return fail("MISSING PROPER Y GRID POINT");
        if (k.y.found() && !k.x.found()) return fail("MISSING PROPER X GRID POINT");
        if (!k.stid.found()) return no_place();
        form = k.lat.found() && k.lon.found() ? Form::position : Form::station;
    }

    switch (form) {
    case Form::position: {
        // Longitude is positive west here and may run to 360 either way, latitude to 90.
        const auto lat = coordinate(operand(k.lat, words), 'N', 'S', 5, 90);
        if (!lat) return fail("MISSING PROPER LATITUDE");
        const auto lon = coordinate(operand(k.lon, words), 'W', 'E', 6, 360);
        if (!lon) return fail("MISSING PROPER LONGITUDE");
        request.kind = 1;
        request.lat = *lat;
        request.lon = *lon;
        // The typed digits are kept beside the numbers, and the same calls fill in the hemisphere
        // letters.
        request.typed_lat =
            FixedText<5>(typed_number(operand(k.lat, words), 'N', 'S', 5, request.lat_letter));
        request.typed_lon =
            FixedText<6>(typed_number(operand(k.lon, words), 'W', 'E', 6, request.lon_letter));
        return true;
    }
    case Form::station: {
        const std::string id = station_text(k.stid, words, options);
        // The id's length picks the case: three is refused, four is a station id, five digits are
        // a station number. Other lengths, an empty operand among them, end in no_place.
        if (id.size() == 3) return fail("UNABLE TO LOCATE 3-LETTER STATION ID");
        if (id.size() == 4) {
            request.kind = 2;
            request.stid = C4(id);
            return true;
        }
        if (id.size() == 5 && std::all_of(id.begin(), id.end(), is_digit)) {
            if (id == "99999") return fail("UNABLE TO LOCATE STATION ID 99999");
            request.kind = 3;
            request.stnum = FixedText<6>(id);
            return true;
        }
        return no_place();
    }
    case Form::grid: {
        const std::string xs = operand(k.x, words), ys = operand(k.y, words);
        const auto x = grid_index(xs);
        if (!x) return fail("MISSING PROPER X GRID POINT");
        // Both operands are checked before the request is touched, X first, so its message comes
        // up when both are bad.
        const auto y = grid_index(ys);
        if (!y) return fail("MISSING PROPER Y GRID POINT");
        request.kind = 1;
        request.grid_point = true;
        request.typed_x = FixedText<5>(xs);
        request.typed_y = FixedText<5>(ys);
        request.grid_x = static_cast<float>(*x);
        request.grid_y = static_cast<float>(*y);
        // The grid point is turned into latitude and longitude, measured from GPOLEI and GPOLEJ.
        // It can then share kind 1 with a typed position, and grid_point tells the two apart.
        maps::to_earth({request.grid_x - NAVBLK.GPOLEI, request.grid_y - NAVBLK.GPOLEJ},
                       request.lat, request.lon);
        return true;
    }
    }
    // Each form returns inside the switch; this line only closes the function for values outside
    // the enum.
    return false;
}

} // namespace nimbo
