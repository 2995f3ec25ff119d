/*
 * Reads outline files into runs of raw coordinate pairs, decodes such pairs to degrees, and loads
 * the list of extra map files. An OutlineReader yields nothing until it is opened; after that
 * next() hands over one record's points at a time from a buffer it refills when needed. The
 * decoding functions work on single values and keep no state. MAPFILEREAD parses the list and
 * sends the name of each entry it keeps through outline_path, to look into that file for its
 * resolution.
 */
#include "maps/outlines.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/nav/records.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/trace.h"

namespace nimbo {

OutlinePoint decode_outline_point(RawOutlinePoint p, const OutlineForm& form) {
    int32_t lat = p.lat;
    // Widening to 64 bits before the sign change keeps the smallest 32-bit value from overflowing.
    // In the classic form a stored 5450 passes the threshold 3000, loses the offset 5000 and
    // leaves 450, so 45.0 degrees with `last` set; -5450 gives -45.0.
    const bool last = (lat < 0 ? -static_cast<int64_t>(lat) : lat) >= form.threshold;
    if (last) {
        if (lat > 0) lat -= form.offset;
        if (lat < 0) lat += form.offset;
    }
    return {static_cast<float>(lat) * form.unit, static_cast<float>(p.lon) * form.unit, last};
}

// At most one turn is added or taken. With flon 170 a lon of -170 becomes 190, so the result may
// lie outside -180..180.
float near_centre(float lon, float flon) {
    if (lon - flon > 180) lon -= 360;
    if (lon - flon < -180) lon += 360;
    return lon;
}

bool OutlineReader::open(const std::filesystem::path& path, const OutlineForm& form) {
    in_.close();
    in_.open(path, std::ios::binary);
    at_ = filled_ = 0;
    form_ = form;
    ended_ = !in_;
    return !ended_;
}

bool OutlineReader::next(std::vector<RawOutlinePoint>& points) {
    points.clear();
    const auto length = static_cast<std::size_t>(std::max(form_.record_length, 0));
    if (ended_ || length == 0) {
        ended_ = true;
        return false;
    }
    if (filled_ - at_ < length) {
        // The next records, as many whole ones as about 64 KiB holds; a
        // part of a record at the file's end is no record.
        constexpr std::size_t kBuffer = std::size_t(64) << 10;
        // The size is a whole multiple of the record length, so no record straddles two reads: 65
        // records of 1000 bytes, or 32 of 2000. The max leaves room for one record even if it is
        // longer than the buffer.
        bytes_.resize(std::max<std::size_t>(1, kBuffer / length) * length);
        in_.read(reinterpret_cast<char*>(bytes_.data()),
                 static_cast<std::streamsize>(bytes_.size()));
        filled_ = static_cast<std::size_t>(std::max<std::streamsize>(0, in_.gcount()));
        at_ = 0;
        if (filled_ < length) {
            ended_ = true;
            return false;
        }
    }
    const unsigned char* r = bytes_.data() + at_;
    at_ += length;
    const auto value = [&](int32_t k) {
        return form_.bytes == 2 ? get_i16(r + 2 * k) : get_i32(r + 4 * k);
    };
    for (int32_t k = 0; k < kOutlinePoints; ++k) {
        const int32_t lat = value(2 * k);
        // Tested on the raw value, because in the classic and hundredths forms the marker also
        // lies above the threshold and would decode as the end of a polyline.
        if (lat == form_.end_marker) break;
        points.push_back({lat, value(2 * k + 1)});
    }
    if (points.empty()) ended_ = true;
    return !ended_;
}

std::optional<std::filesystem::path> outline_path(std::string_view name) {
    std::string n(name.substr(0, len_trim(name)));
    for (char& c : n)
        c = c == '/' ? '\\' : c;
    constexpr std::string_view folder = "MAPFIL\\";
    if (n.size() <= folder.size()) return std::nullopt;
    for (std::size_t k = 0; k < folder.size(); ++k)
        if (std::toupper(static_cast<unsigned char>(n[k])) != folder[k]) return std::nullopt;
    return resolve_inside("MAPFIL", n.substr(folder.size()));
}

} // namespace nimbo

namespace {

using namespace nimbo;

constexpr int32_t kListLines = 200;

// True when the first integer of the file is the mark of ten-thousandths;
// logs a file that cannot be opened or read.
int32_t resolution_of(const std::string& name) {
    const auto path = outline_path(name);
    FileReader in;
    if (path) in.open(*path, std::ios::binary);
    if (!in) {
        runlog::line(" ****ERROR OPENING MAPFILE " + name);
        return 0;
    }
    unsigned char first[4];
    if (!in.read(reinterpret_cast<char*>(first), 4)) {
        runlog::line(" ****ERROR READING PARMETERS FROM MAPFILE");
        return 0;
    }
    return get_i32(first) == kFineFileMark ? 1 : 0;
}

// The next integer word of a list line; `value` unchanged when there is
// none or it does not read.
void integer_word(std::istringstream& words, int32_t& value) {
    std::string w;
    // A word that does not read is still consumed, so the next call takes the one after it: with
    // "x 3" the width keeps its value and the type becomes 3.
    if (!(words >> w)) return;
    bool ok = false;
    const int64_t v = IStringToInteger(w, &ok);
    if (ok && v >= INT32_MIN && v <= INT32_MAX) value = static_cast<int32_t>(v);
}

} // namespace

void MAPFILEREAD(MapList& list, MapListStatus& status) {
    trace("MAPFILEREAD start");
    std::string name = "USER\\MAPFILE.DAT";
    if (MSCBLK.map_list_override) {
        name = "USER\\" + MSCBLK.map_list_word.trimmed() + ".DAT";
        // The override is used up before the open, so a list that fails to open is not tried again
        // under that word.
        MSCBLK.map_list_override = false;
        MSCBLK.map_list_word.clear();
    }
    FileReader in(resolve(name));
    if (!in) {
        runlog::line(" ****ERROR OPENING MAPFILE");
        status = kMapListUnopened;
        trace("MAPFILEREAD end");
        return;
    }
    // Cleared only after a successful open; a failure leaves the caller's list as it was.
    list = {};
    bool over = false;
    std::string line;
    for (int32_t n = 0; n < kListLines && std::getline(in, line); ++n) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string text = C80(line).trimmed();
        if (!text.empty() && text.front() == '!') continue;
        if (text.find_first_not_of(' ') == std::string::npos) break;
        if (list.count == MapList::kMax) {
            if (!over) runlog::line(" MAPFILEREAD: ENTRIES PAST 20 IGNORED");
            over = true;
            continue;
        }
        MapList::Entry& e = list.entries[static_cast<std::size_t>(list.count)];
        // k counts from 1, so the entry at index 0 gets flag 1. An entry without a colour keeps
        // the flag, width and type it was reset with.
        const int32_t k = ++list.count;
        std::istringstream words(text);
        std::string file, colour;
        words >> file >> colour;
        e.colour = C20(colour);
        if (!colour.empty()) {
            e.flag = k;
            integer_word(words, e.width);
            integer_word(words, e.type);
        }
        e.name = C80("MAPFIL\\" + file);
        e.resolution = resolution_of(e.name.trimmed());
    }
    status = kNoFailure;
    trace("MAPFILEREAD end");
}
