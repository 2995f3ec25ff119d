/*
 * Finds an hour, a level and a parameter in the open file's directory and follows them to the
 * field's grid pointer. Each look-up has the caller's buffer filled with its table, scans it for
 * the first match and keeps the position, counted from 1, in DIRSEL. The parameter look-up
 * combines its own position with the hour and level kept there, so those two must have succeeded
 * first. A key that is not found stores no new position, which makes the status the only sign of
 * failure.
 */
#include "gridfile/lookups.h"

#include <algorithm>
#include <vector>

#include "core/console/statuses.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/tables.h"
#include "gridfile/workdir.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// Entries of a table that a search may look at.
int32_t searchable(int32_t count, int32_t capacity, std::size_t room) {
    // The smallest of the three limits wins, and a negative one gives 0: count 300, capacity 200
    // and room 250 let 200 entries be searched.
    return static_cast<int32_t>(
        std::max<int64_t>(0, std::min<int64_t>({count, capacity, static_cast<int64_t>(room)})));
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

void SETFHRFL(std::span<int16_t> hours, int16_t hour, int32_t capacity, FileListStatus& status) {
    trace("setfhrfl start ");
    GDFHRS(hours, capacity, status);
    if (status == kListEmpty) return;
    // Assumes a miss; only a match in the loop replaces this status.
    status = key_not_listed(DIRSEL.NBRFHR);
    const int32_t n = searchable(DIRSEL.NBRFHR, capacity, hours.size());
    for (int32_t k = 0; k < n; ++k) {
        if (hours[static_cast<std::size_t>(k)] == hour) {
            DIRSEL.IFH = static_cast<int16_t>(k + 1);
            DIRSEL.cached_hour = hour;
            status = kNoFailure;
            break;
        }
    }
    trace((ListLine("setfhrfl end ") << hour).str());
}

void SETLVLFL(std::span<C4> levels, C4& level, int32_t capacity, FileListStatus& status) {
    GDLVLS(levels, capacity, status);
    level = level.right_justified();
    // Hybrid file: more hybrid levels ("Y...") than half the pressure levels.
    const int32_t n = searchable(DIRSEL.NBRLVL, capacity, levels.size());
    int32_t hybrid = 0, pressure = 0;
    if (status != kListEmpty) {
        for (int32_t k = 0; k < n; ++k) {
            const C4& c = levels[static_cast<std::size_t>(k)];
            if (c[0] == 'Y') ++hybrid;
            if (std::string_view("BMZUHISYTEWP").find(c[0]) == std::string_view::npos &&
                is_digit(c[3]))
                ++pressure;
        }
    }
    // Set before the return for an empty list, so such a file clears the flag. Without pressure
    // levels a single hybrid level is enough; otherwise the share must exceed one half: 20 hybrid
    // to 40 pressure levels is not hybrid, 21 to 40 is.
    HYBFLG = pressure == 0 ? hybrid > 0
                           : static_cast<double>(hybrid) / static_cast<double>(pressure) > 0.5;
    if (status == kListEmpty) return;
    status = key_not_listed(DIRSEL.NBRLVL);
    for (int32_t k = 0; k < n; ++k) {
        if (levels[static_cast<std::size_t>(k)] == level) {
            DIRSEL.ILV = k + 1;
            DIRSEL.cached_level = level;
            status = kNoFailure;
            break;
        }
    }
}

void SETPRMFL(std::span<C8> params, const C8& param, std::span<int16_t> presence, int32_t capacity,
              int32_t& pointer, FileListStatus& status) {
    // Cleared first, so that each return before the presence word is read leaves 0.
    pointer = 0;
    GDPRMS(params, capacity, status);
    if (status == kListEmpty) return;
    status = key_not_listed(DIRSEL.NBRPRM);
    const int32_t n = searchable(DIRSEL.NBRPRM, capacity, params.size());
    for (int32_t j = 1; j <= n; ++j) {
        if (!(params[static_cast<std::size_t>(j - 1)] == param)) continue;
        // Kept even when the steps below find no grid for the name.
        DIRSEL.IPRFL = j;
        // The presence word of (IFH, ILV, j); a directory that cannot be
        // read answers as a file without parameters.
        if (DIRSEL.IFH < 1 || DIRSEL.ILV < 1 || presence.size() < 64) {
            status = kListEmpty;
            return;
        }
        const PointerPlace at = pointer_place(DIRSEL.ISTART, DIRSEL.NBRFHR, DIRSEL.NBRLVL,
                                              DIRSEL.NBRPRM, DIRSEL.IFH, DIRSEL.ILV, j);
        // A span of fixed size needs 64 words behind it, which the size test above ensures.
        std::span<int16_t, 64> buf(presence.data(), 64);
        if (!read_directory_words(at.record, buf)) {
            status = kListEmpty;
            return;
        }
        // The position counts from 1 within the record: position 64 is buf[63].
        pointer = buf[static_cast<std::size_t>(at.position - 1)];
        // A zero word marks a listed parameter without a grid at this hour and level. The search
        // ends here either way, so a later entry of the same name is not tried.
        status = pointer != 0 ? kNoFailure : listed_without_grid(DIRSEL.NBRPRM);
        return;
    }
}
