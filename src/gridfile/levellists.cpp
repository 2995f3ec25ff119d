#include "gridfile/levellists.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/console/messages.h"
#include "core/console/statuses.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/state/request.h"
#include "core/text/textconv.h"
#include "gridfile/data_hours.h"
#include "gridfile/lookups.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/tables.h"
#include "gridfile/workdir.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/trace.h"

namespace fs = std::filesystem;
using namespace nimbo;

namespace {

// Counted since start-up and read as a difference: needs no reset.
int64_t lists_written = 0;

constexpr int32_t kListCapacity = 2000;

// Deletes and recreates a list file with the given 4-character records.
// The lists are written again by every word that reads them, most often as
// they stand: a file of the program's own holding the records already is
// left as it is (its removal and making anew cost the word more than the
// reads it makes of it). Every write counts, made or not.
bool write_list(std::string_view name, const std::vector<C4>& records) {
    const fs::path p = resolve(name);
    ++lists_written;
    std::string bytes;
    bytes.reserve(records.size() * 4);
    for (const C4& r : records)
        bytes.append(r.data(), 4);
    if (nimbo::own_file_holds(p, bytes)) return true;
    std::error_code ec;
    fs::remove(p, ec);
    nimbo::OwnFile out(p, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return !out.fail();
}

} // namespace

void GETLVTM(std::span<int32_t> hours, std::span<C4> levels, std::span<int16_t> hour_work,
             std::span<C4> level_work, std::span<int16_t> presence_work, int16_t& hour_count,
             int16_t& level_count, int32_t capacity) {
    trace("getlvltm start ");
    hour_count = 0;
    level_count = 0;
    FileListStatus s;
    GDFHRS(hour_work, capacity, s);
    if (s != kListEmpty) {
        const int64_t n =
            std::min<int64_t>({capacity, DIRSEL.NBRFHR, static_cast<int64_t>(hours.size()),
                               static_cast<int64_t>(hour_work.size())});
        for (int64_t k = 0; k < n; ++k)
            hours[static_cast<std::size_t>(k)] = hour_work[static_cast<std::size_t>(k)];
        hour_count = static_cast<int16_t>(n);
    }
    SETFHRFL(presence_work, SPCBLK.IFHR, capacity, s);
    const int32_t room = std::min<int64_t>(
        {capacity, static_cast<int64_t>(levels.size()), static_cast<int64_t>(level_work.size())});
    FileListStatus sl = kListEmpty;
    if (s == kNoFailure) GDLVLS(level_work, capacity, sl);
    if (sl != kListEmpty && presence_work.size() >= 64 && DIRSEL.NBRPRM >= 1) {
        // The presence table of the hour, walked in order: a level enters
        // once, on its first present parameter.
        const PointerPlace start = pointer_place(DIRSEL.ISTART, DIRSEL.NBRFHR, DIRSEL.NBRLVL,
                                                 DIRSEL.NBRPRM, DIRSEL.IFH, 1, 1);
        std::span<int16_t, 64> buf(presence_work.data(), 64);
        DirectoryRecords directory;
        int64_t record = start.record;
        // The hour's presence words, a record of 64 at a time.
        const int64_t words = static_cast<int64_t>(DIRSEL.NBRLVL) * DIRSEL.NBRPRM;
        directory.keep_ahead(record, (words + 63) / 64);
        int32_t used = 64;
        bool ok = true;
        for (int32_t i = 1; i <= DIRSEL.NBRLVL && ok; ++i) {
            bool found = false;
            for (int32_t j = 1; j <= DIRSEL.NBRPRM; ++j) {
                if (used == 64) {
                    ok = directory.words(record++, buf);
                    used = 0;
                    if (!ok) break;
                }
                const int16_t word = buf[static_cast<std::size_t>(used++)];
                if (word != 0 && !found && level_count < room && room >= i) {
                    levels[static_cast<std::size_t>(level_count++)] =
                        level_work[static_cast<std::size_t>(i - 1)];
                    found = true;
                }
            }
        }
    }
    trace((ListLine("getlvltm end ") << level_count).str());
}

void SAVLVTM(char& status) {
    trace("savlvtm start ****************");
    std::vector<int32_t> hours(kListCapacity);
    std::vector<C4> levels(kListCapacity), level_work(kListCapacity);
    // The presence buffer takes the hour table, then 64 words of the
    // directory at a time: the lists' length is all it needs.
    std::vector<int16_t> hour_work(kListCapacity), presence(kListCapacity);
    status = '0';
    int16_t nh = 0, nl = 0;
    GETLVTM(hours, levels, hour_work, level_work, presence, nh, nl, kListCapacity);

    std::vector<C4> times;
    if (nh == 0) {
        times.emplace_back("????");
    } else {
        // Two blank characters read as a number end a list that was padded.
        if (hours[static_cast<std::size_t>(nh - 1)] == 8224) --nh;
        // An hour of nothing but the map fields is no forecast hour, unless
        // no hour has more.
        std::vector<bool> keep(static_cast<std::size_t>(nh));
        for (int16_t n = 0; n < nh; ++n)
            keep[static_cast<std::size_t>(n)] = !map_fields_only(n + 1);
        const bool any = std::find(keep.begin(), keep.end(), true) != keep.end();
        for (int16_t n = 0; n < nh; ++n)
            if (!any || keep[static_cast<std::size_t>(n)])
                times.emplace_back(fmt_i(hours[static_cast<std::size_t>(n)], 4));
    }
    bool ok = write_list("CURRTIM.DSP", times);
    if (ok) {
        std::vector<C4> lev(levels.begin(), levels.begin() + nl);
        if (lev.empty()) lev.emplace_back("????");
        ok = write_list("CURRLEV.DSP", lev);
    }
    if (!ok) {
        TXTBUF = "SAVLVTM READ/OPEN ERROR";
        WRTMSG(3, 0, 0, 1, 1, TXTBUF.view(), static_cast<int16_t>(TXTBUF.len_trim()));
        status = '1';
    }
    trace("savlvtm end");
}

namespace nimbo {

int64_t list_files_written() {
    return lists_written;
}

std::vector<C4> read_list_file(std::string_view name) {
    std::vector<C4> out;
    FileReader in(resolve(name), std::ios::binary);
    char rec[4];
    while (out.size() < 1000 && in.read(rec, 4))
        out.emplace_back(std::string_view(rec, 4));
    return out;
}

} // namespace nimbo
