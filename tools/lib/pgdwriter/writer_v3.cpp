#include "pgdwriter/writer_v3.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <deque>
#include <functional>
#include <map>
#include <memory>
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
    // The files written and not yet flushed: flushed together once all are
    // written (flush_and_close), up to kOpenAtMost of them.
    std::deque<PlacedFile> open;
    static constexpr std::size_t kOpenAtMost = 64;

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

// Flushes `file` to the disk and closes it; false with `res.error` set.
bool finish(PlacedFile& file, WriteResultV3& res) {
    file.begin_flush();
    if (file.flush() && file.close()) return true;
    res.error = file.error();
    return false;
}

// Writes the inventory and the field files into the run directory, each
// under its part name (left open to be flushed with the others, or flushed
// at once past kOpenAtMost); false with `res.error` set on failure.
bool write_run(const std::string& name, const std::vector<Field>& fields, const FieldFileTake& take,
               WindowPoints& pts, int version, Publication& pub, WriteResultV3& res) {
    std::map<int16_t, std::vector<const Field*>> by_hour;
    for (const Field& f : fields)
        by_hour[f.hour].push_back(&f);
    const auto m = static_cast<int32_t>(by_hour.size()) + 1;
    PlacedFile& inv = pub.open.emplace_back();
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
        PlacedFile& data = pub.open.emplace_back();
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
        if (pub.open.size() > Publication::kOpenAtMost && !finish(data, res)) return false;
    }
    return true;
}

// Writes the header file under its part name, left open to be flushed with
// the others.
bool write_header(const FileSpec& spec, const Window& w, int32_t igdsiz, int version,
                  const std::vector<Field>& fields, const fs::path& part, Publication& pub,
                  WriteResultV3& res) {
    const PgdLayout& L = res.layout;
    const int32_t G = res.nrecfl;
    const auto nfields = static_cast<int64_t>(fields.size());
    const int64_t groups = std::max<int64_t>(1, (nfields + G - 2) / (G - 1));
    PlacedFile& out = pub.open.emplace_back();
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
    return true;
}

} // namespace

namespace {

// Writes the files of the data file `name` under their part names, left
// open; false, with the reason in `res`, where they cannot be (nothing of
// them is left then).
bool draft_files(const fs::path& data_dir, const std::string& name, const FileSpec& spec,
                 int version, Publication& pub, WriteResultV3& res) {
    const Window w = window_of(spec);
    if (!spec_usable(spec, w, res)) return false;
    if ((version != 3 && version != 4) || spec.kgds[kgds::kSubKind] == 0) {
        res.error = "version 3 or 4 with a non-zero sub-kind word";
        return false;
    }
    const int32_t igdsiz = grid_size_word(spec, w, version);
    res.layout = pgd3_layout(w.ixs, w.ixe, w.jys, w.jye, igdsiz, spec.ensemble);
    const PgdLayout& L = res.layout;
    if (L.IGDREC < 1 || L.IFLNTH <= kPgdHeaderLead || L.IFLNTH > 32767) {
        res.error = "grid size word gives no usable record length";
        return false;
    }

    WindowPoints pts(spec);
    const std::vector<Field> fields = fields_with_latlon(spec);
    if (!slots_per_group(spec, fields.size(),
                         (L.IFLNTH - kPgdHeaderLead) / pgd3_entry_bytes(spec.ensemble) + 1, res))
        return false;
    const int32_t G = res.nrecfl;
    const auto nfields = static_cast<int64_t>(fields.size());
    const int64_t groups = std::max<int64_t>(1, (nfields + G - 2) / (G - 1));
    res.lstrec = static_cast<int32_t>(1 + (groups - 1) * G);

    pub.data_dir = data_dir;
    pub.header = {part_name(data_dir / name), data_dir / name};
    res.run_dir = pub.run_dir =
        data_dir / "MODEL" / run_directory_name(spec.year, spec.month, spec.day, spec.hour);
    res.inventory = res.run_dir / inventory_name(C45(name)).trimmed();
    pub.inventory = {part_name(res.inventory), res.inventory};
    std::error_code ec;
    pub.had_header = fs::is_regular_file(fs::symlink_status(pub.header.name, ec));
    // Made here where nothing lies at its name: what does (a pipe, a link)
    // is not this conversion's to remove.
    pub.new_run = !fs::exists(fs::symlink_status(res.run_dir, ec));
    if (!fs::create_directories(res.run_dir, ec) && ec) {
        res.error = "cannot make the run folder " + res.run_dir.string() + ": " + ec.message();
        return false;
    }
    pub.current = current_field_files(res.inventory, name);
    if (write_header(spec, w, igdsiz, version, fields, pub.header.part, pub, res) &&
        write_run(name, fields, spec.take_field_file, pts, version, pub, res))
        return true;
    pub.undo();
    return false;
}

} // namespace

struct Pgd3Batch::Draft {
    Publication pub;
    WriteResultV3 res;
    bool live = false; // written, and neither in place nor undone

    // Ends its publication with the reason in res.
    void fail() {
        pub.undo();
        live = false;
    }
};

Pgd3Batch::Pgd3Batch() = default;

Pgd3Batch::~Pgd3Batch() {
    for (const auto& d : drafts_)
        if (d->live) d->pub.undo();
}

std::size_t Pgd3Batch::add(const fs::path& data_dir, const std::string& name, const FileSpec& spec,
                           int version) {
    Draft& d = *drafts_.emplace_back(std::make_unique<Draft>());
    d.live = draft_files(data_dir, name, spec, version, d.pub, d.res);
    // Their writes to the disk begin while the next data files are made.
    if (d.live)
        for (PlacedFile& f : d.pub.open)
            f.begin_flush();
    return drafts_.size() - 1;
}

std::size_t Pgd3Batch::open_files() const {
    std::size_t n = 0;
    for (const auto& d : drafts_)
        for (const PlacedFile& f : d->pub.open)
            n += f.fd() >= 0 ? 1 : 0;
    return n;
}

const WriteResultV3& Pgd3Batch::result(std::size_t k) const {
    return drafts_.at(k)->res;
}

void Pgd3Batch::publish() {
    const auto each = [&](const std::function<void(Draft&)>& step) {
        for (const auto& d : drafts_)
            if (d->live) step(*d);
    };
    // Each folder that some drafts rely on, flushed once: a draft whose
    // folder cannot be flushed fails with the reason, or (`undo` false)
    // keeps its files and is done.
    const auto flush_folders = [&](const std::function<std::vector<fs::path>(const Draft&)>& of,
                                   bool undo) {
        std::vector<fs::path> done;
        for (const auto& d : drafts_) {
            if (!d->live) continue;
            for (const fs::path& dir : of(*d)) {
                if (std::find(done.begin(), done.end(), dir) != done.end()) continue;
                done.push_back(dir);
                const std::string why = flush_folder(dir);
                if (why.empty()) continue;
                for (const auto& k : drafts_) {
                    if (!k->live) continue;
                    const std::vector<fs::path> its = of(*k);
                    if (std::find(its.begin(), its.end(), dir) == its.end()) continue;
                    k->res.error = why;
                    if (undo) k->fail();
                }
            }
        }
    };
    const auto move = [](Draft& d, const Part& p) {
        d.res.error = move_file(p.part, p.name);
        if (!d.res.error.empty()) d.fail();
        return d.res.error.empty();
    };
    // Every file on the disk before any is moved: those written and not yet
    // flushed (their writes to the disk begun before), flushed together.
    std::vector<Draft*> flushed;
    std::vector<std::vector<PlacedFile*>> files;
    each([&](Draft& d) {
        flushed.push_back(&d);
        std::vector<PlacedFile*>& its = files.emplace_back();
        for (PlacedFile& f : d.pub.open)
            its.push_back(&f);
    });
    const std::vector<std::string> why = flush_and_close(files);
    for (std::size_t k = 0; k < flushed.size(); ++k) {
        Draft& d = *flushed[k];
        if (why[k].empty()) {
            d.pub.open.clear();
        } else {
            d.res.error = why[k];
            d.fail();
        }
    }
    // The field files under names the current runs do not use, then the
    // inventories, which name them (the switch from each current run to
    // its new one), then the header files; each folder flushed before the
    // next move that relies on it (a run folder made here with the folders
    // that hold it).
    each([&](Draft& d) {
        for (; d.pub.fields_moved < d.pub.fields.size(); ++d.pub.fields_moved)
            if (!move(d, d.pub.fields[d.pub.fields_moved])) return;
    });
    std::set<fs::path> made;
    for (const auto& d : drafts_)
        if (d->pub.new_run) made.insert(d->pub.run_dir);
    const auto run_folder = [](const Draft& d) { return std::vector<fs::path>{d.pub.run_dir}; };
    flush_folders(run_folder, true);
    flush_folders(
        [&](const Draft& d) {
            return made.count(d.pub.run_dir)
                       ? std::vector<fs::path>{d.pub.run_dir.parent_path(), d.pub.data_dir}
                       : std::vector<fs::path>{};
        },
        true);
    each([&](Draft& d) {
        if (move(d, d.pub.inventory)) d.pub.stage = Publication::Stage::Switched;
    });
    flush_folders(run_folder, true);
    each([&](Draft& d) {
        if (!move(d, d.pub.header)) return;
        d.pub.stage = Publication::Stage::Placed;
        d.res.placed = true;
    });
    // In place: a folder that cannot be flushed, or a replaced field file
    // that cannot be removed, is said.
    flush_folders([](const Draft& d) { return std::vector<fs::path>{d.pub.data_dir}; }, false);
    each([](Draft& d) {
        if (std::string why = d.pub.remove_replaced(); d.res.error.empty()) d.res.error = why;
        d.res.ok = d.res.error.empty();
        d.live = false;
    });
    // A run folder made here that every data file of it failed to get
    // into goes (where it is empty).
    for (const fs::path& dir : made) {
        std::error_code ec;
        fs::remove(dir, ec);
    }
}

WriteResultV3 write_pgd3(const fs::path& data_dir, const std::string& name, const FileSpec& spec,
                         int version) {
    Pgd3Batch batch;
    const std::size_t k = batch.add(data_dir, name, spec, version);
    batch.publish();
    return batch.result(k);
}

} // namespace nimbo::pgdwriter
