#include "pgdwriter/writer_v3.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <map>
#include <set>

#include "core/io/binio.h"
#include "core/nav/kgds_words.h"
#include "gridfile/pgdfile_v3.h"
#include "pgdwriter/placed_file.h"

namespace fs = std::filesystem;

namespace nimbo::pgdwriter {

std::string field_file_name(const std::string& name, int16_t hour, char letter) {
    std::string base = inventory_name(C45(name)).trimmed();
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".INV") == 0)
        base.resize(base.size() - 4);
    const std::string tail = std::string(".") + letter + std::to_string(hour);
    return base.substr(0, 25 - tail.size()) + tail;
}

namespace {

// The two letters of a field file's name: the files of a data file's new
// run take the one that its current run does not use for the hour.
constexpr char kFieldLetters[2] = {'F', 'G'};

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The field files that the inventory of the data file `name` names, in
// upper case, each as this writer names a field file of its hour: no other
// name is this data file's to replace or remove. None where there is no
// inventory, or it cannot be read.
std::set<std::string> current_field_files(const fs::path& inventory, const std::string& name) {
    std::set<std::string> out;
    DirectFile inv;
    if (!inv.open(inventory, kInventoryRecordBytes, DirectFile::Mode::Read)) return out;
    std::vector<unsigned char> rec(kInventoryRecordBytes);
    if (!inv.read(1, rec)) return out;
    const int32_t m = inv_get_count(rec);
    for (int32_t index = 2; index <= m && inv.read(static_cast<std::size_t>(index), rec); ++index) {
        const InvHourRecord h = inv_get_hour(rec);
        const std::string file = upper(h.file.trimmed());
        for (const char letter : kFieldLetters)
            if (file == upper(field_file_name(name, static_cast<int16_t>(h.hour), letter)))
                out.insert(file);
    }
    return out;
}

// A file written under its part name, to be moved to its own.
struct Part {
    fs::path part, name;
};

// The files of one write of a data file, as far as they got, and what a
// failure leaves: before the inventory is moved into place, the run as it
// was (the new files, under part names or names the run does not use, are
// removed); after it, without the header file in place, the run as the
// new inventory gives it, which holds the fields of the run it replaces
// (as a converter's later run holds them), or nothing where there was no
// header file; after the header file, the new run.
struct Publication {
    fs::path data_dir, run_dir;
    Part header, inventory;
    std::vector<Part> fields;      // the field files, as they are made
    std::size_t fields_moved = 0;  // under their names
    std::set<std::string> current; // the field files of the run being replaced
    std::set<std::string> made;    // the new run's field files' names (upper case)
    bool had_header = false, new_run = false;
    enum class Stage { Writing, Switched, Placed } stage = Stage::Writing;

    // The files of the run that the new one replaced, which nothing names
    // now. The reason where one cannot be removed.
    std::string remove_replaced() const {
        std::string error;
        for (const std::string& file : current)
            if (!made.count(file))
                if (std::string why = remove_file(run_dir / file); error.empty()) error = why;
        return error;
    }

    void undo() const {
        remove_file(header.part);
        if (stage == Stage::Placed) return;
        if (stage == Stage::Switched && had_header) {
            remove_replaced();
            return;
        }
        remove_file(inventory.part);
        if (stage == Stage::Switched) remove_file(inventory.name);
        for (std::size_t k = 0; k < fields.size(); ++k) {
            remove_file(fields[k].part);
            if (k < fields_moved) remove_file(fields[k].name);
        }
        std::error_code ec;
        if (new_run) fs::remove(run_dir, ec); // where it is empty
    }
};

// Writes the inventory and the field files into the run directory, each
// under its part name and on the disk; false with `res.error` set on
// failure.
bool write_run(const std::string& name, const std::vector<Field>& fields, const FieldFileTake& take,
               WindowPoints& pts, int version, Publication& pub, WriteResultV3& res) {
    std::map<int16_t, std::vector<const Field*>> by_hour;
    for (const Field& f : fields)
        by_hour[f.hour].push_back(&f);
    const auto m = static_cast<int32_t>(by_hour.size()) + 1;
    PlacedFile inv;
    const auto inv_write = [&](int32_t n, std::span<const unsigned char> rec) {
        if (inv.write(record_start(n, kInventoryRecordBytes), rec)) return true;
        res.error = inv.error();
        return false;
    };
    if (!inv.create(pub.inventory.part)) {
        res.error = inv.error();
        return false;
    }
    std::vector<unsigned char> rec(kInventoryRecordBytes);
    std::fill(rec.begin(), rec.end(), ' ');
    inv_put_count(rec, m);
    if (!inv_write(1, rec)) return false;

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
        std::string file = field_file_name(name, hour, kFieldLetters[0]);
        if (pub.current.count(upper(file))) file = field_file_name(name, hour, kFieldLetters[1]);
        const Part part{part_name(pub.run_dir / file), pub.run_dir / file};
        pub.fields.push_back(part);
        pub.made.insert(upper(file));
        PlacedFile data;
        sources.clear();
        for (const Field* fd : list)
            sources.push_back(fd->source);
        // A batch moved in as the field file was written elsewhere: it is
        // flushed here.
        const bool taken =
            version == 3 && kLittle && take &&
            std::none_of(sources.begin(), sources.end(), [](int64_t at) { return at < 0; }) &&
            take(sources, field_rec, part.part);
        if (taken ? !data.adopt(part.part) : !data.create(part.part)) {
            res.error = data.error();
            return false;
        }
        InvHourRecord hr{FixedText<25>(file), hour, entry,
                         entry + static_cast<int32_t>(list.size()) - 1};
        std::fill(rec.begin(), rec.end(), 0);
        inv_put_hour(rec, hr);
        if (!inv_write(index++, rec)) return false;
        for (std::size_t n = 0; n < list.size(); ++n) {
            const Field& fd = *list[n];
            const auto at = static_cast<int64_t>(n * field_rec);
            bool written = taken;
            if (taken) {
                // The record lies in the field file moved into place.
            } else if (version == 3 && kLittle && fd.copy_reals) {
                written = data.write_with(
                    [&](int out, std::string& why) { return fd.copy_reals(out, at, why); });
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
                res.error = data.error();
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
            if (!inv_write(entry++, rec)) return false;
        }
        if (!data.flush() || !data.close()) {
            res.error = data.error();
            return false;
        }
    }
    if (inv.flush() && inv.close()) return true;
    res.error = inv.error();
    return false;
}

// Writes the header file under its part name, on the disk.
bool write_header(const FileSpec& spec, const Window& w, int32_t igdsiz, int version,
                  const std::vector<Field>& fields, const fs::path& part, WriteResultV3& res) {
    const PgdLayout& L = res.layout;
    const int32_t G = res.nrecfl;
    const auto nfields = static_cast<int64_t>(fields.size());
    const int64_t groups = std::max<int64_t>(1, (nfields + G - 2) / (G - 1));
    PlacedFile out;
    if (!out.create(part)) {
        res.error = out.error();
        return false;
    }
    // One header record every NRECFL records.
    PgdHeader h = spec_header(spec, w, igdsiz, G, res.lstrec);
    h.kgds[kgds::kVersion] = version;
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
        if (!out.write(record_start(1 + q * G, L.IFLNTH), header)) {
            res.error = out.error();
            return false;
        }
    }
    if (out.flush() && out.close()) return true;
    res.error = out.error();
    return false;
}

// Moves the written files into place: the field files under names the
// current run does not use, then the inventory, which names them (the
// switch from the current run to the new one), then the header file; each
// folder flushed before the next move that relies on it.
bool publish(Publication& pub, WriteResultV3& res) {
    for (; pub.fields_moved < pub.fields.size(); ++pub.fields_moved) {
        const Part& f = pub.fields[pub.fields_moved];
        if (res.error = move_file(f.part, f.name); !res.error.empty()) return false;
    }
    if (res.error = flush_folder(pub.run_dir); !res.error.empty()) return false;
    if (pub.new_run) {
        for (const fs::path& dir : {pub.run_dir.parent_path(), pub.data_dir})
            if (res.error = flush_folder(dir); !res.error.empty()) return false;
    }
    if (res.error = move_file(pub.inventory.part, pub.inventory.name); !res.error.empty())
        return false;
    pub.stage = Publication::Stage::Switched;
    if (res.error = flush_folder(pub.run_dir); !res.error.empty()) return false;
    if (res.error = move_file(pub.header.part, pub.header.name); !res.error.empty()) return false;
    pub.stage = Publication::Stage::Placed;
    res.placed = true;
    res.error = flush_folder(pub.data_dir);
    if (std::string why = pub.remove_replaced(); res.error.empty()) res.error = why;
    return res.error.empty();
}

} // namespace

WriteResultV3 write_pgd3(const fs::path& data_dir, const std::string& name, const FileSpec& spec,
                         int version) {
    WriteResultV3 res;
    const Window w = window_of(spec);
    if (!spec_usable(spec, w, res)) return res;
    if ((version != 3 && version != 4) || spec.kgds[kgds::kSubKind] == 0) {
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

    Publication pub;
    pub.data_dir = data_dir;
    pub.header = {part_name(data_dir / name), data_dir / name};
    res.run_dir = pub.run_dir =
        data_dir / "MODEL" / run_directory_name(spec.year, spec.month, spec.day, spec.hour);
    res.inventory = res.run_dir / inventory_name(C45(name)).trimmed();
    pub.inventory = {part_name(res.inventory), res.inventory};
    std::error_code ec;
    pub.had_header = fs::is_regular_file(fs::symlink_status(pub.header.name, ec));
    pub.new_run = !fs::is_directory(res.run_dir, ec);
    if (!fs::create_directories(res.run_dir, ec) && ec) {
        res.error = "cannot make the run folder " + res.run_dir.string() + ": " + ec.message();
        return res;
    }
    pub.current = current_field_files(res.inventory, name);
    if (!write_header(spec, w, igdsiz, version, fields, pub.header.part, res) ||
        !write_run(name, fields, spec.take_field_file, pts, version, pub, res) ||
        !publish(pub, res)) {
        pub.undo();
        return res;
    }
    res.ok = true;
    return res;
}

} // namespace nimbo::pgdwriter
