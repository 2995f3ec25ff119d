// The words of a message's grid that its description is worked out from
// (gribgrid.h, gribrows.h): asked of ecCodes through a handle, or read
// straight from the message's own bytes where its grid is of a common
// kind (a regular latitude/longitude grid of GRIB1 or GRIB2, or a GRIB2
// Mercator grid, its increments given), each word then as ecCodes gives it. The description is the
// same either way; a description from the message's own words that asks for anything they do not
// hold (another word, or ecCodes' positions of the points) is `beyond` them, and is worked out
// again with ecCodes.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>

typedef struct grib_handle codes_handle;

namespace nimbo::converters {

class GribKeys {
  public:
    // ecCodes' words of a message.
    GribKeys(codes_handle* h) : h_(h) {} // NOLINT: a handle is its words

    // The words of a GRIB1 message's grid description section `gds` (and
    // the grid number its product definition gives, `values` values), of
    // a regular latitude/longitude grid, no vertical coordinates or list
    // of points, its increments given and its points row by row from the
    // west or east; none for any other section.
    static std::optional<GribKeys> grib1_latlon(std::span<const unsigned char> gds,
                                                long grid_number, std::size_t values);

    // The words of a GRIB2 message's grid definition section `s3` (of
    // `values` values): a regular latitude/longitude grid without a basic
    // angle of its own, or a Mercator grid, on a sphere whose radius the
    // shape of the earth gives (0 or 8; or the section gives it in whole
    // metres), no list of points, its increments given; none for any other
    // section.
    static std::optional<GribKeys> grib2_grid(std::span<const unsigned char> s3,
                                              std::size_t values);

    // As codes_get_long, codes_get_double, codes_get_string, codes_get_size
    // and codes_is_missing: 0 where the word is given.
    int get_long(const char* key, long* v) const;
    int get_double(const char* key, double* v) const;
    int get_string(const char* key, char* text, std::size_t* length) const;
    int get_size(const char* key, std::size_t* n) const;
    int is_missing(const char* key, int* err) const;

    // The message's ecCodes handle; null for the message's own words
    // (which are then `beyond`).
    codes_handle* handle() const;
    // Something was asked of the message's own words that they do not
    // hold: what was worked out from them is not to be used.
    bool beyond() const { return beyond_; }

  private:
    // A word of the message's own: a whole number, or a real one (degrees,
    // metres) that is never asked for as a whole number.
    struct Own {
        const char* key;
        long value;
        double real;
        bool integral;
    };
    GribKeys() = default;
    void add(const char* key, long value);
    void add_real(const char* key, double value);
    const Own* find(const char* key) const;

    codes_handle* h_ = nullptr;
    static constexpr std::size_t kOwn = 32;
    Own own_[kOwn] = {};
    const char* type_ = "";        // its gridType
    const char* absent_ = nullptr; // a word the message has none of
    std::size_t count_ = 0;
    std::size_t values_ = 0;
    mutable bool beyond_ = false;
};

// A key's value, or `fallback` where the message has none (gribfield.h
// has the same of a handle).
long get_long(const GribKeys& h, const char* key, long fallback = 0);
double get_double(const GribKeys& h, const char* key, double fallback = 0);
std::string get_string(const GribKeys& h, const char* key);

} // namespace nimbo::converters
