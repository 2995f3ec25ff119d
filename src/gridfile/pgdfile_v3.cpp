#include "gridfile/pgdfile_v3.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <system_error>
#include <utility>
#include <vector>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/wide_lanes.h"
#include "core/io/binio.h"
#include "core/io/reads_kept.h"
#include "gridfile/buildsteps.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"

namespace nimbo {

namespace {
std::string run_path(const std::string& run_dir) {
    return data_directory() + "MODEL\\" + run_dir;
}
} // namespace

std::string run_directory_path() {
    return run_path(INVTAB.run_dir.trimmed());
}

bool run_inventory_exists(const C45& name, int32_t year, int32_t month, int32_t day, int32_t hour) {
    const auto path = resolve_inside(run_path(run_directory_name(year, month, day, hour)),
                                     inventory_name(name).trimmed());
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

void store_window(std::span<const float> field, const Pak181Window& w, bool pres_msl,
                  std::span<float> grid, int32_t ld, int32_t nrows, int32_t first_row) {
    const int32_t s = std::max(1, w.stride);
    const std::size_t row_points = static_cast<std::size_t>(std::max(w.nxs, 0));
    // The columns the window takes, as offsets in a row of the field, found
    // once for all rows (no more than a grid row holds).
    std::vector<std::size_t> from;
    for (int32_t i = 1; i <= w.nxs && static_cast<int32_t>(from.size()) < ld; i += s)
        if (i >= w.istart && i <= w.iend) from.push_back(static_cast<std::size_t>(i - 1));
    const bool ensemble = MSCBLK.ENSPRBLTY;
    int32_t row = 0;
    for (int32_t j = 1; j <= w.nys; j += s) {
        if (j < w.jstart || j > w.jend) continue;
        if (++row > nrows) break;
        if (j < first_row ||
            static_cast<std::size_t>(j - first_row + 1) * row_points > field.size())
            continue;
        const std::size_t base = static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ld);
        if (base >= grid.size()) break;
        const std::size_t n = std::min(from.size(), grid.size() - base);
        const float* src = field.data() + static_cast<std::size_t>(j - first_row) * row_points;
        float* dst = grid.data() + base;
        // Every column of a stretch of the row, as it stands.
        if (s == 1 && !ensemble && !pres_msl) {
            if (n > 0) std::copy_n(src + from[0], n, dst);
            continue;
        }
        for (std::size_t c = 0; c < n; ++c) {
            float v = src[from[c]];
            if (ensemble && v == 0.0f) v = -0.0001f;
            if (pres_msl && v > 2000.0f) v *= 0.01f; // pascals to hectopascals
            dst[c] = v;
        }
    }
}

namespace {

// The entries of one forecast hour of an inventory, as read from it.
struct HourEntries {
    InvHourRecord hour;
    std::vector<InvEntry> entries;
};

// Reads hour-index record `index_record` of the inventory and the entries
// it names (those the file holds, in one piece). Status 0, or 1 when the
// inventory cannot be opened or the hour is not in it (said in the log).
FieldStatus read_hour_entries(const std::optional<std::filesystem::path>& inv_path,
                              const std::string& inv_name, int32_t index_record, int16_t hour,
                              bool v4, HourEntries& out) {
    DirectFile inv;
    if (!inv_path || !inv.open(*inv_path, kInventoryRecordBytes, DirectFile::Mode::Read)) {
        runlog::line("UNABLE TO OPEN INVENTORY FILE " + inv_name);
        return kFieldUnreadable;
    }
    std::vector<unsigned char> rec(kInventoryRecordBytes);
    if (index_record == 0 || !inv.read(static_cast<std::size_t>(index_record), rec)) {
        runlog::line((ListLine("*********** HOUR NOT IN THE FIELD INVENTORY: ") << hour).str());
        return kFieldUnreadable;
    }
    out.hour = inv_get_hour(rec);
    const int64_t from = std::max(1, out.hour.first);
    const int64_t to = std::min<int64_t>(out.hour.last, static_cast<int64_t>(inv.records()));
    std::vector<unsigned char> entries(
        from <= to ? static_cast<std::size_t>(to - from + 1) * kInventoryRecordBytes : 0);
    out.entries.clear();
    if (!entries.empty() && !inv.read_records(static_cast<std::size_t>(from), entries))
        return kNoFailure;
    out.entries.reserve(entries.size() / kInventoryRecordBytes);
    for (std::size_t at = 0; at < entries.size(); at += kInventoryRecordBytes)
        out.entries.push_back(inv_get_entry(
            std::span<const unsigned char>(entries).subspan(at, kInventoryRecordBytes), v4));
    return kNoFailure;
}

// The hour's entries, in `fresh` or, while reads are kept, read once for
// every band of rows of a large grid that reads each field again (a read
// that fails is tried again, and said again, as it is without).
FieldStatus hour_entries(const std::optional<std::filesystem::path>& inv_path,
                         const std::string& inv_name, int32_t index_record, int16_t hour, bool v4,
                         HourEntries& fresh, const HourEntries*& out) {
    struct Kept {
        std::filesystem::path inventory;
        int32_t index_record = 0;
        bool v4 = false;
        HourEntries entries;
    };
    // A few (a run's inventory at an hour or two), looked through in turn;
    // emptied as the scope that keeps them ends: needs no reset.
    static std::deque<Kept> kept;
    if (!reads_kept() || !inv_path) {
        out = &fresh;
        return read_hour_entries(inv_path, inv_name, index_record, hour, v4, fresh);
    }
    for (const Kept& k : kept)
        if (k.index_record == index_record && k.v4 == v4 &&
            k.inventory.native() == inv_path->native()) {
            out = &k.entries;
            return kNoFailure;
        }
    HourEntries read;
    const FieldStatus status = read_hour_entries(inv_path, inv_name, index_record, hour, v4, read);
    if (status != kNoFailure) return status;
    if (kept.empty()) when_reads_released([] { kept.clear(); });
    out = &kept.emplace_back(Kept{*inv_path, index_record, v4, std::move(read)}).entries;
    return kNoFailure;
}

// The first least and the last greatest of the values, as minmax_element
// finds them. Without a NaN among them the least and greatest values come
// from lanes that run side by side; of equal zeros the first (the last)
// is taken, for its sign.
using LeastAndGreatest = std::pair<float, float>;
NIMBO_LANES_COPIES(LeastAndGreatest, least_and_greatest, (std::span<const float> v), (v)) {
    using lanes::Lanes;
    const std::size_t n = v.size();
    Lanes lo = lanes::splat(v.front()), hi = lo;
    lanes::IntLanes not_numbers{};
    std::size_t k = 0;
    for (; k + lanes::kLanes <= n; k += lanes::kLanes) {
        const Lanes x = lanes::load(v.data() + k);
        not_numbers |= x != x;
        lo = x < lo ? x : lo;
        hi = x < hi ? hi : x;
    }
    bool numbers = true;
    float least = lo[0], greatest = hi[0];
    for (int l = 0; l < lanes::kLanes; ++l) {
        numbers = numbers && not_numbers[l] == 0;
        least = lo[l] < least ? lo[l] : least;
        greatest = hi[l] < greatest ? greatest : hi[l];
    }
    for (; k < n; ++k) {
        const float x = v[k];
        numbers = numbers && x == x;
        least = x < least ? x : least;
        greatest = x < greatest ? greatest : x;
    }
    if (!numbers) {
        const auto [first_least, last_greatest] = std::minmax_element(v.begin(), v.end());
        return {*first_least, *last_greatest};
    }
    if (least == 0) least = *std::find(v.begin(), v.end(), 0.0f);
    if (greatest == 0) greatest = *std::find(v.rbegin(), v.rend(), 0.0f);
    return {least, greatest};
}

// A field file kept open while reads are kept, with its records counted
// once, and its last reads: a collection of columns reads each level's
// temperature again for the dew point it makes from the humidity, the
// surface's fields several times, and on a global grid each field twice
// (the window's stored columns, then the columns past the seam), each read
// a call to the system.
struct KeptField {
    // A read of `count` values from record `record` on, and what the run
    // log says of them at every read: the field's record in the file, the
    // first value, the least and the greatest, as the line has them.
    struct Read {
        std::size_t record = 0;
        std::vector<float> values;
        int32_t entry = 0;
        std::string said;
    };
    static constexpr std::size_t kReads = 4;

    std::filesystem::path path;
    std::size_t reclen = 0;
    DirectFile file;
    std::size_t records = 0;
    std::array<Read, kReads> reads{};
    std::size_t next = 0; // the read replaced next

    const Read* read(std::size_t record, std::size_t count) const {
        for (const Read& r : reads)
            if (r.record == record && r.values.size() == count) return &r;
        return nullptr;
    }
    void keep(std::size_t record, std::span<const float> values, int32_t entry,
              const std::string& said) {
        Read& r = reads[next];
        next = (next + 1) % kReads;
        r.record = record;
        r.values.assign(values.begin(), values.end());
        r.entry = entry;
        r.said = said;
    }
    void close() {
        file.close();
        for (Read& r : reads)
            r = {};
    }
};

// The field file kept open while reads are kept (records of `reclen`
// bytes); null when reads are not kept or it cannot be opened.
KeptField* kept_field_file(const std::filesystem::path& path, std::size_t reclen) {
    // Closed as the scope that keeps it ends: needs no reset.
    static KeptField kept;
    if (!reads_kept()) return nullptr;
    if (kept.file.is_open() && kept.reclen == reclen && kept.path.native() == path.native())
        return &kept;
    if (!kept.file.is_open()) when_reads_released([] { kept.close(); });
    kept.close();
    kept.path = path;
    kept.reclen = reclen;
    if (!kept.file.open(path, reclen, DirectFile::Mode::Read, false)) return nullptr;
    kept.records = kept.file.records();
    return &kept;
}

// resolve_inside(folder, name), looked up once while reads are kept (a
// large grid's bands read every field again from the same two files), else
// into `fresh`.
const std::optional<std::filesystem::path>&
run_file_path(const std::string& folder, const std::string& name,
              std::optional<std::filesystem::path>& fresh) {
    struct Kept {
        std::string folder, name;
        std::optional<std::filesystem::path> path;
    };
    // A few (a run's inventory and field files), looked through in turn;
    // emptied as the scope that keeps them ends: needs no reset.
    static std::deque<Kept> kept;
    if (!reads_kept()) return fresh = resolve_inside(folder, name);
    for (const Kept& k : kept)
        if (k.name == name && k.folder == folder) return k.path;
    if (kept.empty()) when_reads_released([] { kept.clear(); });
    return kept.emplace_back(Kept{folder, name, resolve_inside(folder, name)}).path;
}

} // namespace

FieldStatus read_field_file(const C8& param, const C4& level, int16_t hour, const Pak181Window& w,
                            std::span<float> grid, int32_t ld, int32_t nrows) {
    const std::string folder = run_directory_path();
    const std::string inv_name = INVTAB.inventory.trimmed();
    std::optional<std::filesystem::path> inv_fresh, field_fresh;
    const auto& inv_path = run_file_path(folder, inv_name, inv_fresh);

    // The hour-index record of the hour: an hour the index does not hold
    // cannot be read.
    int32_t index_record = 0;
    for (int32_t k = 2; k <= INVTAB.K + 1 && k <= kInventorySteps; ++k)
        if (INVTAB.hour[static_cast<std::size_t>(k - 1)] == hour) {
            index_record = k;
            break;
        }
    const bool v4 = NAVBLK.version == 4;
    HourEntries fresh;
    const HourEntries* hour_read = nullptr;
    if (hour_entries(inv_path, inv_name, index_record, hour, v4, fresh, hour_read) != kNoFailure)
        return kFieldUnreadable;
    const InvHourRecord& h = hour_read->hour;

    // The entry of (hour, level, parameter); a surface request also takes
    // the converters' "0000".
    const C4 wanted = level.right_justified();
    bool found = false;
    InvEntry e;
    for (const InvEntry& entry : hour_read->entries) {
        found = entry.hour == hour && entry.param == param &&
                (stored_level_word(entry.level) == wanted ||
                 (wanted == " SFC" && entry.level == "0000"));
        if (found) {
            e = entry;
            break;
        }
    }
    if (!found) {
        runlog::line("*********** DID NOT FIND PARAMETER INFO!!!!");
        return kFieldUnreadable;
    }
    runlog::line(
        (ListLine("FILEVERSION,COMPRESS = ") << NAVBLK.version << (v4 ? e.v4[1] : 0)).str());
    if (v4) {
        // The compressed version-4 field records are not decoded here.
        runlog::line("VERSION 4 FIELD CANNOT BE READ: " + param.trimmed() + " " + level.str());
        WTVLMLN(1, " VERSION 4 FIELD CANNOT BE READ: " + param.trimmed() + " " + level.str());
        return kFieldUnreadable;
    }

    // The rows of the window alone, from the first it takes to the last: a
    // band of a large grid's rows costs the band's bytes, not the field's.
    const int32_t s = std::max(1, w.stride);
    const int32_t top = std::min(w.jend, w.nys);
    int32_t first = std::max(w.jstart, 1);
    first += (s - (first - 1) % s) % s; // onto a row the stride takes
    const int32_t rows = std::max(0, top - first + 1);
    const auto row_bytes = static_cast<std::size_t>(std::max(w.nxs, 0)) * 4;
    const auto& field_path = run_file_path(folder, h.file.trimmed(), field_fresh);
    DirectFile own;
    KeptField* kept = field_path ? kept_field_file(*field_path, row_bytes) : nullptr;
    DirectFile* data = kept ? &kept->file : &own;
    // Records of a row each: the field's record R starts at row record
    // (R - 1) * nys + 1.
    const std::size_t first_record =
        static_cast<std::size_t>(std::max(e.record - 1, 0)) * static_cast<std::size_t>(w.nys) +
        static_cast<std::size_t>(first);
    const auto cannot_read = [&] {
        runlog::line("*********** UNABLE TO READ FIELD FILE " + h.file.trimmed());
        return kFieldUnreadable;
    };
    if (w.nys < 1 || rows < 1 || row_bytes == 0 || !field_path ||
        (!data->is_open() && !data->open(*field_path, row_bytes, DirectFile::Mode::Read, false)) ||
        e.record < 1)
        return cannot_read();
    // The rows' bytes are read into the values' own memory and, on a host
    // of another byte order, turned in place. Whole rows at every point,
    // stored as they stand, go straight into the grid where the file is
    // long enough to hold them: a short file leaves the grid as it was.
    const std::size_t count = row_bytes / 4 * static_cast<std::size_t>(rows);
    const bool pres_msl = param.trimmed() == "PRES" && wanted == " MSL";
    const bool straight = s == 1 && w.istart <= 1 && w.iend >= w.nxs && ld == w.nxs &&
                          rows <= nrows && grid.size() >= count && !pres_msl && !MSCBLK.ENSPRBLTY &&
                          (kept ? kept->records : data->records()) >=
                              first_record + static_cast<std::size_t>(rows) - 1;
    // The field's record, first value, least and greatest as the run log
    // gives them.
    const auto said_of = [&](std::span<const float> values) {
        const auto [lo, hi] = least_and_greatest(values);
        return fmt_i(e.record, 8) + " V,GN/X=" + fmt_f(values.front(), 11, 4) + fmt_f(lo, 11, 4) +
               fmt_f(hi, 11, 4);
    };
    // A kept read goes to the grid as it was kept, or is windowed from where
    // it is kept, and is said as it was.
    std::unique_ptr<float[]> own_values;
    std::span<const float> field;
    std::string fresh_said;
    const std::string* said = &fresh_said;
    if (const KeptField::Read* again = kept ? kept->read(first_record, count) : nullptr) {
        if (straight) std::copy(again->values.begin(), again->values.end(), grid.data());
        field = straight ? std::span<const float>(grid.data(), count) : again->values;
        if (again->entry == e.record)
            said = &again->said;
        else
            fresh_said = said_of(field);
    } else {
        float* const values =
            straight ? grid.data()
                     : (own_values = std::make_unique_for_overwrite<float[]>(count)).get();
        const std::span<unsigned char> bytes(reinterpret_cast<unsigned char*>(values), count * 4);
        if (!data->read_records(first_record, bytes)) return cannot_read();
        if constexpr (std::endian::native != std::endian::little)
            for (std::size_t k = 0; k < count; ++k)
                values[k] = get_f32(bytes.data() + 4 * k);
        field = {values, count};
        fresh_said = said_of(field);
        if (kept) kept->keep(first_record, field, e.record, fresh_said);
    }
    if (!straight) store_window(field, w, pres_msl, grid, ld, nrows, first);
    runlog::line(param.str() + level.str() + *said + fmt_i(w.istart, 6) + fmt_i(w.iend, 6) +
                 fmt_i(w.jstart, 6) + fmt_i(w.jend, 6) + fmt_i(w.stride, 4));
    return kNoFailure;
}

} // namespace nimbo
