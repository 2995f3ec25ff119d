// Runs of several hours made from the shared GFS file (hour 72) as a user
// makes one with grib_set: every message taken is written once an hour,
// its forecast hour set, with the edits the test asks for.
#pragma once

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <eccodes.h>

namespace nimbo::converters::testing {

// One message of the run as it is written: its short name and level
// (ecCodes' "shortName", "typeOfLevel" and "level") and the hour it is
// written at.
struct HourMessage {
    std::string name, level_type;
    long level = 0, hour = 0;
};

// Edits the copy of a message set to its hour (its handle `h`); false to
// leave that copy out of the run (or where a key failed).
using HourEdit = std::function<bool(codes_handle* h, const HourMessage& m)>;

// The values of `h` with `add` added to each; false where ecCodes refuses.
inline bool add_to_values(codes_handle* h, double add) {
    std::size_t count = 0;
    if (codes_get_size(h, "values", &count) != 0) return false;
    std::vector<double> v(count);
    if (codes_get_double_array(h, "values", v.data(), &count) != 0) return false;
    for (double& x : v)
        x += add;
    return codes_set_double_array(h, "values", v.data(), count) == 0;
}

// Writes every message of `from` at each of `hours`, one after another,
// edited by `edit`; false where a file or a key failed.
inline bool write_hours(const std::filesystem::path& from, const std::filesystem::path& to,
                        const std::vector<long>& hours, const HourEdit& edit) {
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    if (!in || !out) {
        if (in) std::fclose(in);
        if (out) std::fclose(out);
        return false;
    }
    bool ok = true;
    codes_grib_multi_support_on(nullptr);
    int err = 0;
    while (codes_handle* h = codes_handle_new_from_file(nullptr, in, PRODUCT_GRIB, &err)) {
        const void* bytes = nullptr;
        std::size_t size = 0;
        codes_get_message(h, &bytes, &size);
        HourMessage m;
        char text[32] = {};
        std::size_t len = sizeof text;
        codes_get_string(h, "shortName", text, &len);
        m.name = text;
        len = sizeof text;
        codes_get_string(h, "typeOfLevel", text, &len);
        m.level_type = text;
        codes_get_long(h, "level", &m.level);
        for (std::size_t k = 0; k < hours.size() && ok; ++k) {
            m.hour = hours[k];
            codes_handle* c = codes_handle_new_from_message_copy(nullptr, bytes, size);
            ok = c && codes_set_long(c, "forecastTime", m.hour) == 0;
            const bool kept = ok && edit(c, m);
            const void* made = nullptr;
            std::size_t made_size = 0;
            if (kept)
                ok = codes_get_message(c, &made, &made_size) == 0 &&
                     std::fwrite(made, 1, made_size, out) == made_size;
            if (c) codes_handle_delete(c);
        }
        codes_handle_delete(h);
    }
    codes_grib_multi_support_off(nullptr);
    std::fclose(in);
    return std::fclose(out) == 0 && ok;
}

// The fields `names` (ecCodes' short names) of the shared run's pressure
// levels alone, at `hours` and on the run date `date` (yyyymmdd), the
// temperatures a kelvin warmer each hour than the hour before: a
// temperature tells the hour it was read at.
inline bool write_pressure_level_hours(const std::filesystem::path& from,
                                       const std::filesystem::path& to,
                                       const std::vector<long>& hours, long date,
                                       const std::vector<std::string>& names) {
    return write_hours(from, to, hours, [&](codes_handle* h, const HourMessage& m) {
        if (m.level_type != "isobaricInhPa" ||
            std::find(names.begin(), names.end(), m.name) == names.end())
            return false;
        return codes_set_long(h, "dataDate", date) == 0 &&
               (m.name != "t" || add_to_values(h, static_cast<double>(m.hour)));
    });
}

} // namespace nimbo::converters::testing
