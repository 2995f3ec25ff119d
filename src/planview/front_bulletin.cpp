/*
 * Scans a bulletin file token by token, finds the bulletin for a requested time and files its
 * pressure centres and front points in FRNBLK. The list readers stop at the first token they
 * cannot use and return it, so the main loop can take it as the next keyword. Tokens of the
 * current line wait in FRNTOK, so moving the stream also calls for a reset there. CHECKFRNTFILE
 * tells which of READFNT and READFNTHR fits the file's positions.
 */
#include "planview/front_bulletin.h"

#include <array>
#include <optional>
#include <sstream>
#include <string>

#include "planview/front_tokens.h"
#include "planview/records.h"

using nimbo::FRNBLK;
using nimbo::FrnBlk;
using nimbo::FrontToken;

namespace {

constexpr std::array<std::string_view, 12> kMonths = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                      "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

bool begins_with_digit(const FrontToken& t) {
    return t[0] >= '0' && t[0] <= '9';
}

// The kind of a front keyword (cold, warm, occluded, stationary, trough).
std::optional<int32_t> front_kind(const FrontToken& t) {
    // A word's place here is the first index into the FRNBLK arrays, so the order must match
    // kNames in IXFORM, which spells two kinds differently; read_front also tests place 4, the
    // trough, by number.
    static constexpr std::array<std::string_view, FrnBlk::kKinds> kWords = {"COLD", "WARM", "OCFNT",
                                                                            "STNRY", "TROF"};
    for (std::size_t k = 0; k < kWords.size(); ++k)
        if (t == kWords[k]) return static_cast<int32_t>(k);
    return std::nullopt;
}

// A position group as latitude and longitude (positive west): two figures
// of whole degrees and the rest, or three figures of tenths and the rest.
void position(const FrontToken& t, bool tenths, float& lat, float& lon) {
    const std::string_view v = t.view();
    const std::size_t split = tenths ? 3 : 2;
    const int32_t rest = tenths ? 9 : 10;
    // Whole degrees: 45100 splits into 45 and 100. Tenths: 4501000 splits into 450 and 1000, which
    // the division below makes 45.0 and 100.0.
    lat = static_cast<float>(IFTOK(v, static_cast<int32_t>(split)));
    lon = static_cast<float>(IFTOK(v.substr(split), rest));
    if (tenths) {
        lat /= 10.0f;
        lon /= 10.0f;
    }
}

// The tokens of the bulletin file, with one token given back.
class Tokens {
  public:
    explicit Tokens(std::istream& unit) : unit_(unit) {}
    FrontToken next() {
        if (back_) {
            FrontToken t = *back_;
            back_.reset();
            return t;
        }
        FrontToken t;
        CWORD(unit_, t);
        return t;
    }
    void give_back(const FrontToken& t) { back_ = t; }
    // The flag is set only by a read that found no further line, so the file's last token is still
    // handled before this turns true.
    bool end() const { return !back_ && nimbo::FRNTOK.eof; }

  private:
    std::istream& unit_;
    std::optional<FrontToken> back_;
};

// Finds the bulletin valid at the time; false at the end of the file.
bool find_bulletin(Tokens& in, int32_t hour, int32_t month, int32_t day) {
    const auto valid = [](const FrontToken& t) { return t == "VALID"; };
    for (;;) {
        FrontToken t = in.next();
        if (in.end()) return false;
        if (!valid(t)) continue;
        const FrontToken time = in.next();
        if (in.end()) return false;
        // A second VALID here starts another bulletin, so it is given back for the top of the
        // loop; swallowing it would skip that bulletin.
        if (valid(time)) {
            in.give_back(time);
            continue;
        }
        const std::string_view v = time.view();
        if (IFTOK(v.substr(0, 2), 2) == month && IFTOK(v.substr(2, 2), 2) == day &&
            IFTOK(v.substr(4, 2), 2) == hour)
            return true;
        // The other form: a time, the day and the month's letters.
        const FrontToken d = in.next();
        if (in.end()) return false;
        if (valid(d)) {
            in.give_back(d);
            continue;
        }
        const FrontToken m = in.next();
        if (in.end()) return false;
        if (valid(m)) {
            in.give_back(m);
            continue;
        }
        // The month's range is tested before the lookup, which would otherwise index outside
        // kMonths.
        if (IFTOK(d.view(), 12) == day && month >= 1 && month <= 12 &&
            m == kMonths[static_cast<std::size_t>(month - 1)])
            return true;
    }
}

// Pairs of a pressure and a position while the token begins with a digit;
// returns the token after them.
FrontToken read_centres(Tokens& in, bool tenths, bool high, bool& stored) {
    FrontToken t = in.next();
    // A list may run over several lines, since the tokens carry on into the next one; a blank line
    // arrives as a carriage return token and ends the list.
    while (!in.end() && begins_with_digit(t)) {
        const float pressure = static_cast<float>(IFTOK(t.view(), 12));
        float lat = 0, lon = 0;
        position(in.next(), tenths, lat, lon);
        int32_t& count = high ? FRNBLK.highs : FRNBLK.lows;
        // A full table drops the pair, but both its tokens are consumed, so the reading stays in
        // step.
        if (count < FrnBlk::kCentres) {
            const auto k = static_cast<std::size_t>(count++);
            (high ? FRNBLK.high_pressure : FRNBLK.low_pressure)[k] = pressure;
            (high ? FRNBLK.high_lat : FRNBLK.low_lat)[k] = lat;
            (high ? FRNBLK.high_lon : FRNBLK.low_lon)[k] = lon;
            stored = true;
        }
        t = in.next();
    }
    return t;
}

// The points of one front of a kind; returns the token that ended it.
FrontToken read_front(Tokens& in, bool tenths, int32_t kind, bool& stored) {
    const auto K = static_cast<std::size_t>(kind);
    FrontToken t = in.next();
    // The strength word; a position there is the front's first point.
    if (kind != 4 && !in.end() && !begins_with_digit(t)) t = in.next();
    // When the kind's table is full, the points are still read but dropped, so the token returned
    // is the one after them; index 0 is then not used.
    const bool kept = FRNBLK.fronts[K] < FrnBlk::kFronts;
    const int32_t front = kept ? FRNBLK.fronts[K]++ : 0;
    stored = stored || kept;
    for (; !in.end(); t = in.next()) {
        if (begins_with_digit(t)) {
            if (!kept) continue;
            int16_t& n = FRNBLK.points[K][static_cast<std::size_t>(front)];
            if (n >= FrnBlk::kPoints) continue;
            // Points of one front lie kFronts apart: with 20 fronts, the third point of the front
            // at index 2 goes to 2 + 20 * 2 = 42. IXFORM counts along the same layout.
            const auto at = static_cast<std::size_t>(front + FrnBlk::kFronts * n++);
            position(t, tenths, FRNBLK.lat[K][at], FRNBLK.lon[K][at]);
        } else if (!(t == "WK" || t == "MDT" || t == "STG")) {
            break;
        }
    }
    return t;
}

bool read_bulletin(std::istream& unit, bool tenths, int32_t hour, int32_t month, int32_t day) {
    Tokens in(unit);
    if (!find_bulletin(in, hour, month, day)) return false;
    // Nothing is emptied here: new entries follow the counts already in FRNBLK.
    bool stored = false;
    FrontToken t = in.next();
    while (!in.end() && !(t == "VALID")) {
        if (t == "HIGHS" || t == "LOWS") {
            // The token that ended the list may itself be a keyword or VALID, so it is tested
            // again without a further read.
            t = read_centres(in, tenths, t == "HIGHS", stored);
        } else if (const auto kind = front_kind(t)) {
            t = read_front(in, tenths, *kind, stored);
        } else {
            t = in.next();
        }
    }
    return stored;
}

} // namespace

void CHECKFRNTFILE(std::istream& unit, bool& high_resolution) {
    high_resolution = false;
    FrontToken t;
    for (CWORD(unit, t); !nimbo::FRNTOK.eof; CWORD(unit, t)) {
        if (!(t == "VALID")) continue;
        std::string line;
        if (std::getline(unit, line) && line.find("HIGHS") != std::string::npos) {
            std::istringstream words(nimbo::clean_characters(line));
            std::string w1, w2, w3;
            words >> w1 >> w2 >> w3;
            // In HIGHS 1030 4501000 the third word is a position with three figures of latitude
            // and four of longitude; 45100 has five characters and means whole degrees.
            high_resolution = w3.size() == 7;
        }
        break;
    }
    // A failure flag left by reading to the end would make the seek fail, so the flags are cleared
    // first; the reset then drops tokens that belong to the old position.
    unit.clear();
    unit.seekg(0);
    nimbo::reset_front_tokens();
}

bool READFNT(std::istream& unit, int32_t hour, int32_t month, int32_t day) {
    return read_bulletin(unit, false, hour, month, day);
}

bool READFNTHR(std::istream& unit, int32_t hour, int32_t month, int32_t day) {
    return read_bulletin(unit, true, hour, month, day);
}

int32_t IXFORM(std::string_view kind, int32_t number) {
    static constexpr std::array<std::string_view, FrnBlk::kKinds> kNames = {"COLD", "WARM", "OCLD",
                                                                            "STNR", "TROF"};
    if (number < 1 || number > FrnBlk::kFronts) return 0;
    for (std::size_t k = 0; k < kNames.size(); ++k) {
        if (kind != kNames[k]) continue;
        int32_t n = 0;
        // The bound on n is tested first, so a front with all its points filled does not read past
        // the table.
        while (n < FrnBlk::kPoints &&
               FRNBLK.lat[k][static_cast<std::size_t>(number - 1 + FrnBlk::kFronts * n)] !=
                   FrnBlk::kNoPoint)
            ++n;
        return n;
    }
    return 0;
}
