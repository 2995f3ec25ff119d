#include "gridfile/statuses.h"
#include "gridfile/tables.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/console/statuses.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
#include "core/io/reads_kept.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/trace.h"

using namespace nimbo;

namespace {

// The directory's records read while reads are kept, by number.
std::unordered_map<int64_t, std::vector<unsigned char>>& kept_records() {
    // Emptied as the scope that keeps them ends: needs no reset.
    static std::unordered_map<int64_t, std::vector<unsigned char>> records;
    return records;
}

} // namespace

namespace nimbo {

bool DirectoryRecords::ready(int64_t n) {
    if (reads_kept() && kept_records().count(n) > 0) return true;
    if (!tried_) {
        tried_ = true;
        open_ = open_directory_file(f_);
    }
    return open_;
}

bool DirectoryRecords::read(int64_t n, std::span<unsigned char> rec) {
    auto& kept = kept_records();
    const bool keep = reads_kept();
    if (keep) {
        if (const auto it = kept.find(n); it != kept.end()) {
            std::copy(it->second.begin(), it->second.end(), rec.begin());
            return true;
        }
    }
    if (!ready(n) || !f_.read(static_cast<std::size_t>(n), rec)) return false;
    if (keep) {
        if (kept.empty()) when_reads_released([] { kept_records().clear(); });
        kept.emplace(n, std::vector<unsigned char>(rec.begin(), rec.end()));
    }
    return true;
}

void DirectoryRecords::keep_ahead(int64_t n, int64_t count) {
    if (!reads_kept() || n < 1 || count < 2) return;
    auto& kept = kept_records();
    int64_t missing = 0;
    for (int64_t k = n; k < n + count; ++k)
        missing += kept.count(k) == 0 ? 1 : 0;
    if (missing < 2) return;
    if (!tried_) {
        tried_ = true;
        open_ = open_directory_file(f_);
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * kSlotRecordBytes);
    if (!open_ || !f_.read_records(static_cast<std::size_t>(n), bytes)) return;
    if (kept.empty()) when_reads_released([] { kept_records().clear(); });
    for (int64_t k = 0; k < count; ++k) {
        const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(k) * kSlotRecordBytes;
        kept.try_emplace(n + k, at, at + kSlotRecordBytes);
    }
}

bool DirectoryRecords::words(int64_t n, std::span<int16_t, 64> words) {
    unsigned char rec[kSlotRecordBytes];
    if (n < 1 || !read(n, rec)) return false;
    for (std::size_t k = 0; k < 64; ++k)
        words[k] = get_i16(rec + 2 * k);
    return true;
}

bool read_directory_words(int64_t n, std::span<int16_t, 64> words) {
    return DirectoryRecords().words(n, words);
}

} // namespace nimbo

namespace {

// One table of the open file: `count` entries of `width` bytes, `per_record`
// to a record, from record `first_record` on.
template <class T, class Decode>
void read_table(std::span<T> out, int32_t count, int64_t first_record, int32_t per_record,
                int32_t capacity, FileListStatus& status, Decode decode) {
    if (count < 1) {
        status = kListEmpty;
        return;
    }
    status = kNoFailure;
    const int32_t room = std::min<int64_t>(capacity, static_cast<int64_t>(out.size()));
    DirectoryRecords directory;
    if (!directory.ready(first_record)) {
        status = kListEmpty;
        return;
    }
    std::vector<unsigned char> rec(kSlotRecordBytes);
    const int32_t records = (count + per_record - 1) / per_record;
    for (int32_t r = 1; r <= records; ++r) {
        const int32_t first = (r - 1) * per_record + 1;
        int32_t last = std::min(r * per_record, count);
        if (room < last) {
            status = table_cut_at(std::min<int32_t>(room, 32767));
            if (room < first) break;
            last = room;
        }
        if (!directory.read(first_record + r - 1, rec)) {
            status = kListEmpty;
            return;
        }
        for (int32_t e = first; e <= last; ++e)
            out[static_cast<std::size_t>(e - 1)] = decode(rec.data(), e - first);
        if (status != kNoFailure) break;
    }
}

int64_t table_start(int which) {
    int64_t r = DIRSEL.ISTART;
    if (which > 0) r += hour_records(DIRSEL.NBRFHR);
    if (which > 1) r += level_records(DIRSEL.NBRLVL);
    return r;
}

template <std::size_t N> FixedText<N> text_at(const unsigned char* p) {
    FixedText<N> t;
    std::copy_n(reinterpret_cast<const char*>(p), N, t.data());
    return t;
}

// A table of names (32 to a record) as read whole while reads are kept: a
// collection of columns looks every field it fetches up in the parameters,
// and the levels again at every level, each look-up a read and a decoding
// of the table's records.
template <class T> struct KeptTable {
    int64_t first = 0;
    int32_t count = 0;
    std::vector<T> entries;
};

template <class T, class Decode>
void read_kept_table(KeptTable<T>& kept, std::span<T> out, int32_t count, int64_t first_record,
                     int32_t capacity, FileListStatus& status, Decode decode) {
    const bool whole = reads_kept() && count >= 1 && count <= capacity &&
                       static_cast<std::size_t>(count) <= out.size();
    if (whole && !kept.entries.empty() && kept.first == first_record && kept.count == count) {
        std::copy(kept.entries.begin(), kept.entries.end(), out.begin());
        status = kNoFailure;
        return;
    }
    read_table(out, count, first_record, 32, capacity, status, decode);
    if (!whole || status != kNoFailure) return;
    if (kept.entries.empty()) when_reads_released([&kept] { kept.entries.clear(); });
    kept.first = first_record;
    kept.count = count;
    kept.entries.assign(out.begin(), out.begin() + count);
}

} // namespace

void GDFHRS(std::span<int16_t> hours, int32_t capacity, FileListStatus& status) {
    trace("gdfhrs start ***********");
    read_table(hours, DIRSEL.NBRFHR, table_start(0), 64, capacity, status,
               [](const unsigned char* rec, int32_t k) { return get_i16(rec + 2 * k); });
    trace((ListLine("gdfhrs end ") << status.number()).str());
}

void GDLVLS(std::span<C4> codes, int32_t capacity, FileListStatus& status) {
    trace("gdlvls start");
    // Emptied as the scope that keeps reads ends: needs no reset.
    static KeptTable<C4> kept;
    read_kept_table(kept, codes, DIRSEL.NBRLVL, table_start(1), capacity, status,
                    [](const unsigned char* rec, int32_t k) { return text_at<4>(rec + 4 * k); });
    trace("gdlvls end");
}

void GDPRMS(std::span<C8> names, int32_t capacity, FileListStatus& status) {
    // Emptied as the scope that keeps reads ends: needs no reset.
    static KeptTable<C8> kept;
    read_kept_table(kept, names, DIRSEL.NBRPRM, table_start(2), capacity, status,
                    [](const unsigned char* rec, int32_t k) { return text_at<8>(rec + 8 * k); });
}

bool nimbo::in_parameter_table(const C8& name) {
    const int32_t n = DIRSEL.NBRPRM;
    if (n < 1) return false;
    std::vector<C8> names(static_cast<std::size_t>(n));
    FileListStatus status;
    GDPRMS(names, n, status);
    const C8 wanted = name.left_justified();
    return status == kNoFailure && std::any_of(names.begin(), names.end(), [&](const C8& p) {
               return p.left_justified() == wanted;
           });
}

namespace {

// The name a PARM or FIELD line of the converters' table gives its
// parameter: the word after the GRIB key ("PARM 2 0.0.0 TEMP"), or after
// the key, the level type and its value ("FIELD 2 0.1.3 200 * PWAT");
// empty for any other line. The numbers after it (a scale, an offset) and
// the unit after "#" name nothing.
std::string table_line_name(const std::string& line) {
    std::istringstream words(line.substr(0, line.find('#')));
    std::string kind, word;
    words >> kind;
    const int skipped = kind == "PARM" ? 2 : kind == "FIELD" ? 4 : -1;
    if (skipped < 0) return {};
    for (int k = 0; k <= skipped; ++k)
        if (!(words >> word)) return {};
    return word;
}

} // namespace

std::string nimbo::conversion_table_unit(std::string_view name) {
    FileReader in(resolve("DATA\\GRIBPARM.DAT"));
    for (std::string line; std::getline(in, line);) {
        if (name.empty() || table_line_name(line) != name) continue;
        const std::size_t hash = line.find('#');
        if (hash == std::string::npos) return {};
        std::string unit = line.substr(hash + 1);
        unit.erase(0, unit.find_first_not_of(" \t"));
        unit.erase(unit.find_last_not_of(" \t\r") + 1);
        for (char& c : unit)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return unit;
    }
    return {};
}

bool nimbo::in_conversion_table(const C8& name) {
    const std::string wanted = name.left_justified().trimmed();
    FileReader in(resolve("DATA\\GRIBPARM.DAT"));
    for (std::string line; std::getline(in, line);)
        if (!wanted.empty() && table_line_name(line) == wanted) return true;
    return false;
}
