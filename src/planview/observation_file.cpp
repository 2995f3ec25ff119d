/*
 * Cuts fixed-column observation lines into values. ObsReader hands out the lines and can take one
 * back; read_sounding pulls its own lines and returns one that belongs to the next block, while
 * the other parsers work on lines the caller has read. Results are filled field by field, so a
 * parser that gives up partway leaves the earlier fields set.
 */
#include "planview/observation_file.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "core/format/fortran_format.h"
#include "core/state/run_flags.h"
#include "gridfile/records.h"
#include "kit/paths.h"

namespace nimbo::obs {
namespace {

// Columns count from 1. A line that ends inside the field gives the shorter rest, and the view
// lasts only as long as the line's text.
std::string_view cols(std::string_view line, std::size_t first, std::size_t width) {
    if (first - 1 >= line.size()) return {};
    return line.substr(first - 1, width);
}

bool real(std::string_view line, std::size_t first, std::size_t width, float& v) {
    double d = 0;
    if (!read_fixed(cols(line, first, width), 2, d)) return false;
    v = static_cast<float>(d);
    return true;
}

bool holds(std::string_view line, std::size_t first, std::size_t width, std::string_view word) {
    return cols(line, first, width).find(word) != std::string_view::npos;
}

std::string file_stem() {
    const std::string name = FILBLK.slot_name.trimmed();
    return name.substr(0, name.find('.'));
}

} // namespace

std::optional<std::filesystem::path> observation_path() {
    const std::string stem = file_stem();
    if (stem.empty()) return std::nullopt;
    return resolve_inside(DIRBLK.data_dir.trimmed() + "OBS", stem + ".DAT");
}

std::string observation_name() {
    return "OBS\\" + file_stem() + ".DAT";
}

std::string_view marker_code(std::string_view line) {
    // " **** 99999" has its stars in columns 2-5 and its code in 7-11; a line cut short of column
    // 11 counts as no marker.
    if (cols(line, 2, 4) != "****") return {};
    const std::string_view code = cols(line, 7, 5);
    return code.size() == 5 ? code : std::string_view{};
}

C4 with_k(C4 id) {
    if (id[0] == ' ' && id[1] != ' ') id[0] = 'K';
    return id;
}

ObsReader::ObsReader(const std::filesystem::path& path) : in_(path) {}

bool ObsReader::next(std::string& line) {
    if (back_) {
        line = std::move(*back_);
        // Moving the text out leaves the optional engaged; without the reset the slot would be
        // served again.
        back_.reset();
        return true;
    }
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void ObsReader::unread(std::string line) {
    back_ = std::move(line);
}

void ObsReader::rewind() {
    back_.reset();
    // The end-of-file state must go first, since seekg does nothing on a failed stream.
    in_.clear();
    in_.seekg(0);
}

// The code must not be empty: an ordinary line also gives an empty code and would match.
bool ObsReader::skip_to_marker(std::string_view code) {
    std::string line;
    while (next(line))
        if (marker_code(line) == code) return true;
    return false;
}

bool read_surface_report(std::string_view first, std::string_view second, SurfaceReport& r) {
    r.id = with_k(C4(cols(first, 2, 4)));
    r.wmo = FixedText<5>(cols(first, 7, 5));
    // v[0] to v[6] lie in columns 12-20 to 66-74 of the first line, v[7] to v[14] in 3-11 to 66-74
    // of the second.
    for (std::size_t k = 0; k < 7; ++k)
        if (!real(first, 12 + 9 * k, 9, r.v[k])) return false;
    for (std::size_t k = 0; k < 8; ++k)
        if (!real(second, 3 + 9 * k, 9, r.v[7 + k])) return false;
    return true;
}

bool read_level_line(std::string_view line, ObsLevel& l, int32_t values) {
    float flag = 0;
    if (line.size() < 8 || marker_code(line).size() || !real(line, 2, 3, flag)) return false;
    // Reset before the loop, so fields beyond `values` stay missing: with 4, dir and speed do.
    l = ObsLevel{};
    l.flag = static_cast<int32_t>(flag);
    float* out[] = {&l.p, &l.z, &l.t, &l.td, &l.dir, &l.speed};
    for (int32_t k = 0; k < std::min(values, 6); ++k)
        if (!real(line, 8 + 9 * static_cast<std::size_t>(k), 9, *out[k])) return false;
    return true;
}

bool is_found_line(std::string_view line) {
    return holds(line, 2, 8, "FOUND");
}

bool read_sounding(ObsReader& f, Sounding& s) {
    s = Sounding{};
    std::string line;
    // Up to and including the "MESSAGE" line.
    for (;;) {
        if (!f.next(line)) return false;
        if (holds(line, 2, 10, "MESSAGE")) break;
        // The next block begins before any MESSAGE line: the sounding stays empty but counts as
        // read, and the line is kept.
        if (!marker_code(line).empty() || is_found_line(line)) {
            f.unread(line);
            return true;
        }
    }
    if (!f.next(line)) return false;
    s.id = with_k(C4(cols(line, 2, 4)));
    s.wmo = FixedText<5>(cols(line, 7, 5));
    if (!f.next(line)) return false;
    // A bad position ends the block without levels, yet gives true: false is kept for the file's
    // end.
    if (!real(line, 3, 10, s.lat) || !real(line, 13, 10, s.lon) || !real(line, 23, 10, s.elevation))
        return true;
    if (!f.next(line)) return true;
    if (!holds(line, 2, 10, "TTAA")) {
        f.unread(line);
        return true;
    }
    s.ttaa = true;
    int32_t n = 0;
    if (!f.next(line)) return true;
    double count = 0;
    if (!read_fixed(cols(line, 2, 11), 0, count)) {
        f.unread(line);
        return true;
    }
    // Clamped before the cast, as a double outside int32_t's range has no defined conversion; -3
    // gives no levels, 5000 at most 1000.
    n = static_cast<int32_t>(std::clamp(count, 0.0, 1000.0));
    for (int32_t k = 0; k < n && f.next(line); ++k) {
        ObsLevel l;
        if (!read_level_line(line, l)) {
            f.unread(line);
            break;
        }
        s.levels.push_back(l);
    }
    return true;
}

bool read_point_record(std::string_view line, int32_t n, PointRecord& r) {
    r = PointRecord{};
    r.kind = FixedText<8>(cols(line, 1, 8));
    r.id = FixedText<8>(cols(line, 11, 8));
    if (!real(line, 21, 7, r.lat) || !real(line, 28, 8, r.lon)) return false;
    // n must not be negative; f[0] is in columns 37-44, f[1] in 46-53.
    for (std::size_t k = 0; k < static_cast<std::size_t>(std::min(n, 6)); ++k)
        if (!real(line, 37 + 9 * k, 8, r.f[k])) return false;
    return true;
}

bool read_position_line(std::string_view line, float& lat, float& lon, float& elevation) {
    return real(line, 2, 10, lat) && real(line, 12, 10, lon) && real(line, 22, 10, elevation);
}

bool read_count(std::string_view line, int32_t& n) {
    std::istringstream in{std::string(line)};
    long v = 0;
    if (!(in >> v)) return false;
    // Only the leading integer counts: "12 ABC" gives 12, and -5 becomes 0.
    n = static_cast<int32_t>(std::clamp<long>(v, 0, 100000));
    return true;
}

} // namespace nimbo::obs
