/*
 * Looks up stations in the station table by position, identifier or number and hands back their
 * data. STNIDINFO and STLTLN serve callers that already hold a key, STNLTLN reads identifiers from
 * a typed reply and passes them to STLTLN, and STNIDLKUP asks in a dialog until it has an answer.
 * A search reads the table from the top in passes, respelling the key between them, and takes the
 * first record that matches. The lookups share no state: each search opens its own reader.
 */
#include "planview/station_lookup.h"

#include <cerrno>
#include <sstream>
#include <string>
#include <string_view>

#include "core/console/followup.h"
#include "core/console/messages.h"
#include "core/console/statuses.h"
#include "core/console/textrows.h"
#include "core/console/textscreen.h"
#include "core/format/fortran_format.h"
#include "core/nav/coordtext.h"
#include "kit/dialogs.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "planview/station_table.h"

using nimbo::FixedText;
using nimbo::StationRecord;
using nimbo::StationTableReader;

// MODE selects the key: 1 the position in RLAT and RLON, 2 the identifier in STNID, 3 the number
// in STNUM; another value matches nothing and ends as kNoSuchStation. When no record matches, the
// output arguments other than IRET keep what the caller had in them.
void STNIDINFO(int32_t MODE, FixedText<5>& STNID, FixedText<5>& STNIDOUT, const FixedText<6>& STNUM,
               FixedText<6>& STNUMOUT, FixedText<30>& NAME, nimbo::C2& STATE, nimbo::C2& COUNTRY,
               float& RLAT, float& RLON, float& ELEV, nimbo::StationLookupStatus& IRET) {
    nimbo::trace("STNIDINFO STARTING " + STNID.str() + " " + STNUM.str() + " " +
                 std::to_string(MODE));
    StationTableReader table(nimbo::kStationTable);
    if (!table.is_open()) {
        const std::string line = " ****ERROR OPENING " + std::string(nimbo::kStationTable);
        nimbo::runlog::line(line);
        WTVLMLN(2, line);
        IRET = nimbo::kStationTableUnreadable;
        return;
    }
    FixedText<5> search = STNID;
    // A five-digit WMO number is the six-digit station number ending in 0.
    const std::string_view typed = STNUM.view();
    // True when the sixth character is blank and the first five are digits: "72469 " is then also
    // looked for as "724690". A blank among the first five makes it false.
    const bool wmo = typed.substr(5) == " " &&
                     typed.substr(0, 5).find_first_not_of("0123456789") == std::string_view::npos;
    const FixedText<6> wmo_number(std::string(typed.substr(0, 5)) + "0");
    IRET = nimbo::kNoSuchStation;
    // An identifier is tried as given, then a leading K as a blank (KDEN as
    // DEN), then a leading blank as K (the three letters BWI as KBWI).
    for (int pass = 1; pass <= 3 && IRET != nimbo::kNoFailure; ++pass) {
        // Modes 1 and 3 have no other spelling to try and stop after one pass. In mode 2 pass 3
        // tests STNID, which still holds the caller's spelling, so an identifier that began with K
        // is not turned back and read again. "KDEN" is read as "KDEN" and " DEN", " BWI" as " BWI"
        // and "KBWI".
        if (pass > 1) {
            if (MODE != 2) break;
            if (pass == 2 && search[0] == 'K')
                search[0] = ' ';
            else if (pass == 3 && STNID[0] == ' ')
                search[0] = 'K';
            else
                continue;
            // The pass before left the reader at the end of the table or at a record that did not
            // read.
            table.rewind();
        }
        std::string line;
        StationRecord r;
        while (table.next(line)) {
            if (!nimbo::read_station_record(line, r)) break; // ends the pass
            if (r.id.blank()) continue;
            // The position must be equal to the last bit, so it has to be one taken from this
            // table, not a rounded one. The caller's longitude has the opposite sign to the
            // table's, here and in the result below.
            const bool match = MODE == 1   ? r.lat == RLAT && -r.lon == RLON
                               : MODE == 2 ? r.id == search
                               : MODE == 3 ? r.number == STNUM || (wmo && r.number == wmo_number)
                                           : false;
            if (!match) continue;
            // The caller's identifier becomes the spelling that matched: "KDEN" comes back as "
            // DEN" if the table has it so. In modes 1 and 3 search is still a copy of STNID and
            // nothing changes.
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
            IRET = nimbo::kNoFailure;
            break;
        }
    }
    nimbo::trace("STNIDINFO ENDING " + NAME.str());
}

// RLAT and RLON are 0 unless IRET is kNoFailure, so a caller must test IRET before using them: 0,
// 0 is also a valid position.
void STLTLN(const nimbo::C8& STN, float& RLAT, float& RLON, nimbo::StationLookupStatus& IRET) {
    nimbo::trace("stltln start " + STN.str());
    RLAT = RLON = 0;
    IRET = nimbo::kStationTableUnreadable;
    const nimbo::C8 right = STN.right_justified();
    // The last four of the eight right-justified characters: "DEN" gives " DEN" and "KDEN" stays
    // "KDEN". Anything before the last four is dropped.
    FixedText<5> key(right.view().substr(4, 4));
    StationTableReader table(nimbo::kStationTable);
    if (table.is_open()) {
        IRET = nimbo::kNoSuchStation;
        constexpr long kMostRecords = 1000000;
        // A record that does not read changes IRET and so ends the whole search, whereas in
        // STNIDINFO it ends just the pass.
        for (int pass = 1; pass <= 3 && IRET == nimbo::kNoSuchStation; ++pass) {
            // The changes build on each other. " BWI" stays as it is in pass 2 and becomes "KBWI"
            // in pass 3.
            if (pass == 2 && (key[0] == 'K' || key[0] == 'k')) key[0] = ' ';
            if (pass == 3 && key[0] == ' ') key[0] = 'K';
            table.rewind();
            std::string line;
            StationRecord r;
            // The record limit ends a pass even if the reader goes on returning lines.
            for (long n = 0; n < kMostRecords && table.next(line); ++n) {
                if (!nimbo::read_station_record(line, r, nimbo::RecordFields::Position)) {
                    IRET = nimbo::kStationTableUnreadable;
                    break;
                }
                if (r.id.blank() || !nimbo::same_text_nocase(r.id.view(), key.view())) continue;
                RLAT = r.lat;
                RLON = -r.lon;
                IRET = nimbo::kNoFailure;
                break;
            }
        }
    }
    nimbo::trace("stltln end " + std::to_string(RLAT) + " " + std::to_string(RLON) + " " +
                 std::to_string(IRET.number()));
}

namespace {

using Key = FixedText<6>;

// `ok` is the value WDialogAwait must return for the reply to be taken; another value counts as a
// cancel. The one-station dialog has 0 as its second field, which the loops over n do not reach.
struct Dialog {
    int32_t id, ok;
    std::array<int32_t, 2> fields; // first (left) and second (right) station
};
constexpr Dialog kOneStation{110, 1042, {1041, 0}};
constexpr Dialog kTwoStations{111, 1046, {1045, 1044}};

// Upper case, right-justified within six characters (longer replies are
// cut to their first six).
Key key_of(const std::string& reply) {
    const auto first = reply.find_first_not_of(' ');
    return Key(first == std::string::npos ? std::string() : reply.substr(first))
        .upper()
        .right_justified();
}

// The key for the next pass (columns counted from 1).
void next_key(Key& k, int pass_done) {
    // With the key right-justified in six characters, k[2] is where the K of a four-letter
    // identifier stands. "  KDEN" becomes "   DEN" after pass 1 and "  KDEN" again after pass 2.
    // After pass 4 a key with a blank in front moves left and gains a 0, so the five-digit "
    // 72469" becomes "724690". Nothing changes after pass 3.
    if (pass_done == 1 && k[2] == 'K') {
        k[0] = k[1] = k[2] = ' ';
    } else if (pass_done == 2 && k[2] == ' ') {
        k[2] = 'K';
    } else if (pass_done == 4 && k[0] == ' ') {
        for (int i = 0; i < 5; ++i)
            k[static_cast<std::size_t>(i)] = k[static_cast<std::size_t>(i + 1)];
        k[5] = '0';
    }
}

// An identifier has five characters and is compared with the last five of the key, a number with
// all six. Both sides are right-justified, so blanks in front of a table entry do not matter. The
// blank tests keep a record without an identifier or number from matching through that field.
bool matches(const StationRecord& r, const Key& key) {
    const FixedText<5> id = r.id.right_justified();
    const Key number = r.number.right_justified();
    return (!r.id.blank() && nimbo::same_text_nocase(id.view(), key.view().substr(1))) ||
           (!r.number.blank() && nimbo::same_text_nocase(number.view(), key.view()));
}

// Five passes over the table for the n keys; false when a station stays
// unfound.
bool find_stations(StationTableReader& table, std::array<Key, 2> keys, int n,
                   std::array<StationRecord, 2>& found) {
    // With one station the second counts as found from the start, so the same test ends both kinds
    // of search.
    std::array<bool, 2> have{false, n < 2};
    for (int pass = 1; pass <= 5; ++pass) {
        if (pass > 1)
            for (int i = 0; i < n; ++i)
                if (!have[static_cast<std::size_t>(i)])
                    next_key(keys[static_cast<std::size_t>(i)], pass - 1);
        // Two equal keys skip the pass. The same reply typed for both stations stays equal through
        // all five passes, so it ends as not found.
        if (n == 2 && keys[0] == keys[1]) continue;
        table.rewind();
        std::string line;
        StationRecord r;
        while (!(have[0] && have[1]) && table.next(line)) {
            if (!nimbo::read_station_record(line, r, nimbo::RecordFields::ThroughNumber)) break;
            for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
                if (have[i] || !matches(r, keys[i])) continue;
                found[i] = r;
                have[i] = true;
            }
        }
        if (have[0] && have[1]) return true;
    }
    return false;
}

// Fills four texts from `first` on: latitude, its letter, longitude, its letter. The first station
// takes 0 to 3, the second 4 to 7. The longitude keeps the table's sign here, unlike in STNIDINFO
// and STLTLN.
void put_position(const StationRecord& r, StationTexts& text, std::size_t first) {
    std::string number;
    char letter = ' ';
    RL2DEG(r.lat, 5, 2, number, letter);
    text[first] = FixedText<72>(number);
    text[first + 1] = FixedText<72>(std::string(1, letter));
    RL2DEG(r.lon, 6, 2, number, letter);
    text[first + 2] = FixedText<72>(number);
    text[first + 3] = FixedText<72>(std::string(1, letter));
}

} // namespace

// Returns on a cancel, an unreadable table or a full answer; TEXT is cleared first, so it is blank
// in the first two cases. The dialog is loaded afresh in each round, so each way out of a round
// has to unload it.
void STNIDLKUP(int32_t MODE, StationTexts& TEXT, nimbo::StationLookupStatus& IRET) {
    nimbo::trace("STNIDLKUP start " + std::to_string(MODE));
    for (auto& t : TEXT)
        t.clear();
    const Dialog& d = MODE == 2 ? kTwoStations : kOneStation;
    const int n = MODE == 2 ? 2 : 1;
    std::array<Key, 2> keys{};
    for (;;) {
        WDialogLoad(d.id);
        // Puts back the keys of the round before, so after one blank field the other reply is
        // still there, in upper case and right-justified. After a failed search the keys were
        // emptied and the fields start blank.
        for (int i = 0; i < n; ++i)
            WDialogPutString(d.fields[static_cast<std::size_t>(i)],
                             keys[static_cast<std::size_t>(i)].view());
        WDialogShow();
        if (WDialogAwait(d.id) != d.ok) { // Cancel, or no answer
            IRET = nimbo::kStationDialogCancelled;
            WDialogUnload();
            break;
        }
        bool blank = false;
        for (int i = 0; i < n; ++i) {
            auto& k = keys[static_cast<std::size_t>(i)];
            k = key_of(WDialogGetString(d.fields[static_cast<std::size_t>(i)]));
            blank = blank || k.blank();
        }
        if (blank) {
            WDialogUnload();
            continue;
        }
        StationTableReader table(nimbo::kStationTable);
        if (!table.is_open()) {
            // Copied before the text is built, since the library calls in between may change
            // errno.
            const int error = errno;
            const std::string text =
                std::string(nimbo::kStationTable) + " STNIDLKUP " + nimbo::fmt_i(error, 4, 4);
            WRTMSG(25, 2, 0, 0, 0, text, static_cast<int16_t>(text.size()));
            IRET = nimbo::kStationTableUnreadable;
            WDialogUnload();
            break;
        }
        std::array<StationRecord, 2> found{};
        if (find_stations(table, keys, n, found)) {
            put_position(found[0], TEXT, 0);
            if (n == 2) put_position(found[1], TEXT, 4);
            CLRMSG(25);
            IRET = nimbo::kNoFailure;
            WDialogUnload();
            break;
        }
        BEEP();
        keys = {};
        WDialogUnload();
    }
    nimbo::trace("STNIDLKUP end");
}

void STNLTLN(int32_t MODE, float& RLAT1, float& RLON1, float& RLAT2, float& RLON2,
             nimbo::StationLookupStatus& IRET) {
    WTVLMLN(0, MODE == 2 ? "Type left and right station id:" : "Type station id:");
    nimbo::C80 reply;
    nimbo::FollowupStatus status;
    GETCOMMAND(reply, status);
    // Reading an answer cannot fail: an empty reply is told below.
    nimbo::ignore_status(status);
    std::istringstream words(reply.trimmed());
    std::string first, second;
    words >> first >> second;
    // Set before the test so that the early return reports it; the positions then keep the
    // caller's values.
    IRET = nimbo::kTooFewStationIds;
    if (first.empty() || (MODE == 2 && second.empty())) return;
    STLTLN(nimbo::C8(first.substr(0, 8)), RLAT1, RLON1, IRET);
    if (MODE != 2) return;
    // The second station is looked up even when the first failed, so both positions get set. IRET
    // keeps the first failure, and the second's status counts just when the first lookup
    // succeeded.
    nimbo::StationLookupStatus iret2;
    STLTLN(nimbo::C8(second.substr(0, 8)), RLAT2, RLON2, iret2);
    if (IRET == nimbo::kNoFailure) IRET = iret2;
}
