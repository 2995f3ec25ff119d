// GRIB messages made as grib_set makes them: one of ecCodes' sample
// templates, or a message of a real file, with keys set in turn; and the
// values of a made grid placed at ecCodes' own positions of its points.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <eccodes.h>

namespace nimbo::converters::testing {

struct Key {
    const char* name;
    std::variant<long, double, std::string> value;
};

// Sets the keys in turn; ecCodes' error of the first that fails, else 0.
inline int set_keys(codes_handle* h, const std::vector<Key>& keys) {
    for (const Key& k : keys) {
        int err = 0;
        if (const long* v = std::get_if<long>(&k.value))
            err = codes_set_long(h, k.name, *v);
        else if (const double* d = std::get_if<double>(&k.value))
            err = codes_set_double(h, k.name, *d);
        else {
            const std::string& s = std::get<std::string>(k.value);
            size_t len = s.size();
            err = codes_set_string(h, k.name, s.c_str(), &len);
        }
        if (err != 0) return err;
    }
    return 0;
}

inline std::vector<unsigned char> message_of(codes_handle* h) {
    std::vector<unsigned char> out;
    const void* msg = nullptr;
    size_t size = 0;
    if (codes_get_message(h, &msg, &size) == 0)
        out.assign(static_cast<const unsigned char*>(msg),
                   static_cast<const unsigned char*>(msg) + size);
    codes_handle_delete(h);
    return out;
}

// A message of sample `sample` with `keys` set, its values value(lat, lon)
// at ecCodes' position of each point, packed at `bits` bits a value;
// empty where ecCodes refuses a key.
inline std::vector<unsigned char> sample_message(
    const char* sample, const std::vector<Key>& keys,
    const std::function<double(double lat, double lon)>& value, long bits = 16) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, sample);
    if (!h) return {};
    long ni = 0, nj = 0;
    // The values go in after the grid's keys, at a width set first: ecCodes
    // reads a width set later as a mere key over the sample's values.
    if (set_keys(h, keys) != 0 || codes_get_long(h, "Ni", &ni) != 0 ||
        codes_get_long(h, "Nj", &nj) != 0 || ni < 1 || nj < 1 ||
        codes_set_long(h, "bitsPerValue", bits) != 0) {
        codes_handle_delete(h);
        return {};
    }
    std::vector<double> values(static_cast<std::size_t>(ni * nj), 0.0), lat(values), lon(values);
    size_t n = values.size(), a = n, b = n;
    if (codes_set_double_array(h, "values", values.data(), n) != 0 ||
        codes_get_double_array(h, "latitudes", lat.data(), &a) != 0 ||
        codes_get_double_array(h, "longitudes", lon.data(), &b) != 0 || a != n || b != n) {
        codes_handle_delete(h);
        return {};
    }
    for (std::size_t k = 0; k < n; ++k)
        values[k] = value(lat[k], lon[k]);
    if (codes_set_double_array(h, "values", values.data(), n) != 0) {
        codes_handle_delete(h);
        return {};
    }
    return message_of(h);
}

// A message's bytes with `keys` set (its values as they are); empty where
// ecCodes refuses them.
inline std::vector<unsigned char> mutated_message(const std::vector<unsigned char>& bytes,
                                                  const std::vector<Key>& keys) {
    codes_handle* h = codes_handle_new_from_message_copy(nullptr, bytes.data(), bytes.size());
    if (!h) return {};
    if (set_keys(h, keys) != 0) {
        codes_handle_delete(h);
        return {};
    }
    return message_of(h);
}

} // namespace nimbo::converters::testing
