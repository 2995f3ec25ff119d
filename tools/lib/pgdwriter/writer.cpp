/*
 * Turns a FileSpec into the records of a version-2 grid data file and puts that file on the disk.
 * Both write_pgd2 and publish_pgd2 run write_pgd2_into, which settles window, record length, slots
 * and last record before it creates the file. It then goes group by group: the grids go to their
 * own records, and the group's header record follows. A field is stored in the first way it
 * offers: a copied packing, a ready packing, or values packed here. A failing step leaves its
 * reason in WriteResult; the PlacedFile belongs to the entry point, which closes or moves it.
 */
#include "pgdwriter/writer.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <set>

#include "core/io/binio.h"
#include "core/nav/gdswiz.h"
#include "core/nav/kgds_words.h"
#include "gridfile/pgdfile_v3.h"
#include "kit/file_steps.h"
#include "kit/own_files.h"
#include "kit/read_files.h"
#include "pgdwriter/pak181.h"

namespace fs = std::filesystem;

namespace nimbo::pgdwriter {

// Only the ends have a default, taken from the grid's size words: the sample's 90 x 60 grid with
// both ends 0 gives columns 1 to 90 and rows 1 to 60.
Window window_of(const FileSpec& s) {
    Window w{s.ixs, s.ixe, s.jys, s.jye};
    if (w.ixe == 0) w.ixe = static_cast<int16_t>(s.kgds[kgds::kNx]);
    if (w.jye == 0) w.jye = static_cast<int16_t>(s.kgds[kgds::kNy]);
    return w;
}

// The set gives each hour once and in rising order, however the fields are arranged. The sample
// has 215 fields at the five hours 0 to 24, so ten fields go in front and 225 are written.
std::vector<Field> fields_with_latlon(const FileSpec& spec) {
    std::vector<Field> fields;
    if (spec.add_latlon) {
        std::set<int16_t> hours;
        for (const Field& f : spec.fields)
            hours.insert(f.hour);
        // A spec without fields still gets one ALAT and ALON pair, at hour 0.
        if (hours.empty()) hours.insert(0);
        for (const int16_t h : hours) {
            fields.push_back(
                formula_field("ALAT", " SFC", h, [](const Point& p) { return p.lat; }));
            // Point counts longitude positive east, the stored ALON positive west: 95 W is -95 in
            // the point and 95 in the file.
            fields.push_back(
                formula_field("ALON", " SFC", h, [](const Point& p) { return -p.lon; }));
        }
    }
    fields.insert(fields.end(), spec.fields.begin(), spec.fields.end());
    return fields;
}

// Keeps a reference to the spec, which must outlive this object. The count comes from the window
// alone, so the size check in field_values needs no navigation; a side below zero counts as none.
WindowPoints::WindowPoints(const FileSpec& spec)
    : spec_(spec), count_([&] {
          const Window w = window_of(spec);
          return static_cast<std::size_t>(std::max(w.nx(), 0)) *
                 static_cast<std::size_t>(std::max(w.ny(), 0));
      }()) {}

const std::vector<Point>& WindowPoints::get() {
    // A flag of its own marks the work as done, so that an empty result is not worked out again.
    if (!made_) pts_ = window_points(spec_);
    made_ = true;
    return pts_;
}

// The first source that is set wins, in the order formula, view, loader, values. Except for a
// view, `out` points into `values`, so it holds only until the caller uses that buffer for the
// next field.
bool field_values(const Field& f, WindowPoints& pts, std::vector<float>& values,
                  std::span<const float>& out, std::string& error) {
    out = {};
    if (f.formula) {
        const std::vector<Point>& p = pts.get();
        values.resize(p.size());
        for (std::size_t k = 0; k < p.size(); ++k)
            values[k] = f.formula(p[k]);
    } else if (f.view) {
        out = f.view(error);
        // An empty view without an error is not refused here; it meets the size check below like
        // the other sources.
        if (out.empty() && !error.empty()) return false;
    } else if (f.load) {
        if (!f.load(values, error)) return false;
    } else {
        values = f.values;
    }
    if (!f.view) out = values;
    if (out.size() == pts.size()) return true;
    error = "field " + f.param + " has the wrong number of values";
    return false;
}

bool field_values(const Field& f, WindowPoints& pts, std::vector<float>& values,
                  std::string& error) {
    std::span<const float> out;
    if (!field_values(f, pts, values, out, error)) return false;
    // The spans differ only where the field came as a view; otherwise the numbers are in `values`
    // already and a copy onto itself is spared.
    if (out.data() != values.data()) values.assign(out.begin(), out.end());
    return true;
}

// No side of the window may be negative, as it would turn into a huge count in the unsigned
// product; write_pgd2_into runs spec_usable before it comes here.
std::vector<Point> window_points(const FileSpec& spec) {
    const Window w = window_of(spec);
    const auto n = static_cast<std::size_t>(w.nx()) * static_cast<std::size_t>(w.ny());
    std::vector<float> x(n), y(n), lon(n), lat(n), crot(n), srot(n);
    std::vector<Point> pts(n);
    for (int32_t j = 0; j < w.ny(); ++j)
        for (int32_t i = 0; i < w.nx(); ++i) {
            // Column fastest, the order in which a field's values are kept, so that point k and
            // value k belong together.
            const std::size_t k = static_cast<std::size_t>(j) * w.nx() + i;
            pts[k].i = w.ixs + i;
            pts[k].j = w.jys + j;
            x[k] = static_cast<float>(pts[k].i);
            y[k] = static_cast<float>(pts[k].j);
        }
    Kgds kgds = spec.kgds;
    int32_t nret = 0;
    // The Lambert navigation hands out west-positive longitudes unless it
    // works for a GRIB output grid. The spherical polar navigation takes
    // coordinates as offsets from the pole unless a custom grid is active;
    // these points are absolute.
    const bool grib_word = MSCBLK.grib_word;
    // These settings are shared with the rest of the program, so each is saved before it is
    // changed and put back after the call; otherwise later navigation would run in the modes
    // chosen here.
    const bool pair = LAMBPR;
    const bool custom = KGDBLK.CGRFLG;
    const bool section = MSCBLK.CTCALC;
    MSCBLK.grib_word = true;
    LAMBPR = false;
    KGDBLK.CGRFLG = true;
    MSCBLK.CTCALC = false;
    GDSWIZ(kgds, 1, static_cast<int32_t>(n), -9999.0f, x, y, lon, lat, nret, 1, crot, srot);
    MSCBLK.grib_word = grib_word;
    LAMBPR = pair;
    KGDBLK.CGRFLG = custom;
    MSCBLK.CTCALC = section;
    for (std::size_t k = 0; k < n; ++k) {
        pts[k].lat = lat[k];
        // Brings longitudes into -180..180: 265 becomes -95, while 180 itself stays.
        pts[k].lon = lon[k] > 180.0f ? lon[k] - 360.0f : lon[k];
        pts[k].crot = crot[k];
        pts[k].srot = srot[k];
    }
    return pts;
}

// "dir/a.dat" gives "dir/.a.dat.part". Staying in the same folder keeps both names on one file
// system, which moving by a rename needs.
fs::path part_name(const fs::path& path) {
    return path.parent_path() / ("." + path.filename().string() + ".part");
}

// Records count from 1, so record 3 of 1000 bytes starts at byte 2000. The 64-bit `n` keeps the
// product from overflowing in files past 2 GB.
int64_t record_start(int64_t n, int32_t reclen) {
    return (n - 1) * reclen;
}

namespace {

// Notes a grid's packing error and step.
void note_packing(const Pak181Grid& g, WriteResult& res) {
    res.max_error = std::max(res.max_error, g.max_error);
    res.max_step = std::max(res.max_step, g.step());
}

// A packed grid into its R records from record `first`.
bool store_grid(PlacedFile& out, int32_t reclen, const Pak181Grid& g, int64_t first, int32_t R,
                std::vector<unsigned char>& grid, WriteResult& res) {
    note_packing(g, res);
    // Made at the first grid stored so (a file whose packings are all
    // copied in needs none); pak181_store fills all of it.
    grid.resize(static_cast<std::size_t>(R) * static_cast<std::size_t>(reclen));
    pak181_store(g, grid);
    return out.write(record_start(first, reclen), grid);
}

} // namespace

bool store_packed(PlacedFile& out, int32_t reclen, const Field& fd, std::span<const float> values,
                  const Window& w, int64_t first, int32_t R, std::vector<unsigned char>& grid,
                  WriteResult& res) {
    // The scan for missing values is skipped where the field's maker vouches that it is complete.
    if (!fd.complete && !pak181_packable(values)) {
        res.error = "field " + fd.param + " at \"" + fd.level +
                    "\" mixes missing and ordinary values, which the packing cannot carry";
        return false;
    }
    if (store_grid(out, reclen,
                   pak181_encode(values, w.nx(), w.ny(), fd.precision,
                                 fd.differences ? &*fd.differences : nullptr),
                   first, R, grid, res))
        return true;
    res.error = out.error();
    return false;
}

// A size word given in the spec is returned unchecked; write_pgd2_into tests the layout it leads
// to.
int32_t grid_size_word(const FileSpec& spec, const Window& w, int version) {
    if (spec.igdsiz != 0) return spec.igdsiz;
    const bool v2 = version == 2;
    const auto layout = [&](int32_t igdsiz) {
        return v2 ? pgd_layout(w.ixs, w.ixe, w.jys, w.jye, igdsiz, spec.ensemble)
                  : pgd3_layout(w.ixs, w.ixe, w.jys, w.jye, igdsiz, spec.ensemble);
    };
    // A header record with one slot entry at least.
    const int32_t shortest =
        kPgdHeaderLead + (v2 ? pgd_entry_bytes(spec.ensemble) : pgd3_entry_bytes(spec.ensemble));
    const auto usable = [&](const PgdLayout& L, int32_t records) {
        // Version 2 keeps the packed grid in its records.
        return L.IGDREC == records && L.IFLNTH >= shortest && L.IFLNTH <= 32767 &&
               (!v2 || static_cast<int64_t>(records) * L.IFLNTH >= 12 + 2 * int64_t{L.W});
    };
    const int32_t Y = layout(0).Y;
    const PgdLayout one = layout(Y);
    if (usable(one, 1)) return Y;
    // Starts near the least count that could bring the length under 32767: a single record of
    // 100000 bytes starts the search at 3. Y is passed over because as a size word it asks for one
    // record, not for Y of them.
    for (int32_t r = std::max(2, one.IFLNTH / 32767); r <= 999999; ++r)
        if (r != Y && usable(layout(r), r)) return r;
    return -1;
}

bool spec_usable(const FileSpec& spec, const Window& w, WriteResult& res) {
    if (spec.model.size() != 4)
        res.error = "model name must have four characters";
    else if (w.nx() < 2 || w.ny() < 2)
        res.error = "window must be at least 2 x 2";
    else
        return true;
    return false;
}

PgdHeader spec_header(const FileSpec& spec, const Window& w, int32_t igdsiz, int32_t nrecfl,
                      int32_t lstrec) {
    // Takes the size word as settled and the window with its ends filled in, since the spec's own
    // may still be 0.
    PgdHeader h;
    h.IMODEL = spec.model;
    h.IGDSIZ = igdsiz;
    h.IXS = w.ixs;
    h.IXE = w.ixe;
    h.JYS = w.jys;
    h.JYE = w.jye;
    h.NRECFL = nrecfl;
    h.LSTREC = lstrec;
    h.year = spec.year;
    h.month = spec.month;
    h.day = spec.day;
    h.hour = spec.hour;
    h.kgds = spec.kgds;
    h.ensemble = spec.ensemble ? 1 : 0;
    return h;
}

// Slot 1 of a group is its header, hence one more than the fields: 225 fields ask for 226 slots,
// or get 100 where `most` is 100. Fewer than 2 would leave no room for a field, so a spec without
// any field passes only with its own nrecfl.
bool slots_per_group(const FileSpec& spec, std::size_t nfields, int32_t most, WriteResult& res) {
    res.nrecfl =
        spec.nrecfl > 0 ? spec.nrecfl : std::min<int32_t>(most, static_cast<int32_t>(nfields) + 1);
    if (res.nrecfl >= 2 && res.nrecfl <= most) return true;
    res.error = "slots per group do not fit the header record";
    return false;
}

// Closes the file as well, so it does not suit a file that must still be flushed; write_pgd2_into
// cuts its file itself for that reason.
bool end_file(PlacedFile& out, int64_t lstrec, int32_t reclen, WriteResult& res) {
    if (out.resize(lstrec * reclen) && out.close()) {
        res.ok = true;
        return true;
    }
    res.error = out.error();
    return false;
}

namespace {

// Creates the version-2 file `path` as `out` and writes it, cut at its
// last record; the caller flushes and closes it.
WriteResult write_pgd2_into(PlacedFile& out, const fs::path& path, const FileSpec& spec) {
    WriteResult res;
    const Window w = window_of(spec);
    if (!spec_usable(spec, w, res)) return res;
    const int32_t igdsiz = grid_size_word(spec, w, 2);
    res.layout = pgd_layout(w.ixs, w.ixe, w.jys, w.jye, igdsiz, spec.ensemble);
    const PgdLayout& L = res.layout;
    // Also catches a size word that came straight from the spec.
    if (L.IGDREC < 1 || L.IFLNTH < 12 || L.IFLNTH > 32767) {
        res.error = "grid size word gives no usable record length";
        return res;
    }
    const int32_t bytes_per_grid = L.IGDREC * L.IFLNTH;
    if (12 + 2 * L.W > bytes_per_grid) {
        res.error = "grid size word gives too few records per grid";
        return res;
    }

    // The fields, with ALAT and ALON at every hour.
    WindowPoints pts(spec);
    const std::vector<Field> fields = fields_with_latlon(spec);
    if (!slots_per_group(spec, fields.size(), pgd_max_slots(L.IFLNTH, spec.ensemble), res))
        return res;
    const int32_t G = res.nrecfl;
    const int32_t R = L.IGDREC;
    const auto nfields = static_cast<int64_t>(fields.size());
    // Each group carries G - 1 fields, rounded up, and one group is written even without fields.
    // With 225 fields and G at 100 this gives 3 groups; the last holds 27 fields, so the last
    // pointer is 200 + 1 + 27 = 228.
    const int64_t groups = std::max<int64_t>(1, (nfields + G - 2) / (G - 1));
    const int64_t last_pointer = (groups - 1) * G + 1 + (nfields - (groups - 1) * (G - 1));
    // The last grid's first record plus R - 1 is the file's last record; without fields the header
    // record is all there is.
    const int64_t lstrec = nfields == 0 ? 1 : pgd_grid_record(last_pointer, G, R) + R - 1;
    if (lstrec > INT32_MAX) {
        res.error = "file too large";
        return res;
    }
    res.lstrec = static_cast<int32_t>(lstrec);

    // Creating removes whatever lies at the path, so the checks come first: a refused spec leaves
    // an existing file as it was.
    if (!out.create(path)) {
        res.error = out.error();
        return res;
    }
    const PgdHeader h = spec_header(spec, w, igdsiz, G, res.lstrec);

    std::vector<unsigned char> header(static_cast<std::size_t>(L.IFLNTH));
    std::vector<unsigned char> grid;
    std::vector<float> values;
    for (int64_t q = 0; q < groups; ++q) {
        // The buffer serves all groups, so the bytes of the group before must go first.
        std::fill(header.begin(), header.end(), 0);
        pgd_put_header(header, h);
        for (int32_t k = 2; k <= G; ++k) {
            // The inverse of the slot numbering: with G at 100, slot 2 of the second group (q = 1)
            // is field 99, and its pointer below is 102.
            const int64_t f = q * (G - 1) + (k - 2);
            PgdEntry e;
            e.param = "    "; // an empty slot
            if (f < nfields) {
                const Field& fd = fields[static_cast<std::size_t>(f)];
                e.param = fd.param;
                e.level = fd.level == " SFC" ? C4("0000") : C4(fd.level);
                e.hour = fd.hour;
                e.kind = fd.kind;
                e.lower = fd.lower;
                e.upper = fd.upper;
            }
            pgd_put_entry(header, k, e, spec.ensemble);
            // Slots past the last field get a blank entry in the header but no grid.
            if (f >= nfields) continue;

            const Field& fd = fields[static_cast<std::size_t>(f)];
            const int64_t first = pgd_grid_record(q * G + k, G, R);
            // The bytes after a copied packing, to the grid's last record,
            // are zeros: what follows it is written, or the file ends
            // there (end_file).
            if (fd.copy_packing && std::endian::native == std::endian::little) {
                // The copied bytes are little-endian, so other machines go on to the field's
                // packing or values.
                Pak181Grid g;
                if (!out.write_with([&](int file, std::string& why) {
                        return fd.copy_packing(file, record_start(first, L.IFLNTH), g, why);
                    })) {
                    res.error = out.error();
                    return res;
                }
                note_packing(g, res);
                continue;
            }
            if (fd.packing) {
                Pak181Grid g;
                if (!fd.packing(g, res.error)) return res;
                if (store_grid(out, L.IFLNTH, g, first, R, grid, res)) continue;
                res.error = out.error();
                return res;
            }
            std::span<const float> v;
            if (!field_values(fd, pts, values, v, res.error)) return res;
            if (!store_packed(out, L.IFLNTH, fd, v, w, first, R, grid, res)) return res;
        }
        // Its entries are complete only now; the record number gives its place, so coming after
        // the grids does no harm.
        if (!out.write(record_start(pgd_header_record(q, G, R), L.IFLNTH), header)) {
            res.error = out.error();
            return res;
        }
    }
    if (out.resize(lstrec * L.IFLNTH))
        res.ok = true;
    else
        res.error = out.error();
    return res;
}

} // namespace

WriteResult write_pgd2(const fs::path& path, const FileSpec& spec) {
    std::error_code ec;
    // An error here is not looked at, since create() reports a path it cannot use. A bare file
    // name has an empty parent, for which the current folder stands in.
    fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
    PlacedFile out;
    WriteResult res = write_pgd2_into(out, path, spec);
    // Closing may be what first shows that the last writes failed, so success is not final before
    // it.
    if (res.ok && !out.close()) {
        res.ok = false;
        res.error = out.error();
    }
    return res;
}

WriteResult publish_pgd2(const fs::path& dir, const std::string& name, const FileSpec& spec) {
    const fs::path part = part_name(dir / name);
    PlacedFile out;
    WriteResult res = write_pgd2_into(out, part, spec);
    // The data must be on the disk before the move, or a crash could leave the final name on a
    // file without its contents.
    if (res.ok && !(out.flush() && out.close())) {
        res.ok = false;
        res.error = out.error();
    }
    if (res.ok) res.error = move_file(part, dir / name);
    // move_file reports by its text, so both the flag and the text are tested. The results of the
    // close and the removal are dropped, which keeps the first reason in res.error.
    if (!res.ok || !res.error.empty()) {
        out.close();
        res.ok = false;
        remove_file(part);
        return res;
    }
    // Moved: the file is the data file now, whether or not its folder
    // reaches the disk at once.
    res.placed = true;
    res.error = flush_folder(dir);
    res.ok = res.error.empty();
    return res;
}

bool add_grid_table_line(const fs::path& table, int32_t grid_number, char letter) {
    {
        // Only the letter at index 4 is compared, not the number. The inner block ends the reading
        // before the table is opened for appending.
        FileReader in(table);
        for (std::string line; std::getline(in, line);)
            if (line.size() >= 5 && line[4] == letter) return true;
    }
    std::error_code ec;
    fs::create_directories(table.parent_path(), ec);
    // Asked before the table is opened, because opening it creates it.
    const bool made = !fs::exists(table, ec);
    OwnFile out(table, std::ios::app);
    char buf[16];
    // The remainder keeps the number to three digits, so the letter lands at index 4, where the
    // scan above looks: 211 and A give "211 A".
    std::snprintf(buf, sizeof buf, "%03d %c", grid_number % 1000, letter);
    out << buf << '\n';
    // On the disk before the data file it lists is put in place.
    const bool flushed = out.flush_to_disk();
    // A new table's name must reach the disk too; an existing one has its folder entry already.
    if (flushed && made) nimbo::flush_folder(table.parent_path());
    // close() stands first so that it runs even where the flush failed.
    return out.close() && flushed;
}

} // namespace nimbo::pgdwriter
