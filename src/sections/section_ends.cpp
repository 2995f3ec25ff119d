/*
 * Turns a section word and the text that goes with it into two end points, and explains in words
 * why a place was refused. A fixed table tells how the word gives its ends and which level source
 * it asks for. The ends are then read from the command's words or from a typed answer; pairs pass
 * through the shared TXTBUF, which must be filled just before it is parsed. Reading does not judge
 * the values: check_ends does that afterwards, relying on ends_fault for the reason.
 */
#include "sections/section_ends.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "core/nav/coordtext.h"
#include "core/text/textconv.h"
#include "kit/runlog.h"
#include "planview/label_texts.h"
#include "planview/station_lookup.h"

namespace nimbo {

namespace {

struct SectionWord {
    const char* name;
    EndsFrom from;
    int16_t source; // 1 is 2 with all levels
};
// Three ways of giving the ends times three level sources. A name must match the whole trimmed
// word, so a longer word that merely begins with XSCT is no section word.
constexpr SectionWord kWords[] = {
    {"XSCT", EndsFrom::kPairs, 1},       {"XSTN", EndsFrom::kStations, 1},
    {"CROS", EndsFrom::kLastSection, 1}, {"XSCI", EndsFrom::kPairs, 3},
    {"XSTI", EndsFrom::kStations, 3},    {"CRSI", EndsFrom::kLastSection, 3},
    {"XSCH", EndsFrom::kPairs, 4},       {"XSTH", EndsFrom::kStations, 4},
    {"CRSH", EndsFrom::kLastSection, 4},
};

// The pointer leads into the constant table, so it stays valid; null means no section word.
const SectionWord* find_word(const C10& word) {
    const std::string w = word.trimmed();
    for (const auto& k : kWords)
        if (w == k.name) return &k;
    return nullptr;
}

// Reads the four values of a typed pair of ends from TXTBUF.
EndsRead pairs_from_text(SectionEnds& ends) {
    // The caller must have put the text in TXTBUF. Values come in the order latitude, longitude,
    // latitude, longitude, and status '0' alone means success; otherwise ends keeps its old
    // values.
    std::array<float, 4> v{};
    char status = '1';
    IN2RL(TXTBUF, 4, v, status);
    if (status != '0') return EndsRead::kAsk;
    // Replaces the whole record, so station names from an earlier pair do not linger beside typed
    // coordinates.
    ends = SectionEnds{v[0], v[1], v[2], v[3], C4(), C4()};
    runlog::line("XSCT LT/LN= " + std::to_string(v[0]) + " " + std::to_string(v[1]) + " " +
                 std::to_string(v[2]) + " " + std::to_string(v[3]));
    return EndsRead::kRead;
}

EndsRead stations(std::string_view left, std::string_view right, SectionEnds& ends) {
    if (left.find_first_not_of(' ') == std::string_view::npos ||
        right.find_first_not_of(' ') == std::string_view::npos)
        return EndsRead::kAsk;
    // Both lookups fill a local record first, so an unknown right station cannot leave ends with a
    // new left end and an old right one. Up to eight characters are looked up, but four are kept
    // as the station's name.
    SectionEnds found;
    StationLookupStatus iret;
    STLTLN(C8(left.substr(0, 8)), found.lat1, found.lon1, iret);
    if (iret != kNoFailure) return EndsRead::kAsk;
    STLTLN(C8(right.substr(0, 8)), found.lat2, found.lon2, iret);
    if (iret != kNoFailure) return EndsRead::kAsk;
    found.left_station = C4(left.substr(0, 4));
    found.right_station = C4(right.substr(0, 4));
    ends = found;
    return EndsRead::kRead;
}

} // namespace

EndsFrom ends_from(const C10& word) {
    const SectionWord* w = find_word(word);
    return w ? w->from : EndsFrom::kNone;
}

int16_t level_source_of(const C10& word, bool all_levels) {
    const SectionWord* w = find_word(word);
    if (!w) return 0;
    // Only source 1 reacts to all_levels: XSCT then gives 2, while XSCI stays 3 and XSCH stays 4.
    return w->source == 1 && all_levels ? int16_t{2} : w->source;
}

EndsRead ends_from_words(EndsFrom from, std::span<const C10> words, std::span<const char> delims,
                         SectionEnds& ends) {
    // Tested before the kind of word, so 9999 leaves the mode for pairs, stations and the last
    // section alike.
    if (words.size() > 1 && words[1].trimmed() == "9999") return EndsRead::kLeave;
    if (from == EndsFrom::kPairs) {
        std::string text;
        // Joins at most nine words after the section word, each followed by its own delimiter, so
        // that the number reader sees the separators as typed. A blank stands in where the
        // delimiters run out.
        for (std::size_t k = 1; k < 10 && k < words.size(); ++k)
            text += std::string(words[k].view()) + (k < delims.size() ? delims[k] : ' ');
        TXTBUF = C90(text);
        return pairs_from_text(ends);
    }
    // The last section's ends are not read here: that kind returns kAsk, as does a station word
    // with fewer than two names after it.
    if (from != EndsFrom::kStations || words.size() < 3) return EndsRead::kAsk;
    return stations(words[1].view(), words[2].view(), ends);
}

EndsRead ends_from_answer(EndsFrom from, std::string_view answer, SectionEnds& ends) {
    TXTBUF = C90(answer);
    if (from == EndsFrom::kPairs) return pairs_from_text(ends);
    if (from != EndsFrom::kStations) return EndsRead::kAsk;
    std::span<char> text(TXTBUF.c.data(), TXTBUF.c.size());
    int16_t start = 1, end = 0, flag = 0;
    SUBSTR(text, start, end, flag);
    if (flag == 2) return EndsRead::kAsk;
    // SUBSTR's positions count from 1 and include the end, so a word from 1 to 4 becomes substr(0,
    // 4).
    const std::string first(TXTBUF.view().substr(start - 1, end - start + 1));
    // Comes before the test for flag 1, so 9999 with no second word after it still leaves the mode
    // instead of asking again.
    if (first == "9999") return EndsRead::kLeave;
    if (flag == 1) return EndsRead::kAsk;
    int16_t next = static_cast<int16_t>(end + 1), next_end = 0;
    SUBSTR(text, next, next_end, flag);
    // Flag 1 is accepted here though it was refused after the first word, because no third word is
    // needed.
    if (flag == 2) return EndsRead::kAsk;
    const std::string second(TXTBUF.view().substr(next - 1, next_end - next + 1));
    return stations(first, second, ends);
}

std::string_view ends_prompt(EndsFrom from) {
    return from == EndsFrom::kStations
               ? "Input LEFT/RIGHT 4 letter station id's                 or [CR] to quit ->"
               : "Input XSCT left, right lat/lon                pairs or [CR] to quit->";
}

namespace {

// Why the numbers of a typed place are none: one beyond a pole or beyond a
// circle, as written; empty when there are not as many numbers as the
// place takes, or they lie where places do.
std::string place_number_fault(const std::vector<std::string>& items, int points) {
    // A wrong count is not explained here; the empty result makes the caller describe what the
    // line takes instead.
    if (items.size() != static_cast<std::size_t>(2 * points)) return {};
    std::string fault;
    for (std::size_t k = 0; k < items.size(); ++k) {
        std::string number = items[k];
        // back() needs a non-empty item, which holds because the caller splits the text with >>.
        const char letter =
            static_cast<char>(std::toupper(static_cast<unsigned char>(number.back())));
        const bool lettered = std::string_view("NSEW").find(letter) != std::string_view::npos;
        if (lettered) number.pop_back();
        char* end = nullptr;
        const float v = std::strtof(number.c_str(), &end);
        // A lone letter such as N leaves an empty string, on which strtof also stops at the
        // terminator, so emptiness needs its own test.
        if (number.empty() || *end != '\0') return {};
        // A letter decides over position: 100W is a longitude even when it comes first. Without
        // letters, even indexes are latitudes, as 40 and 35 are in 40 100 35 80.
        const bool latitude = lettered ? letter == 'N' || letter == 'S' : k % 2 == 0;
        // The first fault is kept, but the loop goes on because a later item that is no number
        // must still cancel it. So 95 100 35 80 reports 95, while 95 100 35 8X reports nothing.
        if (!fault.empty()) continue;
        if (latitude && std::fabs(v) > 90.0f)
            fault = items[k] + " IS NO LATITUDE - A LATITUDE LIES FROM -90 (90S) TO 90 (90N)";
        else if (!latitude && std::fabs(v) > 360.0f)
            fault =
                items[k] + " IS NO LONGITUDE - A LONGITUDE LIES FROM -360 TO 360 (WEST POSITIVE)";
    }
    return fault;
}

} // namespace

// Tries the reasons from the most specific: off the grid, then a number out of range, then the
// general form of the line. The example in the last one repeats the user's own word, so XSTN is
// shown with two stations and XSTI likewise.
std::string unattended_place_reason(const C10& word, int points, bool stations, bool off_grid,
                                    std::string_view typed) {
    const std::string w = word.trimmed();
    const std::string what = points == 2 ? "SECTION'S ENDS ARE" : "SECTION'S POINT IS";
    if (off_grid) return w + ": THE " + what + " OFF THE GRID OF THE DATA FILE";
    std::vector<std::string> items;
    std::istringstream in{std::string(typed)};
    for (std::string item; in >> item;)
        items.push_back(item);
    // Station names are not numbers, so this check is passed over for them and they get the
    // general text.
    if (const std::string fault = stations ? std::string() : place_number_fault(items, points);
        !fault.empty()) {
        std::string line = w;
        for (const std::string& item : items)
            line += " " + item;
        return line + " REFUSED - " + fault;
    }
    const std::string place =
        stations ? (points == 2 ? "TWO KNOWN STATIONS" : "ONE KNOWN STATION")
                 : (points == 2 ? "TWO LATITUDE/LONGITUDE PAIRS" : "ONE LATITUDE/LONGITUDE POINT");
    const std::string example = stations ? (points == 2 ? " KOUN KDFW" : " KOUN")
                                         : (points == 2 ? " 40 100 35 80" : " 35 97");
    return w + " TAKES " + place + " AND NOTHING ELSE (\"" + w + example + "\"" +
           (stations ? "" : ", LONGITUDES WEST POSITIVE") +
           "): A SECTION IS SET UP ON ONE LINE AND DRAWN ON THE NEXT (\"TEMP\")";
}

// Shifts each longitude by one circle at most, which is enough when it starts no more than 540
// degrees from the centre. With the centre at 100, a longitude of -100 lies 200 away and becomes
// 260, which is 160 away. A difference of exactly 180 is left alone.
void bring_near_centre(SectionEnds& ends, float centre_lon) {
    for (float* lon : {&ends.lon1, &ends.lon2}) {
        if (*lon - centre_lon > 180.0f)
            *lon -= 360.0f;
        else if (centre_lon - *lon > 180.0f)
            *lon += 360.0f;
    }
}

std::string ends_fault(const SectionEnds& ends) {
    // The mark of no section is itself beyond 90, so it must be let through before the latitude
    // test.
    if (ends.lat1 == 99.99f) return {};
    if (std::fabs(ends.lat1) > 90.0f || std::fabs(ends.lat2) > 90.0f)
        return "A LATITUDE BEYOND 90 DEGREES";
    if (std::fabs(ends.lon1) > 720.0f || std::fabs(ends.lon2) > 720.0f)
        return "A LONGITUDE BEYOND 720 DEGREES";
    // Whole circles are taken out, so 100 and -260, which differ by 360, count as the same
    // longitude.
    const float apart = std::fmod(std::fabs(ends.lon1 - ends.lon2), 360.0f);
    // At a pole every longitude is the same place. Testing the first latitude is enough, because
    // the condition below also demands equal latitudes; ends at 90 and -90 therefore remain two
    // places.
    const bool pole = std::fabs(ends.lat1) == 90.0f;
    if (ends.lat1 == ends.lat2 && (pole || apart == 0.0f)) {
        std::string place = point_text(ends.lat1, ends.lon1);
        std::erase(place, ' ');
        return "THE TWO ENDS ARE ONE PLACE (" + place + ") - A SECTION RUNS BETWEEN TWO PLACES";
    }
    return {};
}

EndsRead check_ends(const SectionEnds& ends) {
    // Faults come first; the mark 99.99 has none, so it reaches the next line and gives kLeave.
    if (!ends_fault(ends).empty()) return EndsRead::kAsk;
    return ends.lat1 >= 99.9f ? EndsRead::kLeave : EndsRead::kRead;
}

} // namespace nimbo
