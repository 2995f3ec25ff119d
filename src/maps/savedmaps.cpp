/*
 * Builds the macro behind the map toolbar's zoom and pan, and keeps an index of saved maps with
 * numbered copies of their stroke files. Saving turns the current centre, projection and label
 * into a SavedMap, picks a record, copies the stroke files under that record's number and writes
 * the encoded record last. LSDMAP opens the index and SAVMAP works on it through the same shared
 * DirectFile, so SAVMAP needs it open already. Deletion runs the other way round, files first and
 * record second, with an index object of its own.
 */
#include "maps/savedmaps.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/nav/coordtext.h"
#include "core/nav/records.h"
#include "core/state/run_flags.h"
#include "kit/messagebox.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/record_resets.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "maps/records.h"

namespace fs = std::filesystem;

namespace nimbo {

// The fields fill bytes 0 to 30; the initial fill keeps the remaining five bytes zero rather than
// whatever the caller's buffer held.
void encode_saved_map(const SavedMap& m, unsigned char* r) {
    std::fill(r, r + kSavedMapRecord, 0);
    put_f32(r, m.lat);
    put_f32(r + 4, m.lon);
    put_f32(r + 8, m.size);
    std::copy_n(m.projection.data(), 4, r + 12);
    put_f32(r + 16, m.reference_lon);
    std::copy_n(m.label.data(), 8, r + 20);
    std::copy_n(m.number.data(), 3, r + 28);
}

// The texts are fixed-width bytes with no terminator, so each length is given; offsets and lengths
// must match encode_saved_map.
SavedMap decode_saved_map(const unsigned char* r) {
    SavedMap m;
    m.lat = get_f32(r);
    m.lon = get_f32(r + 4);
    m.size = get_f32(r + 8);
    m.projection.assign({reinterpret_cast<const char*>(r + 12), 4});
    m.reference_lon = get_f32(r + 16);
    m.label.assign({reinterpret_cast<const char*>(r + 20), 8});
    m.number.assign({reinterpret_cast<const char*>(r + 28), 3});
    return m;
}

// Record 1 gives "000" and record 2 gives "001".
std::string saved_map_number(int32_t record) {
    return fmt_i(record - 1, 3, 3);
}

} // namespace nimbo

using namespace nimbo;

namespace {

DirectFile& map_index() {
    static DirectFile f;
    return f;
}
NIMBO_RECORD_RESET(map_index, map_index().close());

bool open_index(DirectFile& f) {
    const fs::path path = resolve("MAPFIL\\MAP.IDX");
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const bool exists = fs::is_regular_file(path, ec);
    return f.open(path, kSavedMapRecord,
                  exists ? DirectFile::Mode::ReadWrite : DirectFile::Mode::Create);
}

// The saved stroke files of map number `number`: (stroke file, copy).
std::array<std::pair<fs::path, fs::path>, 2> map_copies(const std::string& number) {
    // The live stroke file comes first and the numbered copy second; DELMAP relies on this order
    // to remove only the copy.
    return {{{resolve("QCONTEMP.OUT"), resolve("MAPFIL\\QCONTEMP." + number)},
             {resolve("QCONLTLN.OUT"), resolve("MAPFIL\\QCONLTLN." + number)}}};
}

// The number is left out because the map being saved has none yet when it is compared. Centre and
// size may differ by 0.01 degrees; the reference longitude must match exactly.
bool same_map(const SavedMap& a, const SavedMap& b) {
    return std::fabs(a.lat - b.lat) <= 0.01f && std::fabs(a.lon - b.lon) <= 0.01f &&
           std::fabs(a.size - b.size) <= 0.01f && a.projection == b.projection &&
           a.reference_lon == b.reference_lon && a.label == b.label;
}

// "001  40N  100W   25.00 NLCC  95W WORLD": the saved map in one line.
std::string catalogue_line(const SavedMap& m) {
    std::string lat, lon, ref;
    char a = ' ', b = ' ', c = ' ';
    RL2DEG(m.lat, 5, 1, lat, a);
    RL2DEG(m.lon, 6, 1, lon, b);
    RL2DEG(m.reference_lon, 6, 1, ref, c);
    return m.number.str() + " " + lat + a + " " + lon + b + " " + fmt_f(m.size, 7, 2) + " " +
           m.projection.str() + " " + ref + c + " " + m.label.str();
}

} // namespace

void ADJMAP(C555& line, int32_t code) {
    trace("ADJMAP start");
    line.clear();
    float lat = MAPCTR.FLAT, lon = MAPCTR.FLON, d = MAPCTR.BLOWUP;
    // The step is taken from the distance before the change, so zooming in and out again need not
    // return to the start: 45 goes in by 20 to 25, then out by 10 to 35.
    const float step = d >= 50   ? 25.0f
                       : d >= 40 ? 20.0f
                       : d >= 30 ? 15.0f
                       : d >= 20 ? 10.0f
                       : d >= 10 ? 5.0f
                       : d >= 5  ? 2.5f
                                 : 1.5f;
    switch (code) {
    case 1:
        d += step;
        break;
    case 2:
        d -= step;
        break;
    case 3:
        // Longitude is positive west, so adding the step pans west.
        lon += step;
        break;
    case 4:
        lon -= step;
        break;
    case 5:
        lat += step;
        break;
    case 6:
        lat -= step;
        break;
    default:
        break;
    }
    const fs::path path = resolve("MACROS\\0000.CMD");
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    nimbo::OwnFile out(path, std::ios::trunc);
    // Latitude is held to the poles: 80 panned north by 25 is written as 90, not 105.
    out << "LOOP\n"
        << "AREA  " << fmt_f(std::clamp(lat, -90.0f, 90.0f), 6, 2) << " " << fmt_f(lon, 7, 2) << " "
        << fmt_f(d, 6, 2) << "\n"
        << "EMAP\nENDL\n";
    if (!out) runlog::line("ADJMAP: UNABLE TO WRITE MACROS\\0000.CMD");
    line = "0000.";
    trace("ADJMAP end");
}

void LSDMAP(int32_t mode) {
    trace("LSDMAP start");
    const bool open_request = DIRBLK.open_request;
    DirectFile& index = map_index();
    if (open_index(index)) {
        SAVMAP(mode);
        index.close();
    } else {
        runlog::line("LSDMAP: UNABLE TO OPEN MAPFIL\\MAP.IDX");
    }
    DIRBLK.open_request = open_request;
    trace("LSDMAP end");
}

void SAVMAP(int32_t mode) {
    trace("SAVMAP start");
    DirectFile& index = map_index();
    SavedMap map;
    map.lat = MAPCTR.FLAT;
    LONGLIM(MAPCTR.FLON, map.lon);
    map.size = MAPCTR.BLOWUP;
    map.projection = NAVBLK.IPJTYP;
    map.reference_lon = NAVBLK.GLONVT;
    map.label = MAPNAM.label;

    int32_t target = 1;
    if (mode != 1) {
        int32_t first_free = 0;
        unsigned char r[kSavedMapRecord];
        // Record 1 is never a candidate here. The scan runs on past a free record because the same
        // map may be stored further along; a failed read counts as the end. With 2 used, 3 free, 4
        // used and 5 unreadable, the target is 3; with no free record it would be 5.
        for (int32_t n = 2;; ++n) {
            if (!index.read(static_cast<std::size_t>(n), r)) {
                target = first_free != 0 ? first_free : n;
                break;
            }
            const SavedMap saved = decode_saved_map(r);
            if (saved.free()) {
                if (first_free == 0) first_free = n;
            } else if (same_map(saved, map)) {
                runlog::line("SAVMAP: THIS MAP IS SAVED ALREADY AS NUMBER " + saved.number.str());
                trace("SAVMAP end");
                return;
            }
        }
    }
    map.number = C3(saved_map_number(target));
    std::error_code ec;
    for (const auto& [from, to] : map_copies(map.number.str())) {
        // The first failure skips the remaining copy and returns before the index is written, so
        // no record is stored for an incomplete set.
        if (!ec && !copy_own_file(from, to)) ec = std::error_code(errno, std::generic_category());
    }
    if (ec) {
        runlog::line("SAVMAP: UNABLE TO COPY THE MAP STROKE FILES: " + ec.message());
        WMessageBox(kButtonsOk, kIconExclamation, 1, "UNABLE TO SAVE THE MAP", "Error");
        trace("SAVMAP end");
        return;
    }
    unsigned char r[kSavedMapRecord];
    encode_saved_map(map, r);
    index.write(static_cast<std::size_t>(target), r);
    if (target == 1)
        BLVLMLN(0);
    else
        runlog::line("SAVED MAP " + catalogue_line(map));
    trace("SAVMAP end");
}

void DELMAP(int32_t record, SavedMapStatus& status) {
    trace("DELMAP start");
    const std::string number = saved_map_number(record);
    std::error_code ec;
    for (const auto& copy : map_copies(number)) {
        std::error_code one;
        // Removing a file that does not exist is no error, so a copy already gone counts as
        // deleted.
        fs::remove(copy.second, one);
        if (one) ec = one;
    }
    status = ec ? kSavedMapNotDeleted : kNoFailure;
    if (status == kNoFailure) {
        DirectFile index;
        if (open_index(index)) {
            // The record is overwritten in place, not removed, so later records keep their
            // numbers. The latitude kFree is what free() recognises, letting SAVMAP reuse the
            // slot.
            SavedMap freed;
            freed.lat = SavedMap::kFree;
            // The explicit length is needed: a plain literal would end at its first zero byte and
            // give an empty view.
            freed.projection.assign(std::string_view("\0\0\0\0", 4));
            freed.label = MAPNAM.label;
            freed.number = C3(number);
            unsigned char r[kSavedMapRecord];
            encode_saved_map(freed, r);
            index.write(static_cast<std::size_t>(record), r);
        }
    }
    trace("DELMAP end");
}
