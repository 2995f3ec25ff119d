/*
 * Reads a station table line by line and cuts each line into fields by fixed columns.
 * StationTableReader supplies the lines, read_station_record fills a record from one, and
 * same_text_nocase compares texts.
 */
#include "planview/station_table.h"

#include "core/format/fortran_format.h"
#include "kit/paths.h"

namespace nimbo {

// `first` counts from 1. The result points into the caller's line and is valid only as long as
// that text is.
std::string_view line_columns(std::string_view line, std::size_t first, std::size_t width) {
    if (first - 1 >= line.size()) return {};
    return line.substr(first - 1, width);
}

// A bad position leaves `r` untouched, but a bad elevation returns false with identifier and
// position already replaced.
bool read_station_record(std::string_view line, StationRecord& r, RecordFields fields) {
    double lat = 0, lon = 0, elevation = 0;
    if (!read_fixed(line_columns(line, 6, 6), 2, lat) ||
        !read_fixed(line_columns(line, 12, 7), 2, lon))
        return false;
    r.id = FixedText<5>(line_columns(line, 1, 5));
    r.lat = static_cast<float>(lat);
    r.lon = static_cast<float>(lon);
    if (fields == RecordFields::Position) return true;
    if (!read_fixed(line_columns(line, 19, 5), 0, elevation)) return false;
    r.elevation = static_cast<float>(elevation);
    r.number = FixedText<6>(line_columns(line, 26, 6));
    if (fields == RecordFields::ThroughNumber) return true;
    r.name = FixedText<30>(line_columns(line, 33, 30));
    r.state = C2(line_columns(line, 64, 2));
    r.country = C2(line_columns(line, 67, 2));
    return true;
}

StationTableReader::StationTableReader(std::string_view name) : in_(resolve(name)) {}

bool StationTableReader::next(std::string& line) {
    if (!std::getline(in_, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

// Reading to the end sets the stream's fail state, and seekg does nothing until clear removes it.
void StationTableReader::rewind() {
    in_.clear();
    in_.seekg(0);
}

bool same_text_nocase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    const auto up = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (up(a[i]) != up(b[i])) return false;
    return true;
}

} // namespace nimbo
