#include "gribconvert.h"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "data_folder.h"
#include "earlier_file.h"
#include "gribdecode.h"
#include "gribgrid.h"
#include "gribload.h"
#include "gribplacement.h"
#include "gribtable.h"
#include "gribwrite.h"
#include "gridfile/pgdfile.h"
#include "isolate.h"
#include "kit/read_files.h"
#include "kit/runlog.h"
#include "pgdwriter/pak181.h"
#include "pgdwriter/placed_file.h"
#include "pgdwriter/writer.h"
#include "pgdwriter/writer_v3.h"
#include "pieces.h"
#include "spool.h"

namespace fs = std::filesystem;

namespace nimbo::converters {

namespace {

// The fields that one field file of a data file may hold: of one run, grid
// (of the scan), ensemble member (or perturbation number: those of a run
// may be its members) and forecast hour.
std::string field_file_key(const ScannedField& f) {
    return f.model + " " + std::to_string(f.year) + " " + std::to_string(f.month) + " " +
           std::to_string(f.day) + " " + std::to_string(f.hour) + " " + std::to_string(f.grid) +
           " " + std::to_string(f.member >= 0 ? f.member : f.label) + " " + std::to_string(f.step);
}

class Run {
  public:
    Run(const ConvertOptions& o, std::FILE* progress) : o_(o), progress_(progress) {}

    ConvertResult run() {
        // The tables are read and the grid table added to: a pipe at a
        // table's name would hold the conversion.
        for (const fs::path& table : {o_.table, o_.grid_table})
            if (const std::string what = no_file_at(table); !what.empty())
                return fail_setup("cannot use " + table.string() + ": it is " + what +
                                  ", not a file");
        std::string error;
        if (!table_.load(o_.table, error)) return fail_setup(error);
        // ecCodes once, here, before any message: the decoders this process
        // forks have it loaded. A library that is none, or not the one the
        // converters were built against, is said here, once, where a
        // message first needs it, and ends the conversion (a file our own
        // decoders read whole converts without it).
        eccodes_fault_ = eccodes_fault();
        leave_eccodes_fault_to_parent();
        if (std::string why = folder_.take(o_.output_dir, [&](const std::string& t) { note(t); });
            !why.empty())
            return fail_setup(why);
        if (!spool_.open(o_.output_dir))
            return fail_setup("cannot make a temporary file in " + o_.output_dir.string());
        if (o_.inputs.empty()) {
            r_.exit_code = 3;
            r_.reason = "no GRIB files to convert";
            return r_;
        }
        for (std::size_t k = 0; k < o_.inputs.size(); ++k) {
            scan(k);
            if (eccodes_wanted_) return fail_setup("ecCodes cannot be used: " + eccodes_fault_);
        }
        name_dropped();
        for (Group& g : groups_)
            write(g);
        publish_pending();
        name_members();
        if (r_.exit_code == 0 && r_.written.empty()) {
            r_.exit_code = 3;
            r_.reason = "no field could be converted";
        }
        return r_;
    }

  private:
    // A data file written and not yet in place, and what its note says.
    struct Pending {
        Group* group;
        std::string name;
        int version;
        std::string why; // of its version
        EarlierFile earlier;
        bool maps;
        pgdwriter::WriteResult result; // of version 2, in place already
        std::size_t draft;             // of version 3, in batch_
    };
    // Version-3 data files are put in place together, their files flushed
    // as one and each folder once (pgdwriter::Pgd3Batch), so many data
    // files at a time as keeps this many files open.
    static constexpr std::size_t kOpenFilesAtMost = 240;

    ConvertResult fail_setup(const std::string& why) {
        r_.exit_code = 2;
        r_.reason = why;
        return r_;
    }

    void note(const std::string& text, NoteKind kind = NoteKind::Progress) {
        const std::string line = o_.program + ": " + text;
        if (progress_ && kind != NoteKind::Log) std::fprintf(progress_, "%s\n", line.c_str());
        runlog::line(line);
        if (kind == NoteKind::Failure && r_.exit_code == 0) {
            r_.exit_code = 1;
            r_.reason = text;
        }
    }

    // Decodes input `index` (of `octets` octets) in a child process as
    // `request` asks; false, with why the child stopped (and how, where
    // `outcome` is given) and the spool as it was, when it does not end
    // with a scan record.
    bool decode_file(std::size_t index, const ScanRequest& request, std::uintmax_t octets,
                     FileScan& s, std::string& stopped, ChildOutcome* outcome = nullptr) {
        const fs::path& path = o_.inputs[index];
        const double limit = o_.seconds_per_file +
                             o_.seconds_per_million_octets * static_cast<double>(octets) * 1.0e-6;
        const Spool::Mark start = spool_.mark();
        const ChildOutcome child = run_in_child(
            [&](int out) {
                const FileScan found = scan_file(
                    path, table_, o_.kind, o_.octants,
                    [&](std::span<const std::byte> b) { return spool_.append(b); }, request,
                    [&](const ScannedField& f, std::span<const std::byte> b) {
                        return spool_.append_to_batch(field_file_key(f), b);
                    });
                const std::vector<unsigned char> record = encode_scan(found);
                return write_all(out, record.data(), record.size()) ? 0 : 1;
            },
            limit);
        if (child.finished && decode_scan(child.output, s)) return true;
        spool_.cut(start);
        stopped = child.finished ? std::string("no result") : child.stopped();
        if (wants_eccodes(child) && !eccodes_fault_.empty()) {
            eccodes_wanted_ = true;
            stopped = "ecCodes cannot be used: " + eccodes_fault_;
        }
        if (outcome) *outcome = child;
        return false;
    }

    // The values of a group's fields that came packed, decoded again from
    // their files: a data file is of version 3 where one of its fields
    // cannot be packed, which is known once all its fields are in. False,
    // the reason said, where a file cannot give them.
    bool values_of_packed(Group& g) {
        std::map<std::size_t, std::vector<long>> wanted;
        for (FieldRef& f : g.fields)
            if (f.values_at < 0 && f.file == kEarlier)
                f.values_at = unpacked(f.packed_at, *g.grid);
            else if (f.values_at < 0)
                wanted[f.file].push_back(f.message);
        for (auto& [file, messages] : wanted) {
            std::sort(messages.begin(), messages.end());
            messages.erase(std::unique(messages.begin(), messages.end()), messages.end());
            const fs::path& path = o_.inputs[file];
            std::error_code ec;
            const auto octets = fs::file_size(path, ec);
            FileScan s;
            std::string stopped = "cannot be read";
            ScanRequest again;
            again.messages = messages;
            if (ec || !decode_file(file, again, octets, s, stopped) || s.broken) {
                note(path.string() + ": its values cannot be decoded again (" + stopped + ")",
                     NoteKind::Failure);
                return false;
            }
            for (FieldRef& f : g.fields)
                for (const ScannedField& again : s.found)
                    if (f.file == file && f.values_at < 0 && again.message == f.message &&
                        again.ordinal == f.ordinal && again.param == f.param &&
                        again.level == f.level && again.step == f.hour)
                        f.values_at = again.values_at;
        }
        for (const FieldRef& f : g.fields)
            if (f.values_at < 0) {
                note(f.param + " " + f.level + " hour " + std::to_string(f.hour) +
                         ": its values are not found again in " +
                         (f.file == kEarlier ? std::string("the earlier data file")
                                             : o_.inputs[f.file].string()),
                     NoteKind::Failure);
                return false;
            }
        return true;
    }

    // The values of a version-2 packing in the spool, appended to it as the
    // program's reader gives them back; their place, or -1.
    int64_t unpacked(int64_t packed_at, const GribGrid& grid) {
        const auto points = static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny);
        pgdwriter::Pak181Grid packed;
        if (!unpack_record(spool_.view(packed_at, packed_record_size(points)), points, packed))
            return -1;
        std::vector<unsigned char> records(12 + 2 * packed.words.size());
        pgdwriter::pak181_store(packed, records);
        const std::vector<float> values = pgdwriter::pak181_decode(
            records, static_cast<int32_t>(records.size()), grid.nx, grid.ny);
        return spool_.append(std::as_bytes(std::span(values)));
    }

    // Decodes one input file in child processes; what they found joins
    // the run's groups.
    void scan(std::size_t index) {
        const fs::path& path = o_.inputs[index];
        std::error_code ec;
        const auto octets = fs::file_size(path, ec);
        if (ec) {
            note(path.string() + ": " + unreadable_reason(path, ec), NoteKind::Failure);
            return;
        }
        const Spool::Mark start = spool_.mark();
        std::vector<FileScan> parts;
        std::string stopped;
        const auto child_scan = [&](const ScanRequest& request, FileScan& s, std::string& why,
                                    ChildOutcome& child) {
            return decode_file(index, request, octets, s, why, &child);
        };
        if (!decode_in_pieces(path.string(), true, child_scan, parts, stopped)) {
            spool_.cut(start);
            // Wanting ecCodes ends the conversion, said once.
            if (!eccodes_wanted_)
                note(path.string() + ": unreadable GRIB (decoder stopped: " + stopped + ")",
                     NoteKind::Failure);
            return;
        }
        FileScan all; // the counts of every part
        for (const FileScan& s : parts) {
            for (const ScanNote& n : s.notes)
                note(n.text, n.kind);
            for (const DroppedField& d : s.dropped)
                gather(d);
            all.messages += s.messages;
            all.fields += s.fields;
            all.converted += s.converted;
            all.unmapped += s.unmapped;
            all.skipped += s.skipped;
            all.broken = all.broken || s.broken;
        }
        r_.messages += all.messages;
        if (all.messages == 0 && !all.broken) {
            note(path.string() + ": not a GRIB file (no GRIB message in it)", NoteKind::Failure);
            return;
        }
        if (all.broken) {
            spool_.cut(start);
            r_.skipped += all.messages;
            return;
        }

        long repeated = 0;
        for (const FileScan& s : parts) {
            std::vector<const GribGrid*> grids;
            for (const ScannedGrid& sg : s.grids)
                grids.push_back(keep(sg));
            for (const ScannedField& f : s.found) {
                const GribGrid* grid = grids[static_cast<std::size_t>(f.grid)];
                if (!grid) continue;
                if (add(f, grid, index) == Added::Repeat) ++repeated;
            }
        }
        r_.converted += all.converted;
        r_.unmapped += all.unmapped;
        r_.skipped += all.skipped;
        note(path.string() + ": " + std::to_string(all.messages) + " messages" +
             (all.fields != all.messages ? " (" + std::to_string(all.fields) + " fields)" : "") +
             ", " + std::to_string(all.converted) + " converted, " + std::to_string(all.unmapped) +
             " without a table entry" + (all.unmapped > 0 ? std::string(" (named below)") : "") +
             ", " + std::to_string(all.skipped) + " skipped" +
             (repeated > 0 ? ", " + std::to_string(repeated) + " repeating a field kept before"
                           : "") +
             " (file " + std::to_string(index + 1) + " of " + std::to_string(o_.inputs.size()) +
             ")");
    }

    // A field without a table entry joins the others of its parameter and
    // kind of level.
    void gather(const DroppedField& d) {
        const auto [it, added] = dropped_index_.emplace(d.param + "\n" + d.level, dropped_.size());
        if (added) dropped_.push_back({d, {}});
        Dropped& k = dropped_[it->second];
        if (std::find(k.values.begin(), k.values.end(), d.value) == k.values.end())
            k.values.push_back(d.value);
    }

    // Names each parameter and kind of level that no table line converts,
    // once, with its levels.
    void name_dropped() {
        constexpr std::size_t kShown = 6;
        const std::string table = o_.table.filename().string();
        for (const Dropped& k : dropped_) {
            std::string values;
            for (std::size_t n = 0; n < k.values.size() && n < kShown; ++n)
                values += (n ? " " : "") + k.values[n];
            if (k.values.size() > kShown)
                values += " ... (" + std::to_string(k.values.size()) + " levels)";
            note("not converted (" + k.first.reason + " in " + table + "): " + k.first.param +
                 " at " + k.first.level + ": " + values);
        }
    }

    // Says, for each ensemble run, how many members were written and where.
    void name_members() {
        for (const std::string& text : member_notes(groups_, o_.output_dir))
            note(text);
    }

    // The run's copy of a scanned grid, with its coordinates; null when they
    // cannot be read back.
    const GribGrid* keep(const ScannedGrid& sg) {
        for (const GribGrid& k : grids_)
            if (same_grid(k, sg.grid) && k.letter == sg.grid.letter && k.octant == sg.grid.octant &&
                k.navigated == sg.grid.navigated)
                return &k;
        GribGrid g = sg.grid;
        if (g.navigated) {
            grids_.push_back(std::move(g));
            return &grids_.back();
        }
        const auto n = static_cast<std::size_t>(g.nx) * static_cast<std::size_t>(g.ny);
        g.lat.resize(n);
        g.lon.resize(n);
        if (!spool_.read(sg.lat_at, std::as_writable_bytes(std::span(g.lat))) ||
            !spool_.read(sg.lon_at, std::as_writable_bytes(std::span(g.lon)))) {
            note("the decoded coordinates of a grid cannot be read back", NoteKind::Failure);
            return nullptr;
        }
        grids_.push_back(std::move(g));
        return &grids_.back();
    }

    enum class Added { Kept, Repeat, PassedOver };

    // A field processed over a time that would be stored as the field at
    // its last hour is passed over and named, whichever comes first.
    void pass_over(const FieldRef& f) {
        note(o_.inputs[f.file].string() + ": message " + std::to_string(f.message) + ": " +
             f.param + " " + f.level + " hour " + std::to_string(f.hour) + " (" + f.processed +
             ") passed over: the field as it stands at hour " + std::to_string(f.hour) +
             " is kept under its name");
    }

    // A field processed over a time that is kept (nothing of its name,
    // level and hour as it stands beside it) says what it is.
    void name_kept_over_time(const Group& g) {
        for (const FieldRef& f : g.fields)
            if (!f.processed.empty() && f.file != kEarlier)
                note(o_.inputs[f.file].string() + ": message " + std::to_string(f.message) + ": " +
                     f.param + " " + f.level + " hour " + std::to_string(f.hour) +
                     " kept: " + f.processed);
    }

    // The group of a run, grid and member; made where there is none.
    Group& group_of(const ScannedField& f, const GribGrid* grid, int32_t member) {
        for (Group& k : groups_)
            if (k.model == f.model && k.year == f.year && k.month == f.month && k.day == f.day &&
                k.hour == f.hour && k.grid == grid && k.member == member)
                return k;
        Group& g = groups_.emplace_back();
        g.model = f.model;
        g.year = f.year;
        g.month = f.month;
        g.day = f.day;
        g.hour = f.hour;
        g.grid = grid;
        g.member = member;
        return g;
    }

    // The member a field goes to: its message's; or, for a field its
    // message labels with a perturbation number and no member (ECMWF's
    // local section, which labels every forecast, counting no ensemble:
    // another centre's members in ECMWF's archive), none until a field of
    // the run and grid comes with another number. From then on the run's
    // labelled fields are members each of its number: those kept before
    // move from the run's data file to their member's.
    int32_t member_of(const ScannedField& f, const GribGrid* grid) {
        if (f.member >= 0 || f.label < 0) return f.member;
        const auto run = std::make_tuple(f.model, f.year, f.month, f.day, f.hour, grid);
        const auto [it, first] = labels_.try_emplace(run, f.label);
        if (it->second < 0) return f.label; // the run's labels are members
        if (first || it->second == f.label) return -1;
        const int32_t before = it->second;
        it->second = -1;
        Group& none = group_of(f, grid, -1);
        Group& member = group_of(f, grid, before);
        for (auto k = none.fields.begin(); k != none.fields.end();)
            if (k->label == before) {
                none.seen.erase({k->param, k->level, k->hour});
                member.seen.emplace(k->param, k->level, k->hour);
                member.fields.push_back(std::move(*k));
                k = none.fields.erase(k);
            } else {
                ++k;
            }
        if (none.fields.empty())
            groups_.erase(std::find_if(groups_.begin(), groups_.end(),
                                       [&](const Group& k) { return &k == &none; }));
        return f.label;
    }

    // Repeat when the file has the field already; PassedOver when one of
    // the two is the field processed over a time and the other the field
    // itself.
    Added add(const ScannedField& f, const GribGrid* grid, std::size_t file) {
        Group* g = &group_of(f, grid, member_of(f, grid));
        FieldRef ref{f.param,     f.level,     f.step,     f.values_at,  f.packed_at,
                     f.undefined, f.precision, f.packs,    {f.lo, f.hi}, file,
                     f.message,   f.ordinal,   f.processed};
        ref.label = f.label;
        // A field that comes twice keeps its first copy.
        if (!g->seen.emplace(f.param, f.level, f.step).second) {
            const auto kept =
                std::find_if(g->fields.begin(), g->fields.end(), [&](const FieldRef& k) {
                    return k.param == f.param && k.level == f.level && k.hour == f.step;
                });
            if (kept == g->fields.end() || kept->processed.empty() == f.processed.empty())
                return Added::Repeat;
            if (f.processed.empty()) {
                pass_over(*kept);
                *kept = ref;
            } else {
                pass_over(ref);
            }
            return Added::PassedOver;
        }
        g->fields.push_back(ref);
        return Added::Kept;
    }

    // The name of a group's file without its version's decoration: model,
    // grid letter, run, octant, ensemble member ("_M03"); unique in the run.
    // Where an earlier conversion left a data file of the same run and grid
    // under it, that file's fields join the group's ahead of them, as if its
    // GRIB file had come first in one conversion (`earlier` says which file,
    // and how many fields came from it); a file under the name that is
    // another grid's, or cannot be read, is kept as it is, said, and the
    // group takes the next name. A version-2 file that a conversion which
    // did not end left beside the version-3 file holding its fields goes
    // once the group's data file is written. Where this conversion has no
    // room for the earlier file's fields, or something that is no file (a
    // folder, a pipe) lies at a name, the group is not written (said):
    // empty.
    std::string base_name(Group& g, EarlierFile& earlier) {
        const std::string base = group_name(g);
        std::string name = base;
        for (int n = 1;; name = base + "_" + std::to_string(++n)) {
            if (used_.count(name)) continue;
            const std::vector<fs::path> found = earlier_file_paths(o_.output_dir, name);
            // What is no file is no data file to add to, and nothing to
            // replace: a pipe would hold the reader, a folder the move.
            for (const fs::path& p : found)
                if (const std::string what = no_file_at(p); !what.empty()) {
                    note(p.string() + " is " + what +
                             ", not a data file: this conversion's fields of the run are not "
                             "written",
                         NoteKind::Failure);
                    return {};
                }
            if (found.empty() || (found.size() == 1 && join_earlier(g, found[0], earlier))) break;
            if (earlier.no_room) return {};
            if (found.size() == 2 && left_by_version_change(found[0], found[1]) &&
                join_earlier(g, found[1], earlier)) {
                earlier.left_behind = found[0];
                note("the earlier data file " + found[0].string() +
                     " is what a conversion that did not end left beside " +
                     found[1].filename().string() +
                     ", which holds every field of it: it goes "
                     "once this conversion's data file is written");
                break;
            }
            if (earlier.no_room) return {};
            if (found.size() > 1)
                note("the earlier data files " + found[0].string() + " and " + found[1].string() +
                     " are kept as they are (two of one name); this conversion's fields of the "
                     "run go into a data file of another name");
        }
        used_.insert(name);
        return name;
    }

    // Reads the earlier data file `path` and puts its fields ahead of the
    // group's; false, said, where it is another run's or grid's, or cannot be
    // read (the spool then as it was; `earlier.no_room` where this
    // conversion has no room for its fields).
    bool join_earlier(Group& g, const fs::path& path, EarlierFile& earlier) {
        const Spool::Mark start = spool_.mark();
        std::string why;
        const bool read = read_earlier_file(
            path, [&](std::span<const std::byte> b) { return spool_.append(b); }, earlier, why);
        const PgdHeader& h = earlier.header;
        const Kgds& k = g.grid->kgds;
        if (read && (h.IMODEL.str() != g.model + g.grid->letter || h.year != g.year ||
                     h.month != g.month || h.day != g.day || h.hour != g.hour ||
                     !std::equal(k.begin(), k.begin() + kgds::kFineLength + 1, h.kgds.begin())))
            why = "it holds another run or grid";
        else if (read)
            return take_earlier(g, earlier);
        spool_.cut(start);
        const bool no_room = !read && earlier.no_room;
        earlier = EarlierFile{};
        earlier.no_room = no_room;
        // The file may be whole: its run is not split over two data files.
        if (no_room)
            note("the fields of the run cannot be added to the earlier data file " + path.string() +
                     ", which is kept as it was: " + why,
                 NoteKind::Failure);
        else
            note("the earlier data file " + path.string() + " is kept as it is (" + why +
                 "); this conversion's fields of the run go into a data file of another name");
        return false;
    }

    // The earlier file's fields ahead of the group's; a field of this
    // conversion that the file holds already is left out, and said: the
    // file keeps its own, as one conversion of both keeps the first.
    bool take_earlier(Group& g, const EarlierFile& earlier) {
        std::deque<FieldRef> fields;
        std::set<std::tuple<std::string, std::string, int16_t>> seen;
        for (const EarlierField& e : earlier.fields) {
            if (!seen.emplace(e.param, e.level, e.hour).second) continue;
            FieldRef f;
            f.param = e.param;
            f.level = e.level;
            f.hour = e.hour;
            f.values_at = e.values_at;
            f.packed_at = e.packed_at;
            f.undefined = e.undefined;
            f.packs = earlier.version == 2;
            f.file = kEarlier;
            fields.push_back(std::move(f));
        }
        std::vector<std::string> repeated;
        for (FieldRef& f : g.fields)
            if (seen.emplace(f.param, f.level, f.hour).second)
                fields.push_back(std::move(f));
            else
                repeated.push_back(f.param + " " + f.level + " hour " + std::to_string(f.hour));
        g.fields = std::move(fields);
        g.seen = std::move(seen);
        if (!repeated.empty()) {
            std::string names;
            for (std::size_t n = 0; n < repeated.size() && n < 6; ++n)
                names += (n ? ", " : "") + repeated[n];
            if (repeated.size() > 6) names += " ...";
            note(std::to_string(repeated.size()) + " field" + (repeated.size() == 1 ? "" : "s") +
                 " of this conversion " + (repeated.size() == 1 ? "is" : "are") +
                 " in the earlier data file " + earlier.path.string() +
                 " already and kept from there, as one conversion of both keeps the first: " +
                 names);
        }
        return true;
    }

    // The earlier data files whose fields the data file `name` holds now,
    // under the name of its version: they go once it is on the disk.
    void remove_earlier(const EarlierFile& earlier, const std::string& name) {
        for (const fs::path& old : {earlier.path, earlier.left_behind}) {
            if (old.empty() || old == o_.output_dir / name) continue;
            const std::string head =
                "the earlier data file " + old.string() + ", whose fields " + name + " holds now, ";
            if (const std::string why = pgdwriter::remove_file(old); !why.empty()) {
                note(head + "is not removed: " + why, NoteKind::Failure);
                continue;
            }
            // Gone, though the folder may show it again after a crash.
            if (const std::string why = pgdwriter::flush_folder(o_.output_dir); !why.empty())
                note(head + "is removed, but its folder's names may not be on the disk: " + why,
                     NoteKind::Failure);
        }
    }

    void write(Group& g) {
        name_kept_over_time(g);
        const GribGrid& grid = *g.grid;
        // The name first: an earlier conversion's data file of the run and
        // grid gives its fields to this one.
        EarlierFile earlier;
        const std::string base = base_name(g, earlier);
        if (base.empty()) return;
        const auto maps = grid.navigated ? nullptr : std::make_shared<const MapFields>(grid);
        const auto [version, why] = data_file_version(g, earlier.version, maps.get());
        if (version == 3 && !values_of_packed(g)) return;
        // Version 3 names its inventory and field files after the part of
        // the data-file name after its last ".": that part is the unique one.
        const std::string name = version == 2 ? base + ".GRB" : "RUN." + base;
        const pgdwriter::FileSpec spec = data_file_spec(g, maps, version, spool_);
        // What the converter writes, the program opens.
        if (const std::string fault = placement_fault(grid, spec.kgds); !fault.empty()) {
            note(name + " not written: " + fault, NoteKind::Failure);
            return;
        }
        // The grid table lists the grid before its data file is in place: the
        // program refuses a data file of a grid it does not list.
        list_grid_letter(grid);
        Pending p{&g, name, version, why, std::move(earlier), maps != nullptr, {}, 0};
        if (version == 2) {
            p.result = store_data_file(spec, o_.output_dir, name, version);
        } else {
            p.draft = batch_->add(o_.output_dir, name, spec, version);
        }
        pending_.push_back(std::move(p));
        if (batch_->open_files() >= kOpenFilesAtMost) publish_pending();
    }

    // A letter the table lists, or this run added, is listed once.
    void list_grid_letter(const GribGrid& grid) {
        if (listed_letters_.count(grid.letter) != 0) return;
        if (pgdwriter::add_grid_table_line(o_.grid_table, grid.number, grid.letter))
            listed_letters_.insert(grid.letter);
        else
            note("cannot add grid letter " + std::string(1, grid.letter) + " to " +
                     o_.grid_table.string(),
                 NoteKind::Failure);
    }

    // The data files written since the last call put in place, and said in
    // the order of their groups.
    void publish_pending() {
        batch_->publish();
        for (Pending& p : pending_)
            placed(p, p.version == 2
                          ? p.result
                          : static_cast<const pgdwriter::WriteResult&>(batch_->result(p.draft)));
        pending_.clear();
        batch_ = std::make_unique<pgdwriter::Pgd3Batch>();
    }

    void placed(Pending& p, const pgdwriter::WriteResult& w) {
        Group& g = *p.group;
        const std::string& name = p.name;
        const EarlierFile& earlier = p.earlier;
        const fs::path path = o_.output_dir / name;
        if (!w.placed) {
            note(name + " not written: " + w.error +
                     (earlier.path.empty() ? std::string()
                                           : "; the earlier data file " + earlier.path.string() +
                                                 " is kept as it was"),
                 NoteKind::Failure);
            return;
        }
        if (w.ok)
            remove_earlier(earlier, name);
        else
            note(name + " is in place, but " + w.error, NoteKind::Failure);
        r_.written.push_back(path);
        r_.versions.push_back(p.version);
        g.written = name;
        note(written_note(path, g, earlier.path, p.version, p.why, p.maps));
    }

    const ConvertOptions& o_;
    std::FILE* progress_;
    GribTable table_;
    ConvertResult r_;
    std::string eccodes_fault_;   // why ecCodes cannot be used; empty where it can
    bool eccodes_wanted_ = false; // a decoder needed it all the same
    DataFolder folder_;           // held until the spool beside the data files is gone
    Spool spool_;
    std::unique_ptr<pgdwriter::Pgd3Batch> batch_ = std::make_unique<pgdwriter::Pgd3Batch>();
    std::deque<Pending> pending_;
    std::deque<GribGrid> grids_;
    std::deque<Group> groups_;
    std::set<std::string> used_;
    std::set<char> listed_letters_; // in the grid table
    // The perturbation number of the first labelled field of each run and
    // grid (member_of), -1 once a second number has made them members.
    std::map<std::tuple<std::string, int16_t, int16_t, int16_t, int16_t, const GribGrid*>, int32_t>
        labels_;
    struct Dropped {
        DroppedField first;
        std::vector<std::string> values;
    };
    std::vector<Dropped> dropped_;
    std::map<std::string, std::size_t> dropped_index_;
};

} // namespace

ConvertResult convert_grib(const ConvertOptions& options, std::FILE* progress) {
    return Run(options, progress).run();
}

} // namespace nimbo::converters
