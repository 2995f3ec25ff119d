/*
 * Turns typed latitudes and longitudes into numbers and back, and shifts longitudes by whole turns
 * into the range a caller needs. IN2RL hands the trimmed text to PositionReader, which splits it
 * at blanks, reads each item either by its hemisphere letter (through DEG2RL) or by its place, and
 * stores it in the caller's span. RL2DEG goes the other way. The letters come from the shared
 * LBLCOM and ADJLON's reference from NAVBLK and KGDBLK, so results depend on what these hold at
 * the time of the call.
 */
#include "core/nav/coordtext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/format/fortran_format.h"
#include "core/nav/records.h"
#include "core/text/textconv.h"
#include "kit/runlog.h"
#include "kit/strings.h"

namespace {

// These kinds double as field widths: DEG2RL takes their absolute value as the number of
// characters of a whole number. A negated kind means a plain number without letter or range.
constexpr int16_t kLatitude = 5;
constexpr int16_t kLongitude = 6;

struct LetterPair {
    char positive, negative;
};

// The hemisphere letters of a latitude or longitude under a selector; none
// for any other kind or selector.
std::optional<LetterPair> letter_pair(int16_t kind, int32_t selector) {
    if ((kind != kLatitude && kind != kLongitude) || selector < 1 || selector > 2)
        return std::nullopt;
    // HEMIDX holds two entries per kind and four per selector: selector 1 has latitude at 0 and
    // longitude at 2, selector 2 has them at 4 and 6.
    const std::size_t first = static_cast<std::size_t>(4 * (selector - 1) + 2 * (kind - kLatitude));
    const auto letter = [](int16_t k) {
        // HEMIDX entries count from 1 into CMPLET; any other value becomes '\0', which
        // is_letter_of never matches.
        return k >= 1 && k <= 4 ? nimbo::LBLCOM.CMPLET[k - 1] : '\0';
    };
    return LetterPair{letter(nimbo::LBLCOM.HEMIDX[first]), letter(nimbo::LBLCOM.HEMIDX[first + 1])};
}

// Inner blanks go too, so "1 2" reads as 12.
std::string without_blanks(std::string_view s) {
    std::string r;
    for (char c : s)
        if (c != ' ') r += c;
    return r;
}

// A whole number from a fixed field, blanks ignored; an all-blank field is 0.
std::optional<float> read_integer_field(std::string_view field) {
    const std::string s = without_blanks(field);
    if (s.empty()) return 0.0f;
    bool ok = false;
    const int32_t v = IStringToInteger(s, &ok);
    if (!ok) return std::nullopt;
    return static_cast<float>(v);
}

// A real from a fixed field, blanks ignored, with an E or D exponent.
std::optional<float> read_real_field(std::string_view field) {
    std::string s = without_blanks(field);
    if (s.empty()) return 0.0f;
    std::replace(s.begin(), s.end(), 'D', 'E');
    std::replace(s.begin(), s.end(), 'd', 'E');
    bool ok = false;
    const float v = IStringToReal(s, &ok);
    if (!ok) return std::nullopt;
    return v;
}

// Both limits are included, and a NaN fails the comparison for either kind.
bool in_range(int16_t kind, float v) {
    if (kind == kLatitude) return std::fabs(v) <= 90.0f;
    if (kind == kLongitude) return std::fabs(v) <= 360.0f;
    return true;
}

bool is_letter_of(char c, char letter) {
    return letter != '\0' && c == letter;
}

void log_format_error(bool no_values) {
    if (!no_values) nimbo::runlog::line("ERROR:  INPUT DATA HAS INCORRECT FORMAT ");
    nimbo::runlog::line("in2rl: ERROR:  .. NO LAT/LON VALUES ENTERED   ");
}

// Reads the items of a typed position. Places are 1-based: with hemisphere
// letters latitudes go to places 1 and 3, longitudes to 2 and 4, a plain
// third number to place 3.
class PositionReader {
  public:
    PositionReader(std::string_view text, int32_t n, std::span<float> values)
        : text_(text), n_(n), values_(values) {}

    // '0' or '1'; the log gets the reason of a failure.
    char read() {
        const auto& h = nimbo::LBLCOM.CMPLET;
        // One hemisphere letter anywhere in the text puts all its items under the letter rules, so
        // "45N 90" for two values fails at the bare 90.
        const bool hemisphere_mode = std::any_of(text_.begin(), text_.end(), [&](char c) {
            return std::any_of(h.begin(), h.end(), [c](char l) { return is_letter_of(c, l); });
        });
        std::size_t pos = 0;
        bool last = false;
        int32_t k = 0;
        while (k < n_ && !last) {
            pos = text_.find_first_not_of(' ', pos);
            if (pos == std::string_view::npos) {
                log_format_error(true);
                return '1';
            }
            // Only an item that touches the end of the text sets last, so trailing blanks would
            // make a full entry fail.
            std::size_t end = text_.find(' ', pos);
            if (end == std::string_view::npos) {
                end = text_.size();
                last = true;
                nimbo::runlog::line("GOING TO 110");
            }
            ++k;
            const std::string_view item = text_.substr(pos, end - pos);
            if (!(hemisphere_mode ? hemisphere_item(item) : plain_item(item, k))) {
                log_format_error(false);
                return '1';
            }
            pos = end;
        }
        const bool complete = hemisphere_mode ? hemisphere_complete() : plain_ == n_;
        // If last is still unset after n_ items, something follows them: "1 2 3" for two values
        // fails here.
        if (!last || !complete) {
            log_format_error(false);
            return '1';
        }
        return '0';
    }

  private:
    bool hemisphere_item(std::string_view item) {
        const auto& h = nimbo::LBLCOM.CMPLET;
        const char c = item.back();
        const std::string_view number = item.substr(0, std::min<std::size_t>(item.size() - 1, 6));
        if (is_letter_of(c, h[0]) || is_letter_of(c, h[1])) {
            // A letter needs a number before it, and a second latitude is taken only when four
            // values are wanted.
            if (item.size() == 1 || (lats_ == 1 && n_ != 4) || lats_ == 2) return false;
            // The place follows from the kind and how many came before, not from the item's
            // position: "90W 45N" still puts the latitude in place 1.
            return convert(kLatitude, number, c, lats_++ == 0 ? 1 : 3);
        }
        if (is_letter_of(c, h[2]) || is_letter_of(c, h[3])) {
            if (item.size() == 1 || (lons_ == 1 && n_ != 4) || lons_ == 2) return false;
            return convert(kLongitude, number, c, lons_++ == 0 ? 2 : 4);
        }
        const bool numeric = (c >= '0' && c <= '9') || c == '.';
        if (n_ != 3 || !numeric || third_) return false;
        third_ = true;
        // The negated kind makes DEG2RL skip the letter and range tests while still allowing six
        // characters.
        return convert(-kLongitude, item.substr(0, 6), ' ', 3);
    }

    bool convert(int16_t kind, std::string_view number, char letter, int32_t place) {
        float value = 0;
        char status = '1';
        DEG2RL(kind, number, letter, 1, value, status);
        nimbo::runlog::line(nimbo::ListLine("DEG2RL IDX,RTNCODE,RLDEG=")
                            << place << std::string(" ") + status << value);
        if (status != '0' || !store(place, value)) return false;
        return true;
    }

    bool hemisphere_complete() const {
        switch (n_) {
        case 2:
            return lats_ == 1 && lons_ == 1 && !third_;
        case 3:
            return lats_ == 1 && lons_ == 1 && third_;
        case 4:
            return lats_ == 2 && lons_ == 2;
        default:
            return false;
        }
    }

    bool plain_item(std::string_view item, int32_t place) {
        bool ok = false;
        const float v = IStringToReal(item, &ok);
        // Places 1 and 2 (and 3 and 4 of two end points) are a latitude and
        // a longitude; the third of three values is a plain number.
        const bool lat = place == 1 || (place == 3 && n_ == 4);
        const bool lon = place == 2 || (place == 4 && n_ == 4);
        // A negated kind matches neither test in in_range, so the third of three values may have
        // any size.
        const int16_t kind = lat ? kLatitude : lon ? kLongitude : -kLongitude;
        if (!ok || !in_range(kind, v) || !store(place, v)) return false;
        ++plain_;
        return true;
    }

    bool store(int32_t place, float v) {
        // A span shorter than the places asked for makes the entry fail instead of being written
        // past its end.
        if (place < 1 || static_cast<std::size_t>(place) > values_.size()) return false;
        values_[place - 1] = v;
        return true;
    }

    std::string_view text_;
    int32_t n_;
    std::span<float> values_;
    int lats_ = 0, lons_ = 0, plain_ = 0;
    bool third_ = false;
};

} // namespace

void IN2RL(nimbo::C90& text, int32_t n, std::span<float> values, char& status) {
    // The length without trailing blanks matters because the reader accepts the last item only
    // where the text ends.
    const int32_t used = static_cast<int32_t>(text.len_trim());
    UPRCS1(text, used);
    status = PositionReader(text.view().substr(0, used), n, values).read();
}

void DEG2RL(int16_t kind, std::string_view text, char letter, int32_t selector, float& value,
            char& status) {
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    const std::size_t width = static_cast<std::size_t>(std::abs(kind));
    // A point within the first |kind| characters selects a real number of up to 8 characters;
    // otherwise a whole number of |kind| characters is read. For kind 5, "45.25" is read as a real
    // and "45" as an integer.
    const bool point = text.substr(0, width).find('.') != std::string_view::npos;
    const auto read =
        point ? read_real_field(text.substr(0, 8)) : read_integer_field(text.substr(0, width));
    // The caller's value is left as it was here, while the later failures set it to 0.
    if (!read) {
        // An unreadable number fails here rather than leaving the caller's
        // status as it was.
        status = '1';
        return;
    }
    float v = *read;
    // Plain numbers leave before the letter is looked at. Kind 0 has a field of no width, which
    // reads as 0.
    if (kind < 1) {
        value = v;
        status = '0';
        return;
    }
    const auto pair = letter_pair(kind, selector);
    if (pair && is_letter_of(letter, pair->negative)) {
        if (v > 0 && (letter == 'E' || letter == 'S')) v = -v;
    } else if (!pair || !is_letter_of(letter, pair->positive)) {
        value = 0;
        status = '1';
        return;
    }
    if (!in_range(kind, v)) {
        value = 0;
        status = '1';
        return;
    }
    value = v;
    status = '0';
}

// Without a letter pair the number keeps its sign and the letter stays blank. With one, the sign
// moves into the letter, zero taking the positive one.
void RL2DEG(float value, int16_t kind, int32_t selector, std::string& text, char& letter) {
    const auto pair = kind >= 0 ? letter_pair(kind, selector) : std::nullopt;
    const bool latitude = pair && kind == kLatitude;
    const int width = latitude ? 5 : 6;
    double v = value;
    letter = ' ';
    if (pair && !std::isnan(v)) {
        letter = v >= 0 ? pair->positive : pair->negative;
        // The size is clamped, not wrapped: a longitude of 200 becomes 180, so it has to be
        // brought within 180 beforehand to keep its meaning.
        v = std::min(std::fabs(v), latitude ? 90.0 : 180.0);
    }
    if (!std::isfinite(v) || std::fabs(v) >= 1.0e9) {
        // Nothing sensible fits the field (and a missing value must not be
        // turned into an integer).
        text.assign(static_cast<std::size_t>(width), '*');
        return;
    }
    // Values within 0.01 of a whole number are shown without decimals: 45.004 gives 45, 45.25
    // keeps two places.
    const double whole = std::round(v);
    text = std::fabs(v - whole) < 0.01 ? nimbo::fmt_i(static_cast<long long>(whole), width)
                                       : nimbo::fmt_f(v, width, 2);
}

// Two passes bring in values more than one turn away: 700 becomes 340, then -20. Values of 988 and
// above, and NaN, pass unchanged.
void LONGLIM(float lon_in, float& lon_out) {
    float lon = lon_in;
    if (lon < 988.0f) {
        for (int pass = 0; pass < 2; ++pass) {
            if (lon > 180.0f) lon -= 360.0f;
            if (lon < -180.0f) lon += 360.0f;
        }
    }
    lon_out = lon;
}

void ADJLON(float lon_in, float& lon_out) {
    float lon = lon_in;
    if (lon <= 989.0f) {
        const nimbo::C4& proj = nimbo::NAVBLK.IPJTYP;
        for (int pass = 0; pass < 2; ++pass) {
            if (proj == "LTLN") {
                if (lon < 0.0f || lon > 360.0f) {
                    // Only longitudes outside 0 to 360 are moved, towards the 360 degrees west of
                    // r. With r 89, -300 becomes 60 and 400 becomes 40, while -100 stays because
                    // 189 lies within the turn.
                    const float r = nimbo::KGDBLK.WAFSFLG == 0 ? 89.0f : nimbo::NAVBLK.ALON11;
                    if (r - lon > 360.0f) lon += 360.0f;
                    if (r - lon < 0.0f) lon -= 360.0f;
                }
            } else if (proj == "MERC") {
                // Here only the sign matters: -170 becomes 190, and values above 360 are not
                // reduced.
                if (lon < 0.0f) lon += 360.0f;
            } else {
                // The longitude is brought within half a turn of ALON11, then raised if below
                // -180. With ALON11 at -170, 170 goes to -190 and back to 170.
                const float r = nimbo::NAVBLK.ALON11;
                if (r - lon > 180.0f) lon += 360.0f;
                if (r - lon < -180.0f) lon -= 360.0f;
                if (lon < -180.0f) lon += 360.0f;
            }
        }
    }
    lon_out = lon;
}
