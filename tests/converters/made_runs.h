// Model runs made for the converter's tests, converted into folders of
// their own, and what the data files of a folder show through the
// program's opener and reader.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/io/binio.h"
#include "core/nav/kgds_words.h"
#include "grib_test_support.h"
#include "gribmake.h"
#include "gridfile/pgdfile_v3.h"

namespace nimbo::converters::testing {

// A field of a made run: a pattern of its own on the grid of 16 x 31 points
// from 60N 0E (2 degrees; `lat1` moves its first point), packed to tenths
// as NCEP packs (the version-2 packing keeps them); `holes` leaves points
// without a value.
struct Part {
    long category, number, level, hour;
    bool holes = false;
    double lat1 = 60;
};

inline std::vector<unsigned char> part_message(const Part& p) {
    LatLonMessage m;
    m.step = 2;
    m.lat1 = p.lat1;
    m.category = p.category;
    m.number = p.number;
    m.level = p.level * 100;
    m.step_hours = p.hour;
    m.decimal_scale = 1;
    const double k = static_cast<double>(p.category * 7 + p.number * 3 + p.level / 100 + p.hour);
    m.value = [k, holes = p.holes](double lat, double lon) {
        if (holes && lat > 50 && lon < 6) return kUndefined;
        return 250 + k + 0.4 * lat + 3 * std::sin(lon * 0.2 + k);
    };
    return make_latlon_message(m);
}

inline fs::path write_parts(const fs::path& file, const std::vector<Part>& parts) {
    std::vector<unsigned char> all;
    for (const Part& p : parts) {
        const std::vector<unsigned char> one = part_message(p);
        EXPECT_FALSE(one.empty());
        all.insert(all.end(), one.begin(), one.end());
    }
    write_bytes(file, all);
    return file;
}

inline const Part kTemp500{0, 0, 500, 0}, kTemp850{0, 0, 850, 0}, kUgrd500{2, 2, 500, 0},
    kVgrd500{2, 3, 500, 0}, kTemp500At6{0, 0, 500, 6}, kHght500At6{3, 5, 500, 6},
    kRelhHoles{1, 1, 700, 0, true}, kRelhHolesAt6{1, 1, 700, 6, true};
// The same fields on a grid of their own, from 56N.
inline const Part kTemp500South{0, 0, 500, 0, false, 56}, kRelhHolesSouth{1, 1, 700, 0, true, 56};

// The fields of a version-3 data file, by parameter, level and hour, as
// its inventory lists them.
inline std::vector<std::tuple<std::string, std::string, int>> inventory(const fs::path& data_file,
                                                                        const PgdHeader& h) {
    std::vector<std::tuple<std::string, std::string, int>> out;
    DirectFile inv;
    const fs::path run =
        data_file.parent_path() / "MODEL" / run_directory_name(h.year, h.month, h.day, h.hour);
    if (!inv.open(run / inventory_name(C45(data_file.filename().string())).trimmed(),
                  kInventoryRecordBytes, DirectFile::Mode::Read))
        return out;
    std::vector<unsigned char> rec(kInventoryRecordBytes);
    inv.read(1, rec);
    const int32_t m = inv_get_count(rec);
    for (int32_t index = 2; index <= m; ++index) {
        inv.read(static_cast<std::size_t>(index), rec);
        const InvHourRecord hr = inv_get_hour(rec);
        std::vector<unsigned char> entry(kInventoryRecordBytes);
        for (int32_t n = hr.first; n <= hr.last; ++n) {
            inv.read(static_cast<std::size_t>(n), entry);
            const InvEntry e = inv_get_entry(entry, false);
            out.emplace_back(e.param.trimmed(), e.level == "0000" ? " SFC" : e.level.str(), e.hour);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

inline PgdHeader header_of(const fs::path& file) {
    const std::vector<unsigned char> b = read_bytes(file);
    PgdHeader h;
    if (b.size() >= static_cast<std::size_t>(kPgdHeaderLead))
        pgd_get_header({b.data(), static_cast<std::size_t>(kPgdHeaderLead)}, h);
    return h;
}

using FieldKey = std::tuple<std::string, std::string, int16_t>; // parameter, level, hour

// The fields a data file's header lists (its directory as the program
// opens it), by parameter, level and hour.
inline std::vector<FieldKey> listed_fields(const fs::path& file) {
    const PgdHeader h = header_of(file);
    std::vector<FieldKey> out;
    if (h.kgds[kgds::kVersion] == 0) {
        for (const auto& [key, pointer] : DataFile(file).pointers)
            out.push_back(key);
        return out;
    }
    const bool ensemble = h.ensemble == 1;
    const PgdLayout L = pgd3_layout(h.IXS, h.IXE, h.JYS, h.JYE, h.IGDSIZ, ensemble);
    const std::vector<unsigned char> bytes = read_bytes(file);
    for (int64_t rec = 1; h.NRECFL > 1 && rec <= h.LSTREC; rec += h.NRECFL) {
        const auto at = static_cast<std::size_t>((rec - 1) * L.IFLNTH);
        if (at + static_cast<std::size_t>(L.IFLNTH) > bytes.size()) break;
        const std::span<const unsigned char> record(bytes.data() + at,
                                                    static_cast<std::size_t>(L.IFLNTH));
        for (int32_t k = 2; k <= h.NRECFL; ++k) {
            const Pgd3Entry e = pgd3_get_entry(record, k, ensemble);
            if (!e.empty())
                out.emplace_back(e.param.trimmed(), e.level == "0000" ? " SFC" : e.level.str(),
                                 e.hour);
        }
    }
    return out;
}

// What the data files of a folder show: each one's listed fields as the
// program reads them, by file name (a file that does not open shows none).
using Shown = std::map<std::string, std::map<FieldKey, std::vector<float>>>;

class MadeRuns : public GribConverter {
  protected:
    // Converts into `dir`, as "-o DIR" does.
    ConvertResult convert_into(const fs::path& dir, std::vector<fs::path> inputs) {
        ConvertOptions o;
        o.inputs = std::move(inputs);
        o.output_dir = dir;
        o.table = resolve("DATA\\GRIBPARM.DAT");
        o.grid_table = resolve("GRIB\\GRID.DAT");
        return convert_grib(o, nullptr);
    }

    Shown shown(const fs::path& dir) {
        Shown out;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec)) {
            const std::string name = e.path().filename().string();
            if (!e.is_regular_file() || (!name.ends_with(".GRB") && !name.starts_with("RUN.")))
                continue;
            nimbo::testing::reset_records();
            fs::remove(folder_.path() / "GRIDRCTY.DAT", ec);
            fs::remove(folder_.path() / "GRIDGDS.DAT", ec);
            auto& fields = out[name];
            int32_t nx = 0, ny = 0;
            if (open(e.path(), nx, ny) > 0) continue;
            for (const auto& [param, level, hour] : listed_fields(e.path()))
                fields[{param, level, hour}] = read(param.c_str(), level.c_str(), hour, nx, ny);
        }
        return out;
    }
};

} // namespace nimbo::converters::testing
