/*
 * Converts section records to and from small text files of three lines each. Reading goes from a
 * line to its items through read_list_record, then from items to numbers through list_reals;
 * writing chains calls on a ListRecord and puts each finished string on its own line. Readers and
 * writers must agree on the order of items, since nothing in the file names a value. A reader
 * fills its record line by line and returns how many lines it accepted, so a damaged file still
 * yields its leading part.
 */
#include "sections/section_file.h"

#include <charconv>
#include <fstream>

#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"

namespace nimbo {

// An empty line succeeds with no items, so callers check the count themselves. Separators in a row
// count as one: "1,,2" gives two items, not three.
bool read_list_record(std::istream& in, std::vector<std::string>& items) {
    items.clear();
    std::string line;
    if (!std::getline(in, line)) return false;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == ',' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '\'') {
            std::string text;
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                if (line[i] != '\'') {
                    text += line[i];
                } else if (i + 1 < line.size() && line[i + 1] == '\'') {
                    // 'A''B' becomes A'B; the extra step keeps the second apostrophe from closing
                    // the text.
                    text += '\'';
                    ++i;
                } else {
                    closed = true;
                    ++i;
                    break;
                }
            }
            if (!closed) return false;
            items.push_back(text);
        } else {
            // A bare item ends only at a separator, so an apostrophe inside it is an ordinary
            // character.
            const std::size_t end = line.find_first_of(" ,\t\r", i);
            items.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end;
        }
    }
    return true;
}

ListRecord& ListRecord::real(float v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    s_ += ' ';
    // to_chars writes no terminating null; r.ptr marks the end.
    s_.append(buf, r.ptr);
    return *this;
}

ListRecord& ListRecord::integer(long long v) {
    s_ += ' ' + std::to_string(v);
    return *this;
}

// The apostrophes keep a text with blanks together as one item, and an empty text from vanishing
// when read back.
ListRecord& ListRecord::text(std::string_view t) {
    s_ += " '";
    for (char c : t) {
        s_ += c;
        if (c == '\'') s_ += '\'';
    }
    s_ += '\'';
    return *this;
}

bool list_reals(const std::vector<std::string>& items, std::vector<float>& out) {
    out.clear();
    for (const auto& item : items) {
        float v = 0;
        // from_chars accepts a minus sign but no leading plus, so "+5" is read from its second
        // character.
        const char* first = item.data() + (item.starts_with('+') ? 1 : 0);
        const auto r = std::from_chars(first, item.data() + item.size(), v);
        // The number must use up the whole item: "12x" fails, and so does an empty text.
        if (r.ec != std::errc() || r.ptr != item.data() + item.size()) return false;
        out.push_back(v);
    }
    return true;
}

int32_t read_section_record(std::string_view name, SectionRecord& r) {
    FileReader in(resolve(name));
    std::vector<std::string> items;
    std::vector<float> v;
    if (!in || !read_list_record(in, items) || items.size() < 4) return 0;
    // Items past the fourth are dropped before conversion, so trailing words do not fail the
    // record.
    items.resize(4);
    if (!list_reals(items, v)) return 0;
    r.lat1 = v[0], r.lon1 = v[1], r.lat2 = v[2], r.lon2 = v[3];
    if (!read_list_record(in, items) || items.size() < 3) return 1;
    // The third item is a text and would make list_reals fail, so only the two numbers go through
    // it.
    std::vector<std::string> counts(items.begin(), items.begin() + 2);
    if (!list_reals(counts, v)) return 1;
    r.level_source = static_cast<int16_t>(v[0]);
    r.levels = static_cast<int16_t>(v[1]);
    r.level_word = C4(items[2]);
    if (!read_list_record(in, items) || items.size() < 2) return 2;
    r.left_station = C4(items[0]);
    r.right_station = C4(items[1]);
    return 3;
}

bool write_section_record(std::string_view name, const SectionRecord& r) {
    nimbo::OwnFile out(resolve(name), std::ios::trunc);
    out << ListRecord().real(r.lat1).real(r.lon1).real(r.lat2).real(r.lon2).str() << '\n'
        << ListRecord().integer(r.level_source).integer(r.levels).text(r.level_word.view()).str()
        << '\n'
        << ListRecord().text(r.left_station.view()).text(r.right_station.view()).str() << '\n';
    // Flushing before the test lets a failure to write out buffered text show in the result.
    return static_cast<bool>(out.flush());
}

int32_t read_section_record(std::string_view name, TimeSectionRecord& r) {
    FileReader in(resolve(name));
    std::vector<std::string> items;
    std::vector<float> v;
    if (!in || !read_list_record(in, items) || items.size() < 2) return 0;
    items.resize(2);
    if (!list_reals(items, v)) return 0;
    r.lat = v[0], r.lon = v[1];
    if (!read_list_record(in, items) || items.size() < 5) return 1;
    // Here three numbers come before the two words.
    std::vector<std::string> counts(items.begin(), items.begin() + 3);
    if (!list_reals(counts, v)) return 1;
    r.level_source = static_cast<int16_t>(v[0]);
    r.hour_source = static_cast<int16_t>(v[1]);
    r.levels = static_cast<int16_t>(v[2]);
    r.level_word = C4(items[3]);
    r.hour_word = C4(items[4]);
    if (!read_list_record(in, items) || items.empty()) return 2;
    r.station = C4(items[0]);
    return 3;
}

bool write_section_record(std::string_view name, const TimeSectionRecord& r) {
    nimbo::OwnFile out(resolve(name), std::ios::trunc);
    out << ListRecord().real(r.lat).real(r.lon).str() << '\n'
        << ListRecord()
               .integer(r.level_source)
               .integer(r.hour_source)
               .integer(r.levels)
               .text(r.level_word.view())
               .text(r.hour_word.view())
               .str()
        << '\n'
        << ListRecord().text(r.station.view()).str() << '\n';
    return static_cast<bool>(out.flush());
}

} // namespace nimbo
