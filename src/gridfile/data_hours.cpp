#include "gridfile/data_hours.h"

#include <algorithm>

#include "core/io/binio.h"
#include "gridfile/records.h"
#include "gridfile/tables.h"
#include "gridfile/workdir.h"

namespace nimbo {

namespace {

// Which parameters of the open file's table are map fields; empty when the
// table cannot be read.
std::vector<bool> map_params() {
    const int32_t n = DIRSEL.NBRPRM;
    if (n < 1) return {};
    std::vector<C8> names(static_cast<std::size_t>(n));
    int16_t status = 0;
    GDPRMS(names, n, status);
    if (status != 0) return {};
    std::vector<bool> out(names.size());
    std::transform(names.begin(), names.end(), out.begin(), is_map_field);
    return out;
}

// Walks the presence words of hour h, level by level; `visit(fields other
// than the map fields, with map fields)` is called once per level and
// returns false to stop.
template <class Visit> bool walk(int32_t h, Visit visit) {
    const int32_t nl = DIRSEL.NBRLVL, np = DIRSEL.NBRPRM;
    if (h < 1 || h > DIRSEL.NBRFHR || nl < 1 || np < 1) return false;
    const std::vector<bool> maps = map_params();
    if (maps.empty()) return false;
    DirectFile f;
    if (!open_directory_file(f)) return false;
    std::vector<unsigned char> rec(kSlotRecordBytes);
    int64_t record = pointer_place(DIRSEL.ISTART, DIRSEL.NBRFHR, nl, np, h, 1, 1).record;
    std::size_t used = 64;
    for (int32_t l = 0; l < nl; ++l) {
        int32_t data = 0;
        bool map = false;
        for (int32_t p = 0; p < np; ++p) {
            if (used == 64) {
                if (!f.read(static_cast<std::size_t>(record++), rec)) return false;
                used = 0;
            }
            if (get_i16(rec.data() + 2 * used++) == 0) continue;
            if (maps[static_cast<std::size_t>(p)])
                map = true;
            else
                ++data;
        }
        if (!visit(data, map)) return true;
    }
    return true;
}

} // namespace

bool is_map_field(const C8& name) {
    return name == "ALAT" || name == "ALON" || name == "DMAP" || name == "FFFF";
}

std::vector<int32_t> data_field_counts(int32_t h) {
    std::vector<int32_t> out;
    if (!walk(h, [&](int32_t data, bool) {
            out.push_back(data);
            return true;
        }))
        return {};
    return out;
}

bool map_fields_only(int32_t h) {
    bool data = false, map = false;
    walk(h, [&](int32_t d, bool m) {
        data = data || d > 0;
        map = map || m;
        return !data;
    });
    return map && !data;
}

} // namespace nimbo
