#include "planview/station_lookup.h"

#include <fstream>
#include <string>
#include <string_view>

#include "core/format/fortran_format.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "shell/textrows.h"

namespace {

constexpr std::string_view kTable = "DATA\\STNID.DAT";

// One table line, padded with blanks to its 68 columns.
struct StationRecord {
    nimbo::FixedText<5> id;
    float lat = 0, lon = 0; // table convention: east positive
    float elevation = 0;
    nimbo::FixedText<6> number;
    nimbo::FixedText<30> name;
    nimbo::C2 state, country;
};

std::string_view columns(const std::string& line, std::size_t first, std::size_t width) {
    if (first - 1 >= line.size()) return {};
    return std::string_view(line).substr(first - 1, width);
}

// The position columns, or the whole record with `full`; false when a
// number does not read.
bool read_record(const std::string& line, StationRecord& r, bool full) {
    double lat = 0, lon = 0, elevation = 0;
    r.id = nimbo::FixedText<5>(columns(line, 1, 5));
    if (!nimbo::read_fixed(columns(line, 6, 6), 2, lat) ||
        !nimbo::read_fixed(columns(line, 12, 7), 2, lon))
        return false;
    r.lat = static_cast<float>(lat);
    r.lon = static_cast<float>(lon);
    if (!full) return true;
    if (!nimbo::read_fixed(columns(line, 19, 5), 0, elevation)) return false;
    r.elevation = static_cast<float>(elevation);
    r.number = nimbo::FixedText<6>(columns(line, 26, 6));
    r.name = nimbo::FixedText<30>(columns(line, 33, 30));
    r.state = nimbo::C2(columns(line, 64, 2));
    r.country = nimbo::C2(columns(line, 67, 2));
    return true;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

} // namespace

void STNIDINFO(int32_t MODE, nimbo::FixedText<5>& STNID, nimbo::FixedText<5>& STNIDOUT,
               const nimbo::FixedText<6>& STNUM, nimbo::FixedText<6>& STNUMOUT,
               nimbo::FixedText<30>& NAME, nimbo::C2& STATE, nimbo::C2& COUNTRY, float& RLAT,
               float& RLON, float& ELEV, int32_t& IRET) {
    nimbo::trace("STNIDINFO STARTING " + STNID.str() + " " + STNUM.str() + " " +
                 std::to_string(MODE));
    std::ifstream table(nimbo::resolve(kTable));
    if (!table) {
        const std::string line = " ****ERROR OPENING " + std::string(kTable);
        nimbo::runlog::line(line);
        WTVLMLN(2, line);
        IRET = 1;
        return;
    }
    const nimbo::FixedText<5> key = STNID;
    nimbo::FixedText<5> search = key;
    IRET = 999;
    for (int pass = 1; pass <= 2 && IRET != 0; ++pass) {
        if (pass == 2) {
            if (MODE != 2 || search[0] != 'K') break;
            search[0] = ' ';
            table.clear();
            table.seekg(0);
        }
        std::string line;
        StationRecord r;
        while (std::getline(table, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (!read_record(line, r, true)) continue;
            const bool match = MODE == 1   ? r.lat == RLAT && -r.lon == RLON
                               : MODE == 2 ? r.id == search
                               : MODE == 3 ? r.number == STNUM
                                           : false;
            if (!match) continue;
            STNID = search;
            STNIDOUT = MODE == 2 ? search : r.id;
            STNUMOUT = r.number;
            NAME = r.name;
            STATE = r.state;
            COUNTRY = r.country;
            ELEV = r.elevation;
            if (MODE != 1) {
                RLAT = r.lat;
                RLON = -r.lon;
            }
            IRET = 0;
            break;
        }
    }
    nimbo::trace("STNIDINFO ENDING " + NAME.str());
}

void STLTLN(const nimbo::C8& STN, float& RLAT, float& RLON, int32_t& IRET) {
    nimbo::trace("stltln start " + STN.str());
    RLAT = RLON = 0;
    IRET = 1;
    const nimbo::C8 right = STN.right_justified();
    nimbo::FixedText<5> key(right.view().substr(4, 4));
    std::ifstream table(nimbo::resolve(kTable));
    if (table) {
        IRET = 999;
        constexpr long kMostRecords = 1000000;
        for (int pass = 1; pass <= 3 && IRET == 999; ++pass) {
            if (pass == 2 && (key[0] == 'K' || key[0] == 'k')) key[0] = ' ';
            if (pass == 3 && key[0] == ' ') key[0] = 'K';
            table.clear();
            table.seekg(0);
            std::string line;
            StationRecord r;
            for (long n = 0; n < kMostRecords && std::getline(table, line); ++n) {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!read_record(line, r, false)) {
                    IRET = 1;
                    break;
                }
                if (!same_ignoring_case(r.id.view(), key.view())) continue;
                RLAT = r.lat;
                RLON = -r.lon;
                IRET = 0;
                break;
            }
        }
    }
    nimbo::trace("stltln end " + std::to_string(RLAT) + " " + std::to_string(RLON) + " " +
                 std::to_string(IRET));
}
