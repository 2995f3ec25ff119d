/*
 * Writes the climatology as a directory file and a data file that agree through pointer_of: the
 * k-th field of the list gets the same slot pointer in both. write_climo gathers the distinct
 * levels and parameters, writes the directory, then packs the grids one at a time into three
 * records each. The order of the fields therefore fixes where each grid lies, and files sharing a
 * directory must be written from lists in the same order.
 */
#include "pgdwriter/climo_writer.h"

#include <algorithm>

#include "core/io/binio.h"
#include "fields/climo.h"
#include "gridfile/pgdfile.h"
#include "gridfile/workdir.h"
#include "pgdwriter/pak181.h"

namespace nimbo::pgdwriter {

namespace {

constexpr int32_t kNx = 144, kNy = 73;
constexpr std::size_t kPoints = static_cast<std::size_t>(kNx) * kNy;
constexpr int32_t kDataRecord = 3508;
// Slots per group. The first slot of each group takes no grid, which leaves 305 for data.
constexpr int32_t kSlots = 306;
constexpr int32_t kRecordsPerGrid = 3;
constexpr int32_t kDirRecord = 264;
// First directory record, then the dimensions of the pointer table. The names fit one record each:
// 29 levels of 4 bytes take 116 and 22 parameters of 8 bytes take 176 of the 264.
constexpr int32_t kStart = 99, kLevels = 29, kParams = 22;

// The distinct entries of a list, in first-seen order.
std::vector<std::string> distinct(const std::vector<ClimoField>& fields, bool levels) {
    std::vector<std::string> out;
    for (const ClimoField& f : fields) {
        const std::string& key = levels ? f.level : f.param;
        if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    }
    return out;
}

// Slot pointer of the k-th grid (from 0): slots 2..306 of each group.
int32_t pointer_of(std::size_t k) {
    // k = 0 gives 2 and k = 304 gives 306. k = 305 opens the next group with 308, passing over its
    // first slot, 307.
    const auto per = static_cast<std::size_t>(kSlots - 1);
    return static_cast<int32_t>((k / per) * kSlots + k % per + 2);
}

// Record 99 holds the hour, 100 the levels, 101 the parameters, and the pointer table starts at
// 102. A failed write stops the later ones through ok, and the error is set once at the end.
bool write_directory(const std::filesystem::path& path, const std::vector<std::string>& levels,
                     const std::vector<std::string>& params, const std::vector<ClimoField>& fields,
                     std::string& error) {
    std::filesystem::remove(path);
    DirectFile f;
    if (!f.open(path, kDirRecord, DirectFile::Mode::Create)) {
        error = "cannot create " + path.string();
        return false;
    }
    std::vector<unsigned char> rec(kDirRecord, 0);
    bool ok = f.write(static_cast<std::size_t>(kStart), rec); // hour table: the hour 0
    // The name tables are padded with blanks, unlike the zero-filled hour and pointer records.
    std::fill(rec.begin(), rec.end(), ' ');
    for (std::size_t k = 0; k < levels.size(); ++k) {
        const C4 code(levels[k]);
        std::copy_n(code.view().data(), 4, rec.begin() + static_cast<std::ptrdiff_t>(4 * k));
    }
    ok = ok && f.write(static_cast<std::size_t>(kStart + 1), rec);
    std::fill(rec.begin(), rec.end(), ' ');
    for (std::size_t k = 0; k < params.size(); ++k) {
        const C8 name(params[k]);
        std::copy_n(name.view().data(), 8, rec.begin() + static_cast<std::ptrdiff_t>(8 * k));
    }
    ok = ok && f.write(static_cast<std::size_t>(kStart + 2), rec);
    // The loop that writes this table reads it in blocks of 64, so its size must be a multiple of
    // 64. A word left at 0 means that no field has that level and parameter.
    std::vector<int16_t> words(static_cast<std::size_t>(pointer_words(kParams, kLevels)), 0);
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const auto l = std::find(levels.begin(), levels.end(), fields[k].level) - levels.begin();
        const auto p = std::find(params.begin(), params.end(), fields[k].param) - params.begin();
        // Rows are always kParams wide, however many parameters are in use: level 1 with parameter
        // 2 is word 24. If two fields share a level and parameter, the later one takes the word.
        words[static_cast<std::size_t>(l * kParams + p)] = static_cast<int16_t>(pointer_of(k));
    }
    // Each record carries 64 pointers in its first 128 bytes, and the rest stays zero.
    for (std::size_t r = 0; r * 64 < words.size(); ++r) {
        std::fill(rec.begin(), rec.end(), 0);
        for (std::size_t w = 0; w < 64; ++w)
            put_i16(rec.data() + 2 * w, words[r * 64 + w]);
        ok = ok && f.write(static_cast<std::size_t>(kStart + 3) + r, rec);
    }
    if (!ok) error = "cannot write " + path.string();
    return ok;
}

} // namespace

std::vector<Point> climo_points() {
    FileSpec s;
    s.kgds = climo_kgds();
    return window_points(s);
}

WriteResult write_climo(const std::filesystem::path& program_folder, const ClimoSpec& spec,
                        std::filesystem::path* file) {
    WriteResult res;
    const std::vector<std::string> levels = distinct(spec.fields, true);
    const std::vector<std::string> params = distinct(spec.fields, false);
    if (levels.size() > kLevels || params.size() > kParams) {
        res.error = "too many levels or parameters for the climatology directory";
        return res;
    }
    const std::filesystem::path dir = program_folder / "CLIMO";
    std::filesystem::create_directories(dir);
    // The directory is written from the whole list before any field is checked, so a field refused
    // below leaves it on disk along with an unfinished data file.
    if (!write_directory(dir / "GRIDRCTYCLIMO.DAT", levels, params, spec.fields, res.error))
        return res;

    const std::filesystem::path path = dir / climo_file_name(spec.month, spec.selector, spec.bin);
    // Reported before the file is created, so the caller has the path even when a later step
    // fails.
    if (file) *file = path;
    std::filesystem::remove(path);
    DirectFile f;
    if (!f.open(path, kDataRecord, DirectFile::Mode::Create)) {
        res.error = "cannot create " + path.string();
        return res;
    }
    const std::vector<Point> pts = climo_points();
    std::vector<unsigned char> grid(static_cast<std::size_t>(kRecordsPerGrid) * kDataRecord);
    for (std::size_t k = 0; k < spec.fields.size(); ++k) {
        const ClimoField& fd = spec.fields[k];
        std::vector<float> values = fd.values;
        // A formula takes precedence and replaces any values given with the field.
        if (fd.formula) {
            values.resize(kPoints);
            for (std::size_t n = 0; n < kPoints; ++n)
                values[n] = fd.formula(pts[n]);
        }
        if (values.size() != kPoints) {
            res.error = "field " + fd.param + " needs 144 x 73 values";
            return res;
        }
        // Checked before encoding, since a grid that mixes missing and ordinary values is refused.
        if (!pak181_packable(values)) {
            res.error = "field " + fd.param + " mixes missing and ordinary values";
            return res;
        }
        const Pak181Grid g = pak181_encode(values, kNx, kNy);
        // Both figures are the largest over all fields, so one result bounds the packing error of
        // the whole file.
        res.max_error = std::max(res.max_error, g.max_error);
        res.max_step = std::max(res.max_step, g.step());
        // The buffer is shared by all grids, so it is cleared to keep bytes of the previous one
        // out of the records.
        std::fill(grid.begin(), grid.end(), 0);
        pak181_store(g, grid);
        // The same pointer as in the directory, turned into the first of three consecutive
        // records.
        const int64_t first = pgd_grid_record(pointer_of(k), kSlots, kRecordsPerGrid);
        for (int32_t r = 0; r < kRecordsPerGrid; ++r) {
            const std::span<const unsigned char> rec(
                grid.data() + static_cast<std::size_t>(r) * kDataRecord, kDataRecord);
            if (!f.write(static_cast<std::size_t>(first + r), rec)) {
                res.error = "cannot write " + path.string();
                return res;
            }
        }
    }
    res.ok = true;
    return res;
}

} // namespace nimbo::pgdwriter
