/*
 * Decides which of two data-file versions a group of decoded fields needs, then describes that
 * file as a list of fields whose values are fetched through callbacks, and hands the description
 * to the writer. The version comes first, since it settles which callbacks a field gets: copies of
 * finished packings for 2, copies of plain reals for 3. Values stay in the spool until the writer
 * asks for them, so the spool must outlive the description. Names and notes for the user are built
 * from the same groups, the member notes after the written names are filled in.
 */
#include "gribwrite.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "core/nav/earth_radius.h"
#include "core/nav/kgds_words.h"
#include "core/nav/map_fields.h"
#include "gribvalues.h"
#include "gridfile/pgdfile.h"
#include "pgdwriter/writer_v3.h"

namespace fs = std::filesystem;

namespace nimbo::converters {

namespace {

// Sub-kind word of the version-3 files written here: an ordinary model
// grid (1 and 2 would make it a WAFS grid).
constexpr int32_t kModelSubKind = 3;

// Latitudes and longitudes must come back from the packing this close,
// and within a thousandth of the grid's shortest step (positions_fit_packing).
constexpr float kPositionTolerance = 0.01f;

// Keeps the last two digits, zero-filled: 7 gives "07" and 2024 gives "24".
std::string two(int v) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", v % 100);
    return b;
}

// The part of a data-file name that says its ensemble member: "_M03" (two
// digits at least), nothing for a run of no ensemble.
std::string member_suffix(int32_t member) {
    if (member < 0) return {};
    char b[16];
    // Two digits are a minimum and not a cut: member 3 gives "_M03", member 120 gives "_M120".
    std::snprintf(b, sizeof b, "_M%02d", member);
    return b;
}

} // namespace

MapFields::MapFields(const GribGrid& g) {
    map_field_values(MapField::Lat, g.lat, g.lon, g.nx, g.ny, lat);
    map_field_values(MapField::Lon, g.lat, g.lon, g.nx, g.ny, west);
    // The grid's description is passed only where the step has a closed form; a null pointer
    // leaves the step to be derived from the positions alone.
    map_field_values(MapField::Step, g.lat, g.lon, g.nx, g.ny, step,
                     g.closed_form_step ? &g.kgds : nullptr);
    map_field_values(MapField::Coriolis, g.lat, g.lon, g.nx, g.ny, coriolis);
}

std::vector<std::pair<const char*, const std::vector<float>*>> MapFields::named() const {
    return {{"ALAT", &lat}, {"ALON", &west}, {"DMAP", &step}, {"FFFF", &coriolis}};
}

// Derives the tolerance in degrees from the grid's shortest step, then packs both fields on trial
// and compares their largest errors with it. With a shortest step of 2500 m and about 111 km to a
// degree, the tolerance is some 0.0000225 degrees.
bool positions_fit_packing(const MapFields& m, int32_t nx, int32_t ny) {
    constexpr float kMetresPerDegree = static_cast<float>(nimbo::kEarthRadius) * 0.017453292f;
    // Starts at the length of 10 degrees, a thousandth of which is kPositionTolerance; steps can
    // only shorten it, so the tolerance never exceeds 0.01 degrees.
    float shortest = kPositionTolerance * 1000.0f * kMetresPerDegree;
    // Points at the poles and steps below 1 m are passed over, as one degenerate step would pull
    // the tolerance to almost nothing and make any packing fail. The latitudes are indexed
    // alongside the steps, so both must be of one length.
    for (std::size_t k = 0; k < m.step.size(); ++k)
        if (std::fabs(m.lat[k]) < 89.99f && m.step[k] >= 1.0f)
            shortest = std::min(shortest, m.step[k]);
    const float tolerance = 0.001f * shortest / kMetresPerDegree;
    return pgdwriter::pak181_encode(m.lat, nx, ny).max_error <= tolerance &&
           pgdwriter::pak181_encode(m.west, nx, ny).max_error <= tolerance;
}

// The description of a group's data file: the map fields, unless its
// description navigates to them (`maps` null), at hour 0, where the
// program looks for the latitudes when it opens the file, and at every
// hour of the fields, where the diagnostics fetch them; then the
// fields, read back from the spool as they are written, or their batch
// moved into place as their field file.
pgdwriter::FileSpec data_file_spec(const Group& g, const std::shared_ptr<const MapFields>& maps,
                                   int version, Spool& spool) {
    const GribGrid& grid = *g.grid;
    pgdwriter::FileSpec spec;
    spec.model = g.model + grid.letter;
    spec.kgds = grid.kgds;
    spec.kgds[kgds::kMapFields] = maps ? kExactMapFields : kNavigatedMapFields;
    if (version == 3) spec.kgds[kgds::kSubKind] = kModelSubKind;
    spec.year = g.year;
    spec.month = g.month;
    spec.day = g.day;
    spec.hour = g.hour;
    spec.add_latlon = false;
    // A field file whose fields' values a batch of the spool holds just as
    // the file does is that batch, moved into place.
    spec.take_field_file = [&spool](std::span<const int64_t> sources, std::size_t bytes,
                                    const fs::path& to) { return spool.take(sources, bytes, to); };
    // A set, so that hour 0 is there once even when fields of hour 0 exist. Fields at hours 6 and
    // 12 give map fields at 0, 6 and 12.
    std::set<int16_t> hours{0};
    for (const FieldRef& f : g.fields)
        hours.insert(f.hour);
    // With no hours left the loop below does not run, which keeps it from following the null
    // `maps`.
    if (!maps) hours.clear();
    for (const int16_t h : hours)
        for (const auto& [param, values] : maps->named()) {
            pgdwriter::Field fd;
            fd.param = param;
            fd.level = " SFC";
            fd.hour = h;
            // The captured `maps` shares ownership, so the vector that `v` points into lives as
            // long as the callback does.
            fd.view = [maps, v = values](std::string&) { return std::span<const float>(*v); };
            spec.fields.push_back(std::move(fd));
        }
    const auto points = static_cast<std::size_t>(grid.nx) * static_cast<std::size_t>(grid.ny);
    for (const FieldRef& f : g.fields) {
        pgdwriter::Field fd;
        fd.param = f.param;
        fd.level = f.level;
        fd.hour = f.hour;
        fd.precision = static_cast<float>(f.precision);
        // Differences are handed on only for a field with a value at every point.
        if (f.undefined == 0) {
            // Nor has it values beyond 1E25, or not numbers: the decoding
            // refuses those.
            fd.differences = f.differences;
            fd.complete = true;
        }
        if (version == 2 && f.packed_at >= 0) {
            fd.copy_packing = [&spool, points, at = f.packed_at](int out, int64_t to,
                                                                 pgdwriter::Pak181Grid& packed,
                                                                 std::string& error) {
                // The head is read and checked before any words are copied, so a record that fails
                // there leaves the output file untouched. `stored.at` counts from the start of the
                // record, hence the sum with `at`.
                std::byte head[kPackedHeadBytes];
                const PackedStored stored = packed_stored(points);
                if (spool.read(at, head) && unpack_head(head, packed) &&
                    spool.copy_to(at + static_cast<int64_t>(stored.at), stored.bytes, out, to))
                    return true;
                error = "the decoded values cannot be copied into the data file";
                return false;
            };
            fd.packing = [&spool, points, at = f.packed_at](pgdwriter::Pak181Grid& packed,
                                                            std::string& error) {
                const std::size_t bytes = packed_record_size(points);
                if (unpack_record(spool.view(at, bytes), points, packed)) return true;
                error = "the decoded values cannot be read back";
                return false;
            };
        }
        if (version == 3 && f.values_at >= 0) {
            fd.source = f.values_at;
            fd.copy_reals = [&spool, points, at = f.values_at](int out, int64_t to,
                                                               std::string& error) {
                if (spool.copy_to(at, points * sizeof(float), out, to)) return true;
                error = "the decoded values cannot be copied into their field file";
                return false;
            };
        }
        // An offset of -1 means the spool holds no plain values for the field; that and a failed
        // read both end as an empty span with `error` set. The span refers to the bytes the spool
        // gave, without a copy here.
        fd.view = [&spool, points, at = f.values_at](std::string& error) {
            const std::span<const std::byte> b =
                at < 0 ? std::span<const std::byte>() : spool.view(at, points * sizeof(float));
            if (b.empty()) error = "the decoded values cannot be read back";
            return std::span<const float>(reinterpret_cast<const float*>(b.data()),
                                          b.size() / sizeof(float));
        };
        spec.fields.push_back(std::move(fd));
    }
    return spec;
}

pgdwriter::WriteResult store_data_file(const pgdwriter::FileSpec& spec, const fs::path& dir,
                                       const std::string& name, int version) {
    if (version == 3) return pgdwriter::write_pgd3(dir, name, spec, 3);
    return pgdwriter::publish_pgd2(dir, name, spec);
}

// Gathers each ensemble run at its first member and sorts it by member number. If 18 of 20 members
// have a written name, the note says "18 of 20" and names the first and last of those written.
std::vector<std::string> member_notes(const std::deque<Group>& groups, const fs::path& dir) {
    const auto two = [](int v) {
        char b[8];
        std::snprintf(b, sizeof b, "%02d", v % 100);
        return std::string(b);
    };
    std::vector<std::string> notes;
    // Groups already counted in a run, so that its later members do not start a note of their own.
    std::set<const Group*> said;
    for (const Group& first : groups) {
        if (first.member < 0 || said.count(&first)) continue;
        std::vector<const Group*> run;
        // Grids are compared by address: members belong to one run only if they share the same
        // grid object. The scan covers all groups because a run's members need not be neighbours.
        for (const Group& g : groups)
            if (g.member >= 0 && g.model == first.model && g.year == first.year &&
                g.month == first.month && g.day == first.day && g.hour == first.hour &&
                g.grid == first.grid) {
                run.push_back(&g);
                said.insert(&g);
            }
        std::sort(run.begin(), run.end(),
                  [](const Group* a, const Group* b) { return a->member < b->member; });
        std::vector<const Group*> written;
        for (const Group* g : run)
            if (!g->written.empty()) written.push_back(g);
        std::string text = std::to_string(written.size()) + " of " + std::to_string(run.size()) +
                           " ensemble members of " + first.model + " " +
                           std::to_string(first.year) + two(first.month) + two(first.day) +
                           two(first.hour) + " on grid " + first.grid->letter +
                           " written, one data file each, into " + dir.string();
        // The range gives only the lowest and highest written member; gaps between them show in
        // the count alone.
        if (!written.empty())
            text += ": " + written.front()->written +
                    (written.size() > 1 ? " to " + written.back()->written : "") + " (members " +
                    std::to_string(written.front()->member) +
                    (written.size() > 1 ? " to " + std::to_string(written.back()->member) : "") +
                    "); open them all for EAVG, EVAR and ESTD";
        notes.push_back(std::move(text));
    }
    return notes;
}

// A run of 7 March 2024 at 06 with member 3 and no octant ends in "2024030706_M03" after the model
// and grid letter.
std::string group_name(const Group& g) {
    return g.model + g.grid->letter + std::to_string(g.year) + two(g.month) + two(g.day) +
           two(g.hour) + (g.grid->octant ? std::string("_") + g.grid->octant : "") +
           member_suffix(g.member);
}

// The first reason that holds is the one reported. The trial packing of the positions comes last,
// as it works through two whole fields and is needed only when nothing else has asked for version
// 3.
DataFileVersion data_file_version(const Group& g, int earlier_version, const MapFields* maps) {
    int64_t undefined = 0;
    std::string coarse; // a field the version-2 packing would coarsen
    for (const FieldRef& f : g.fields) {
        undefined += f.undefined;
        // Fields of the earlier data file do not count as coarse. Only the first coarse field is
        // kept, as the example named in the reason.
        if (!f.packs && coarse.empty() && f.file != kEarlier)
            coarse = f.param + " " + f.level + " hour " + std::to_string(f.hour);
    }
    if (undefined > 0) return {3, "fields with undefined points"};
    if (earlier_version == 3) return {3, "the data file it adds to is of version 3"};
    if (!coarse.empty())
        return {3, "the version-2 packing is coarser than the GRIB values of " + coarse};
    if (maps && !positions_fit_packing(*maps, g.grid->nx, g.grid->ny))
        return {3, "latitudes and longitudes beyond the version-2 packing"};
    return {};
}

std::string written_note(const fs::path& path, const Group& g, const fs::path& earlier, int version,
                         const std::string& why, bool maps) {
    // With 12 fields of which 5 are marked kEarlier, the note reads "12 fields (7 added to the 5
    // of the earlier ...)".
    const auto kept = static_cast<std::size_t>(std::count_if(
        g.fields.begin(), g.fields.end(), [](const FieldRef& f) { return f.file == kEarlier; }));
    return "wrote " + path.string() + ": " + std::to_string(g.fields.size()) + " fields" +
           (earlier.empty() ? std::string()
                            : " (" + std::to_string(g.fields.size() - kept) + " added to the " +
                                  std::to_string(kept) + " of the earlier " +
                                  earlier.filename().string() + ")") +
           " (version " + std::to_string(version) + (why.empty() ? "" : ": " + why) +
           (maps ? "; with the map fields, which the navigation of the grid's description "
                   "cannot place within a thousandth of a grid length"
                 : "") +
           ")";
}

} // namespace nimbo::converters
