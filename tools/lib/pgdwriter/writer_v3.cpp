#include "pgdwriter/writer_v3.h"

#include <algorithm>
#include <bit>
#include <map>

#include "core/io/binio.h"
#include "gridfile/pgdfile_v3.h"
#include "pgdwriter/placed_file.h"

namespace fs = std::filesystem;

namespace nimbo::pgdwriter {

std::string field_file_name(const std::string& name, int16_t hour) {
    std::string base = inventory_name(C45(name)).trimmed();
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".INV") == 0)
        base.resize(base.size() - 4);
    const std::string tail = ".F" + std::to_string(hour);
    return base.substr(0, 25 - tail.size()) + tail;
}

namespace {

// The name a file is written under before it is moved into place: hidden
// beside it, so that its folder never shows a file half written.
fs::path part_name(const fs::path& path) {
    return path.parent_path() / ("." + path.filename().string() + ".part");
}

// Writes the inventory and the field files into the run directory `dir`,
// each under its part name; the paths they are to have are added to
// `files` as each is created. False with `res.error` set on failure.
bool write_run(const fs::path& dir, const std::string& name, const std::vector<Field>& fields,
               const FieldFileTake& take, WindowPoints& pts, int version,
               std::vector<fs::path>& files, WriteResultV3& res) {
    std::map<int16_t, std::vector<const Field*>> by_hour;
    for (const Field& f : fields)
        by_hour[f.hour].push_back(&f);
    const auto m = static_cast<int32_t>(by_hour.size()) + 1;
    const fs::path inventory = dir / inventory_name(C45(name)).trimmed();
    DirectFile inv;
    files.push_back(inventory);
    if (!inv.open(part_name(inventory), kInventoryRecordBytes, DirectFile::Mode::Create)) {
        res.error = "cannot create " + inventory.string();
        return false;
    }
    std::vector<unsigned char> rec(kInventoryRecordBytes);
    std::fill(rec.begin(), rec.end(), ' ');
    inv_put_count(rec, m);
    inv.write(1, rec);

    const std::size_t npts = pts.size();
    const std::size_t field_rec = version == 3 ? 4 * npts : npts + 100;
    int32_t index = 2, entry = m + 1;
    std::vector<float> values;
    // A record's bytes where the reals are not written as they lie (made
    // only then: a version-3 record on a little-endian machine is written
    // from the values themselves).
    std::vector<unsigned char> grid;
    std::vector<int64_t> sources;
    // Version 3: the reals as they are on a little-endian machine.
    constexpr bool kLittle = std::endian::native == std::endian::little;
    for (const auto& [hour, list] : by_hour) {
        const std::string file = field_file_name(name, hour);
        PlacedFile data;
        files.push_back(dir / file);
        sources.clear();
        for (const Field* fd : list)
            sources.push_back(fd->source);
        const bool taken =
            version == 3 && kLittle && take &&
            std::none_of(sources.begin(), sources.end(), [](int64_t at) { return at < 0; }) &&
            take(sources, field_rec, part_name(dir / file));
        if (!taken && !data.create(part_name(dir / file))) {
            res.error = "cannot create " + file;
            return false;
        }
        InvHourRecord hr{FixedText<25>(file), hour, entry,
                         entry + static_cast<int32_t>(list.size()) - 1};
        std::fill(rec.begin(), rec.end(), 0);
        inv_put_hour(rec, hr);
        inv.write(static_cast<std::size_t>(index++), rec);
        for (std::size_t n = 0; n < list.size(); ++n) {
            const Field& fd = *list[n];
            const auto at = static_cast<int64_t>(n * field_rec);
            bool written = taken;
            if (taken) {
                // The record lies in the field file moved into place.
            } else if (version == 3 && kLittle && fd.copy_reals) {
                if (!fd.copy_reals(data.fd(), at, res.error)) return false;
                written = true;
            } else {
                std::span<const float> v;
                if (!field_values(fd, pts, values, v, res.error)) return false;
                if (version == 3 && kLittle) {
                    written = data.write(
                        at, {reinterpret_cast<const unsigned char*>(v.data()), field_rec});
                } else {
                    grid.assign(field_rec, 0);
                    if (version == 3)
                        for (std::size_t p = 0; p < npts; ++p)
                            put_f32(grid.data() + 4 * p, v[p]);
                    written = data.write(at, grid);
                }
            }
            if (!written) {
                res.error = "cannot write " + file;
                return false;
            }
            InvEntry e;
            e.text = FixedText<25>(fd.param);
            e.hour = hour;
            e.level = fd.level == " SFC" ? C4("0000") : C4(fd.level);
            e.param = C8(fd.param);
            e.record = static_cast<int32_t>(n + 1);
            e.v4[1] = 1; // compression word
            std::fill(rec.begin(), rec.end(), 0);
            inv_put_entry(rec, e, version == 4);
            inv.write(static_cast<std::size_t>(entry++), rec);
        }
        if (!taken && !data.close()) {
            res.error = "cannot write " + file;
            return false;
        }
    }
    inv.close();
    return true;
}

} // namespace

WriteResultV3 write_pgd3(const fs::path& data_dir, const std::string& name, const FileSpec& spec,
                         int version) {
    WriteResultV3 res;
    const Window w = window_of(spec);
    if (!spec_usable(spec, w, res)) return res;
    if ((version != 3 && version != 4) || spec.kgds[99] == 0) {
        res.error = "version 3 or 4 with a non-zero sub-kind word";
        return res;
    }
    const int32_t igdsiz = grid_size_word(spec, w, version);
    res.layout = pgd3_layout(w.ixs, w.ixe, w.jys, w.jye, igdsiz, spec.ensemble);
    const PgdLayout& L = res.layout;
    if (L.IGDREC < 1 || L.IFLNTH <= kPgdHeaderLead || L.IFLNTH > 32767) {
        res.error = "grid size word gives no usable record length";
        return res;
    }

    WindowPoints pts(spec);
    const std::vector<Field> fields = fields_with_latlon(spec);
    if (!slots_per_group(spec, fields.size(),
                         (L.IFLNTH - kPgdHeaderLead) / pgd3_entry_bytes(spec.ensemble) + 1, res))
        return res;
    const int32_t G = res.nrecfl;
    const auto nfields = static_cast<int64_t>(fields.size());
    const int64_t groups = std::max<int64_t>(1, (nfields + G - 2) / (G - 1));
    res.lstrec = static_cast<int32_t>(1 + (groups - 1) * G);

    // Every file is written under its part name first, then moved into
    // place, the header file last, so that a reader never finds a header
    // file whose run is incomplete, and a failure leaves nothing behind:
    // neither the files it wrote nor a run directory it made.
    const fs::path header_path = data_dir / name;
    res.run_dir =
        data_dir / "MODEL" / run_directory_name(spec.year, spec.month, spec.day, spec.hour);
    res.inventory = res.run_dir / inventory_name(C45(name)).trimmed();
    std::error_code ec;
    const bool new_run = !fs::is_directory(res.run_dir, ec);
    fs::create_directories(res.run_dir, ec);
    // The run's files as they are created, and how many are in place.
    std::vector<fs::path> files;
    std::size_t placed = 0;
    struct Cleanup {
        const std::vector<fs::path>& files;
        const std::size_t& placed;
        const fs::path& header;
        const fs::path& run_dir;
        bool new_run;
        const WriteResultV3& res;
        ~Cleanup() {
            if (res.ok) return;
            std::error_code ec;
            for (std::size_t k = 0; k < files.size(); ++k)
                fs::remove(k < placed ? files[k] : part_name(files[k]), ec);
            fs::remove(part_name(header), ec);
            if (new_run) fs::remove(run_dir, ec);
        }
    } cleanup{files, placed, header_path, res.run_dir, new_run, res};

    // The header file: one header record every NRECFL records.
    DirectFile out;
    if (!out.open(part_name(header_path), static_cast<std::size_t>(L.IFLNTH),
                  DirectFile::Mode::Create)) {
        res.error = "cannot create " + header_path.string();
        return res;
    }
    PgdHeader h = spec_header(spec, w, igdsiz, G, res.lstrec);
    h.kgds[98] = version;
    std::vector<unsigned char> header(static_cast<std::size_t>(L.IFLNTH));
    for (int64_t q = 0; q < groups; ++q) {
        std::fill(header.begin(), header.end(), 0);
        pgd_put_header(header, h);
        for (int32_t k = 2; k <= G; ++k) {
            const int64_t f = q * (G - 1) + (k - 2);
            Pgd3Entry e;
            e.param = C8("        ");
            if (f < nfields) {
                const Field& fd = fields[static_cast<std::size_t>(f)];
                e.param = C8(fd.param);
                e.level = fd.level == " SFC" ? C4("0000") : C4(fd.level);
                e.hour = fd.hour;
                e.kind = fd.kind;
                e.lower = fd.lower;
                e.upper = fd.upper;
            }
            pgd3_put_entry(header, k, e, spec.ensemble);
        }
        if (!out.write(static_cast<std::size_t>(1 + q * G), header)) {
            res.error = "cannot write " + header_path.string();
            return res;
        }
    }
    out.close();
    if (!write_run(res.run_dir, name, fields, spec.take_field_file, pts, version, files, res))
        return res;

    ec.clear();
    for (; placed < files.size(); ++placed) {
        fs::rename(part_name(files[placed]), files[placed], ec);
        if (ec) break;
    }
    if (!ec) fs::rename(part_name(header_path), header_path, ec);
    if (ec) {
        res.error = "cannot move the run of " + header_path.string() + " into place";
        return res;
    }
    res.ok = true;
    return res;
}

} // namespace nimbo::pgdwriter
