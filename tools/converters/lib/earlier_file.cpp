/*
 * Reads back a data file already written for a run, so that its fields can be carried along with
 * new ones. The file's header decides between two readers: one walks header records inside the
 * file itself, the other follows an inventory to separate field files. Both leave out the map
 * fields, pass each remaining grid to the caller's sink and keep the position it returns, so the
 * values themselves never stay in the result. The comparison of two files of one run uses the same
 * reading with a sink that stores nothing.
 */
#include "earlier_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <tuple>

#include "core/io/binio.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "gribvalues.h"
#include "gridfile/pgdfile_v3.h"
#include "kit/read_files.h"

namespace fs = std::filesystem;

namespace nimbo::converters {

namespace {

// The map fields are the grid's, written again with every file.
bool is_map_field(const std::string& param, const std::string& level) {
    return level == " SFC" &&
           (param == "ALAT" || param == "ALON" || param == "DMAP" || param == "FFFF");
}

// A level stored as "0000" comes out as " SFC", with its leading blank. That is the spelling
// is_map_field compares with, so both readers convert the level before they ask it.
std::string level_of(const C4& level) {
    return level == "0000" ? std::string(" SFC") : level.str();
}

// The fields of the file cannot be kept: false, said, with the system's
// reason.
bool no_room(EarlierFile& out, std::string& why) {
    // Taken before the string work below, which may change errno. The readers set errno to 0
    // before each call of the sink, so a 0 here means that the system gave no reason and the
    // brackets are left out.
    const int error = errno;
    why = "there is no room for its fields";
    if (error != 0) why += std::string(" (") + std::strerror(error) + ")";
    // Tells a sink that could not take the values from a file that could not be read; both return
    // false.
    out.no_room = true;
    return false;
}

// The version-2 fields: each grid's packing as stored, V0, A and B then
// the digits' words, over its records.
bool read_v2(const fs::path& path, const PgdHeader& h, const ValueSink& sink, EarlierFile& out,
             std::string& why) {
    const PgdLayout L = pgd_layout(h.IXS, h.IXE, h.JYS, h.JYE, h.IGDSIZ, h.ensemble == 1);
    const int32_t G = h.NRECFL, R = L.IGDREC;
    // Slot 1 of a header record is not read as a field below, so a group needs at least two slots
    // to hold one.
    if (G < 2 || R < 1 || L.IFLNTH <= kPgdHeaderLead) {
        why = "its header gives no record layout";
        return false;
    }
    DirectFile in;
    if (!in.open(path, static_cast<std::size_t>(L.IFLNTH), DirectFile::Mode::Read)) {
        why = "it cannot be opened";
        return false;
    }
    const auto points = static_cast<std::size_t>(L.npts);
    // Two points share a 16-bit word, rounded up: 5 points take 3 words.
    const std::size_t words = (points + 1) / 2;
    std::vector<unsigned char> header(static_cast<std::size_t>(L.IFLNTH));
    std::vector<unsigned char> grid(static_cast<std::size_t>(R) * L.IFLNTH);
    std::vector<std::byte> record;
    // The three reals take 12 bytes and each word 2. A grid of 93 x 65 = 6045 points has 3023
    // words and needs 6058 bytes; without this check the copying below could run past the buffer.
    if (12 + 2 * words > grid.size()) {
        why = "its records cannot hold a packed grid";
        return false;
    }
    // Each turn takes one header record and the grids it lists; the file ends where the next
    // header record would lie beyond LSTREC.
    for (int64_t q = 0;; ++q) {
        const int64_t at = pgd_header_record(q, G, R);
        if (at > h.LSTREC) break;
        if (!in.read(static_cast<std::size_t>(at), header)) {
            why = "its header record " + std::to_string(at) + " cannot be read";
            return false;
        }
        for (int32_t k = 2; k <= G; ++k) {
            const PgdEntry e = pgd_get_entry(header, k, h.ensemble == 1);
            // A blank name is an empty slot. The slots after it are still looked at.
            if (e.param == "    ") continue;
            EarlierField f;
            f.param = e.param.trimmed();
            f.level = level_of(e.level);
            f.hour = e.hour;
            if (is_map_field(f.param, f.level)) continue;
            // Grid numbers run on from one header to the next: with G = 10, slot 3 of the second
            // header (q = 1) is grid 13.
            const int64_t first = pgd_grid_record(q * G + k, G, R);
            for (int32_t r = 0; r < R; ++r)
                if (!in.read(static_cast<std::size_t>(first + r),
                             std::span(grid).subspan(static_cast<std::size_t>(r) * L.IFLNTH,
                                                     static_cast<std::size_t>(L.IFLNTH)))) {
                    why = "the records of " + f.param + " " + f.level + " hour " +
                          std::to_string(f.hour) + " cannot be read";
                    return false;
                }
            // The packed form is carried over without unpacking, so the kept field loses no
            // precision by being packed a second time.
            pgdwriter::Pak181Grid g;
            g.V0 = get_f32(grid.data());
            g.A = get_f32(grid.data() + 4);
            g.B = get_f32(grid.data() + 8);
            g.words.resize(words);
            for (std::size_t w = 0; w < words; ++w)
                g.words[w] = get_i16(grid.data() + 12 + 2 * w);
            packed_record(g, record);
            errno = 0;
            // A negative position means that the sink failed; 0 is a valid one.
            f.packed_at = sink(record);
            if (f.packed_at < 0) return no_room(out, why);
            out.fields.push_back(std::move(f));
        }
    }
    return true;
}

// The version-3 fields: the reals of each grid in the field file of its
// hour, found through the run's inventory.
bool read_v3(const fs::path& path, const PgdHeader& h, const ValueSink& sink, EarlierFile& out,
             std::string& why) {
    const fs::path run =
        path.parent_path() / "MODEL" / run_directory_name(h.year, h.month, h.day, h.hour);
    // The folder follows from the run time in the header, but the inventory from the data file's
    // own name, so a renamed file no longer finds it.
    const fs::path inventory = run / inventory_name(C45(path.filename().string())).trimmed();
    DirectFile inv;
    if (!inv.open(inventory, kInventoryRecordBytes, DirectFile::Mode::Read)) {
        why = "its inventory " + inventory.string() + " cannot be opened";
        return false;
    }
    std::vector<unsigned char> rec(kInventoryRecordBytes);
    if (!inv.read(1, rec)) {
        why = "its inventory is empty";
        return false;
    }
    // This is the number of the last hour record, not a count of hours: they start at record 2, so
    // m = 5 means four of them.
    const int32_t m = inv_get_count(rec);
    const auto points =
        static_cast<std::size_t>(h.IXE - h.IXS + 1) * static_cast<std::size_t>(h.JYE - h.JYS + 1);
    std::vector<float> values(points);
    for (int32_t index = 2; index <= m; ++index) {
        if (!inv.read(static_cast<std::size_t>(index), rec)) {
            why = "its inventory's record " + std::to_string(index) + " cannot be read";
            return false;
        }
        const InvHourRecord hr = inv_get_hour(rec);
        DirectFile data;
        // One record holds one whole grid of 4-byte reals: 24180 bytes for 6045 points.
        if (!data.open(run / hr.file.trimmed(), 4 * points, DirectFile::Mode::Read)) {
            why = "its field file " + hr.file.trimmed() + " cannot be opened";
            return false;
        }
        std::vector<unsigned char> entry(kInventoryRecordBytes), grid(4 * points);
        for (int32_t n = hr.first; n <= hr.last; ++n) {
            if (!inv.read(static_cast<std::size_t>(n), entry)) {
                why = "its inventory's record " + std::to_string(n) + " cannot be read";
                return false;
            }
            const InvEntry e = inv_get_entry(entry, false);
            EarlierField f;
            f.param = e.param.trimmed();
            f.level = level_of(e.level);
            f.hour = static_cast<int16_t>(e.hour);
            if (is_map_field(f.param, f.level)) continue;
            // Record numbers start at 1, so a lower one points at no values and fails the whole
            // reading.
            if (e.record < 1 || !data.read(static_cast<std::size_t>(e.record), grid)) {
                why = "the values of " + f.param + " " + f.level + " hour " +
                      std::to_string(f.hour) + " cannot be read";
                return false;
            }
            for (std::size_t k = 0; k < points; ++k) {
                values[k] = get_f32(grid.data() + 4 * k);
                // Written as a negation so that NaN counts as undefined too, not just values above
                // the limit. The value is passed on unchanged.
                if (!(values[k] <= 1.0e25f)) ++f.undefined;
            }
            errno = 0;
            f.values_at = sink(std::as_bytes(std::span(values)));
            if (f.values_at < 0) return no_room(out, why);
            out.fields.push_back(std::move(f));
        }
    }
    return true;
}

} // namespace

// Both forms may exist for one run; the .GRB file then comes first.
std::vector<fs::path> earlier_file_paths(const fs::path& dir, const std::string& base) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const fs::path& p : {dir / (base + ".GRB"), dir / ("RUN." + base)})
        if (fs::exists(p, ec)) out.push_back(p);
    return out;
}

// True only where both files can be read in full, as version 2 and version 3, and share model, run
// time and the grid words up to kFineLength. Every field of `grb` must then also be in `run`, by
// name, level and hour; values are not compared. Further fields in `run` do not matter, and a
// `grb` without fields passes.
bool left_by_version_change(const fs::path& grb, const fs::path& run) {
    const ValueSink nowhere = [](std::span<const std::byte>) { return int64_t{0}; };
    EarlierFile two, three;
    std::string why;
    if (!read_earlier_file(grb, nowhere, two, why) || two.version != 2 ||
        !read_earlier_file(run, nowhere, three, why) || three.version != 3)
        return false;
    const PgdHeader &a = two.header, &b = three.header;
    if (a.IMODEL != b.IMODEL || a.year != b.year || a.month != b.month || a.day != b.day ||
        a.hour != b.hour ||
        !std::equal(a.kgds.begin(), a.kgds.begin() + kgds::kFineLength + 1, b.kgds.begin()))
        return false;
    std::set<std::tuple<std::string, std::string, int16_t>> held;
    for (const EarlierField& f : three.fields)
        held.emplace(f.param, f.level, f.hour);
    return std::all_of(two.fields.begin(), two.fields.end(), [&](const EarlierField& f) {
        return held.count({f.param, f.level, f.hour}) != 0;
    });
}

// Starts from an empty result each time. After a false return `out` may still hold the fields read
// before the fault, so it is complete only on true.
bool read_earlier_file(const fs::path& path, const ValueSink& sink, EarlierFile& out,
                       std::string& why) {
    out = EarlierFile{};
    out.path = path;
    std::vector<unsigned char> lead(kPgdHeaderLead);
    {
        FileReader in(path, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(lead.data()), kPgdHeaderLead)) {
            why = "it is shorter than a data file's header";
            return false;
        }
    }
    pgd_get_header(lead, out.header);
    const PgdHeader& h = out.header;
    const int32_t word99 = h.kgds[kgds::kVersion];
    // Word 0 stands for version 2 and word 3 for version 3; 0 as the result marks any other word,
    // which is refused.
    out.version = word99 == 0 ? 2 : word99 == 3 ? 3 : 0;
    if (out.version == 0) {
        why = "it is a data file of version " + std::to_string(word99) +
              ", which the converters do not write";
        return false;
    }
    // The grid must start at 1 and reach the full size given in the grid words. The readers take
    // their point counts from these bounds.
    if (h.IXS != 1 || h.JYS != 1 || h.IXE != h.kgds[kgds::kNx] || h.JYE != h.kgds[kgds::kNy] ||
        h.IXE < 2 || h.JYE < 2) {
        why = "it holds no whole grid";
        return false;
    }
    return out.version == 2 ? read_v2(path, h, sink, out, why) : read_v3(path, h, sink, out, why);
}

} // namespace nimbo::converters
