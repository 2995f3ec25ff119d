#include "gridfile/pgdfile_v3.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/io/binio.h"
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
                  std::span<float> grid, int32_t ld, int32_t nrows) {
    const int32_t s = std::max(1, w.stride);
    int32_t row = 0;
    for (int32_t j = 1; j <= w.nys; j += s) {
        if (j < w.jstart || j > w.jend) continue;
        ++row;
        int32_t col = 0;
        for (int32_t i = 1; i <= w.nxs; i += s) {
            if (i < w.istart || i > w.iend) continue;
            ++col;
            if (col > ld || row > nrows) continue;
            const std::size_t at =
                static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(ld) +
                static_cast<std::size_t>(col - 1);
            if (at >= grid.size()) continue;
            float v = field[static_cast<std::size_t>(j - 1) * static_cast<std::size_t>(w.nxs) +
                            static_cast<std::size_t>(i - 1)];
            if (MSCBLK.ENSPRBLTY && v == 0.0f) v = -0.0001f;
            if (pres_msl && v > 2000.0f) v *= 0.01f; // pascals to hectopascals
            grid[at] = v;
        }
    }
}

int32_t read_field_file(const C8& param, const C4& level, int16_t hour, const Pak181Window& w,
                        std::span<float> grid, int32_t ld, int32_t nrows) {
    const std::string folder = run_directory_path();
    const std::string inv_name = INVTAB.inventory.trimmed();
    const auto inv_path = resolve_inside(folder, inv_name);
    DirectFile inv;
    if (!inv_path || !inv.open(*inv_path, kInventoryRecordBytes, DirectFile::Mode::Read)) {
        runlog::line("UNABLE TO OPEN INVENTORY FILE " + inv_name);
        return 1;
    }
    std::vector<unsigned char> rec(kInventoryRecordBytes);

    // The hour-index record of the hour: an hour the index does not hold
    // cannot be read.
    int32_t index_record = 0;
    for (int32_t k = 2; k <= INVTAB.K + 1 && k <= kInventorySteps; ++k)
        if (INVTAB.hour[static_cast<std::size_t>(k - 1)] == hour) {
            index_record = k;
            break;
        }
    if (index_record == 0 || !inv.read(static_cast<std::size_t>(index_record), rec)) {
        runlog::line((ListLine("*********** HOUR NOT IN THE FIELD INVENTORY: ") << hour).str());
        return 1;
    }
    const InvHourRecord h = inv_get_hour(rec);

    // The entry of (hour, level, parameter); a surface request also takes
    // the converters' "0000".
    const bool v4 = NAVBLK.version == 4;
    const C4 wanted = level.right_justified();
    bool found = false;
    InvEntry e;
    for (int32_t r = std::max(1, h.first); r <= h.last && !found; ++r) {
        if (!inv.read(static_cast<std::size_t>(r), rec)) break;
        e = inv_get_entry(rec, v4);
        const C4 level_word = stored_level_word(e.level);
        found = e.hour == hour && e.param == param &&
                (level_word == wanted || (wanted == " SFC" && e.level == "0000"));
    }
    if (!found) {
        runlog::line("*********** DID NOT FIND PARAMETER INFO!!!!");
        return 1;
    }
    runlog::line(
        (ListLine("FILEVERSION,COMPRESS = ") << NAVBLK.version << (v4 ? e.v4[1] : 0)).str());
    if (v4) {
        // The compressed version-4 field records are not decoded here.
        runlog::line("VERSION 4 FIELD CANNOT BE READ: " + param.trimmed() + " " + level.str());
        WTVLMLN(1, " VERSION 4 FIELD CANNOT BE READ: " + param.trimmed() + " " + level.str());
        return 1;
    }

    const int64_t npts = static_cast<int64_t>(w.nxs) * w.nys;
    const auto field_path = resolve_inside(folder, h.file.trimmed());
    DirectFile data;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max<int64_t>(npts, 0) * 4));
    if (npts < 1 || !field_path || !data.open(*field_path, bytes.size(), DirectFile::Mode::Read) ||
        e.record < 1 || !data.read(static_cast<std::size_t>(e.record), bytes)) {
        runlog::line("*********** UNABLE TO READ FIELD FILE " + h.file.trimmed());
        return 1;
    }
    std::vector<float> field(static_cast<std::size_t>(npts));
    for (std::size_t k = 0; k < field.size(); ++k)
        field[k] = get_f32(bytes.data() + 4 * k);
    store_window(field, w, param.trimmed() == "PRES" && wanted == " MSL", grid, ld, nrows);
    const auto [lo, hi] = std::minmax_element(field.begin(), field.end());
    runlog::line(param.str() + level.str() + fmt_i(e.record, 8) +
                 " V,GN/X=" + fmt_f(field.front(), 11, 4) + fmt_f(*lo, 11, 4) + fmt_f(*hi, 11, 4) +
                 fmt_i(w.istart, 6) + fmt_i(w.iend, 6) + fmt_i(w.jstart, 6) + fmt_i(w.jend, 6) +
                 fmt_i(w.stride, 4));
    return 0;
}

} // namespace nimbo
