// Our own decoding of grid complex packing against ecCodes': every value
// bit for bit, on real files, on messages ecCodes packs and on messages
// packed here by hand (missing values, groups of no bits); and damaged
// sections left to ecCodes rather than read past.
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

#include "core/io/bits.h"
#include "grib_octets.h"
#include "grib_set_support.h"
#include "grib_test_support.h"
#include "gribframe.h"
#include "gribmake.h"
#include "gribunpack.h"

// Its own namespace: compiled together with other test files.
namespace grib_unpack_test {

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;
using nimbo::testing::shared_data;

namespace {

constexpr double kMissing = 1.0e38;

// ecCodes' name of a message's packing, and its number of points.
std::pair<std::string, std::size_t> packing_of(const Bytes& m) {
    codes_handle* h = codes_handle_new_from_message(nullptr, m.data(), m.size());
    if (!h) return {};
    char s[64] = {};
    size_t len = sizeof s, points = 0;
    codes_get_string(h, "packingType", s, &len);
    codes_get_size(h, "values", &points);
    long groups = -1;
    codes_get_long(h, "numberOfGroupsOfDataValues", &groups);
    codes_handle_delete(h);
    return {std::string(s) + (groups == 0 ? " without groups" : ""), points};
}

// Ours against ecCodes': whether ours took the message, and (if it did)
// the first point where the two differ in a bit, or -1. The buffers are
// kept from message to message.
struct Compared {
    bool taken = false;
    long differs = -1;
    std::size_t missing = 0;
};
Compared compare(const Bytes& m) {
    static UnpackWork work;
    static std::vector<double> theirs, ours;
    Compared c;
    codes_handle* h = codes_handle_new_from_message(nullptr, m.data(), m.size());
    size_t n = 0;
    bool decoded = h && codes_set_double(h, "missingValue", kMissing) == 0 &&
                   codes_get_size(h, "values", &n) == 0;
    theirs.resize(n);
    ours.resize(n);
    decoded = decoded && codes_get_double_array(h, "values", theirs.data(), &n) == 0;
    if (h) codes_handle_delete(h);
    c.taken = decoded && unpack_complex(m, n, work);
    if (!c.taken) return c;
    complex_values(work, kMissing, ours);
    for (std::size_t k = 0; k < n; ++k) {
        c.missing += theirs[k] == kMissing;
        if (std::memcmp(&ours[k], &theirs[k], sizeof(double)) != 0 && c.differs < 0)
            c.differs = static_cast<long>(k);
    }
    return c;
}

// A field of one complex packing written here bit by bit: its groups'
// references, widths and packed values as given, so that every case of
// the packing (missing values in groups of no bits and of some, a
// secondary missing value, either order of spatial differencing) can be
// made as a producer might make it.
struct HandGroup {
    uint32_t ref = 0, width = 0;
    std::vector<uint32_t> values; // the packed values (length of the group)
};
struct HandPacking {
    int tmpl = 3; // 2: no spatial differencing
    uint32_t order = 2;
    uint32_t mgmt = 0; // missing-value management
    float R = 0;
    int E = 0, D = 0;
    uint32_t B = 8;          // bits of the group references
    uint32_t v1 = 0, v2 = 0; // first values
    int32_t minimum = 0;     // added to every difference
    std::vector<HandGroup> groups;
};

void put_signed16(Bytes& m, std::size_t at, int v) {
    put_octets(m, at, 2, v < 0 ? 0x8000u | static_cast<uint32_t>(-v) : static_cast<uint32_t>(v));
}

// The message `base` (ni x nj points, to match the groups) with the
// packing in place of its sections 5 to 7.
Bytes hand_packed(const Bytes& base, const HandPacking& p) {
    const std::size_t s5 = section_at(base, 5);
    Bytes m(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(s5));
    uint32_t total = 0, longest = 0;
    for (const HandGroup& g : p.groups) {
        total += static_cast<uint32_t>(g.values.size());
        longest = std::max(longest, static_cast<uint32_t>(g.values.size()));
    }
    const uint32_t LB = static_cast<uint32_t>(std::bit_width(longest));
    // Section 5.
    Bytes s(p.tmpl == 3 ? 49 : 47, 0);
    put_octets(s, 0, 4, s.size());
    s[4] = 5;
    put_octets(s, 5, 4, total);
    put_octets(s, 9, 2, static_cast<uint64_t>(p.tmpl));
    put_octets(s, 11, 4, std::bit_cast<uint32_t>(p.R));
    put_signed16(s, 15, p.E);
    put_signed16(s, 17, p.D);
    s[19] = static_cast<unsigned char>(p.B);
    s[21] = 1; // general group splitting
    s[22] = static_cast<unsigned char>(p.mgmt);
    put_octets(s, 23, 4, 0xFFFFFFFFu);
    put_octets(s, 27, 4, 0xFFFFFFFEu);
    put_octets(s, 31, 4, p.groups.size());
    s[35] = 0;
    s[36] = 6;               // bits of the widths
    put_octets(s, 37, 4, 0); // reference of the lengths
    s[41] = 1;               // their increment
    put_octets(s, 42, 4, p.groups.back().values.size());
    s[46] = static_cast<unsigned char>(LB);
    if (p.tmpl == 3) {
        s[47] = static_cast<unsigned char>(p.order);
        s[48] = 2; // octets of the descriptors
    }
    m.insert(m.end(), s.begin(), s.end());
    // Section 6: no bitmap.
    for (const unsigned char c : {0, 0, 0, 6, 6, 255})
        m.push_back(c);
    // Section 7.
    const std::size_t ng = p.groups.size();
    uint64_t bits = 0;
    for (const HandGroup& g : p.groups)
        bits += uint64_t{g.width} * g.values.size();
    const std::size_t descriptors = p.tmpl == 3 ? 2 * (p.order == 2 ? 3 : 2) : 0;
    const auto octets = [](uint64_t b) { return static_cast<std::size_t>((b + 7) / 8); };
    Bytes d(descriptors + octets(ng * p.B) + octets(ng * 6) + octets(ng * LB) + octets(bits), 0);
    int64_t at = 0;
    if (p.tmpl == 3) {
        write_bits(d, at, 16, p.v1);
        at += 16;
        if (p.order == 2) {
            write_bits(d, at, 16, p.v2);
            at += 16;
        }
        write_bits(d, at, 16,
                   p.minimum < 0 ? 0x8000u | static_cast<uint32_t>(-p.minimum)
                                 : static_cast<uint32_t>(p.minimum));
        at += 16;
    }
    const auto list = [&](uint32_t width, auto of) {
        for (std::size_t k = 0; k < ng; ++k)
            write_bits(d, at + static_cast<int64_t>(k * width), static_cast<int32_t>(width),
                       of(p.groups[k]));
        at += static_cast<int64_t>(octets(ng * width) * 8);
    };
    list(p.B, [](const HandGroup& g) { return g.ref; });
    list(6, [](const HandGroup& g) { return g.width; });
    list(LB, [](const HandGroup& g) { return static_cast<uint32_t>(g.values.size()); });
    for (const HandGroup& g : p.groups)
        for (const uint32_t v : g.values) {
            write_bits(d, at, static_cast<int32_t>(g.width), v);
            at += g.width;
        }
    const Bytes head = {0, 0, 0, 0, 7};
    m.insert(m.end(), head.begin(), head.end());
    put_octets(m, m.size() - 5, 4, d.size() + 5);
    m.insert(m.end(), d.begin(), d.end());
    for (const char c : std::string("7777"))
        m.push_back(static_cast<unsigned char>(c));
    put_octets(m, 8, 8, m.size());
    return m;
}

// A message of ni x nj points from ecCodes' sample, its values to be
// replaced.
Bytes base_message(long ni, long nj) {
    LatLonMessage m;
    m.ni = ni;
    m.nj = nj;
    m.step = 0.5;
    m.value = [](double lat, double lon) { return lat + lon; };
    return make_latlon_message(m);
}

// A group of n values, from `first` on, each the one before plus `step`,
// wrapping below 2^width.
HandGroup ramp(uint32_t ref, uint32_t width, std::size_t n, uint32_t first, uint32_t step) {
    HandGroup g{ref, width, {}};
    const uint32_t top = width == 0 ? 1 : 1u << width;
    for (std::size_t k = 0; k < n; ++k)
        g.values.push_back(width == 0 ? 0 : (first + static_cast<uint32_t>(k) * step) % top);
    return g;
}

} // namespace

TEST(GribUnpack, EveryComplexPackedFieldOfTheSharedFilesDecodesAsEcCodesDecodesIt) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    long taken = 0, complex = 0;
    for (const auto& entry : fs::recursive_directory_iterator(shared_data("grib2"))) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || ext == ".md" || ext == ".xz" || ext == ".csv" ||
            ext == ".degrib2")
            continue;
        std::FILE* f = std::fopen(entry.path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        GribFileReader reader(f);
        Bytes message;
        std::string why;
        for (long number = 1; reader.next(message, why) == GribFileReader::Result::Message;
             ++number) {
            const MessageFields split = split_fields(message);
            for (const Bytes& field : split.fields) {
                const auto [packing, points] = packing_of(field);
                const bool ours =
                    packing == "grid_complex" || packing == "grid_complex_spatial_differencing";
                SCOPED_TRACE(entry.path().string() + " message " + std::to_string(number) + " (" +
                             packing + ")");
                // Other packings are only offered (ecCodes' decoding of the
                // large ones takes long).
                static UnpackWork work;
                const Compared c =
                    ours ? compare(field) : Compared{unpack_complex(field, points, work), -1, 0};
                EXPECT_EQ(c.taken, ours);
                EXPECT_EQ(c.differs, -1);
                complex += ours;
                taken += c.taken;
            }
        }
        std::fclose(f);
    }
    // NCEP's runs, NDFD with its missing values, constant fields (no bits).
    EXPECT_GT(complex, 300);
    EXPECT_EQ(taken, complex);
}

TEST(GribUnpack, FieldsEcCodesPacksDecodeBitForBit) {
    struct Case {
        const char* what;
        std::string packing;
        long ni, nj;
        std::optional<long> decimals, bits;
        bool holes;
    };
    const Case cases[] = {
        {"second order, D 1", "grid_complex_spatial_differencing", 48, 37, 1, {}, false},
        {"second order, D 3", "grid_complex_spatial_differencing", 61, 23, 3, {}, false},
        {"second order, D -2", "grid_complex_spatial_differencing", 33, 17, -2, {}, false},
        {"second order, D 0", "grid_complex_spatial_differencing", 29, 31, 0, {}, false},
        {"second order, E < 0", "grid_complex_spatial_differencing", 40, 30, {}, 12, false},
        {"second order, E > 0", "grid_complex_spatial_differencing", 21, 19, {}, 5, false},
        {"second order with a bitmap", "grid_complex_spatial_differencing", 45, 27, 2, {}, true},
        {"no differencing, D 2", "grid_complex", 47, 29, 2, {}, false},
        {"no differencing, 9 bits", "grid_complex", 17, 13, {}, 9, false},
        {"no differencing with a bitmap", "grid_complex", 45, 27, {}, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LatLonMessage m;
        m.ni = c.ni;
        m.nj = c.nj;
        m.step = 0.5;
        m.packing = c.packing;
        m.decimal_scale = c.decimals;
        m.bits = c.bits;
        const double size = c.bits && *c.bits == 5 ? 4.0E5 : 1.0;
        m.value = [&](double lat, double lon) {
            if (c.holes && lat > 80 && lon < 6) return kUndefined;
            return size * (280 + 12 * std::sin(lat * 0.3) * std::cos(lon * 0.21) - 0.07 * lat);
        };
        const Bytes bytes = make_latlon_message(m);
        ASSERT_FALSE(bytes.empty());
        const Compared r = compare(bytes);
        EXPECT_TRUE(r.taken);
        EXPECT_EQ(r.differs, -1);
        EXPECT_EQ(r.missing > 0, c.holes);
    }
    // A run's distinct fields as the timing makes them.
    const std::vector<Bytes> fields = written_messages(
        "grib_unpack_", [](const std::string& f) { return write_distinct_fields(f, 12, 53, 41); });
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const Compared r = compare(fields[k]);
        EXPECT_TRUE(r.taken);
        EXPECT_EQ(r.differs, -1) << "field " << k;
    }
    EXPECT_EQ(fields.size(), 12u);
}

TEST(GribUnpack, HandPackedGroupsWithMissingValuesDecodeBitForBit) {
    const Bytes base = base_message(11, 7); // 77 points
    // 77 values in groups: of no bits, of a few bits, of one bit.
    const auto groups = [](bool missing) {
        std::vector<HandGroup> g;
        g.push_back(ramp(3, 4, 20, 1, 3));
        g.push_back(ramp(missing ? 255 : 17, 0, 9, 0, 0)); // no bits: missing where all ones
        g.push_back(ramp(5, 7, 25, 100, 37));
        g.push_back(ramp(missing ? 254 : 9, 0, 6, 0, 0)); // the secondary missing value
        g.push_back(ramp(0, 1, 8, 0, 1));
        g.push_back(ramp(40, 3, 9, 2, 5));
        return g;
    };
    struct Case {
        const char* what;
        int tmpl;
        uint32_t order, mgmt;
        int E, D;
        int32_t minimum;
    };
    const Case cases[] = {
        {"second order", 3, 2, 0, 0, 1, -40},
        {"first order", 3, 1, 0, -3, 0, 7},
        {"no differencing", 2, 0, 0, 2, -1, 0},
        {"second order, primary missing values", 3, 2, 1, 0, 2, -3},
        {"first order, primary missing values", 3, 1, 1, -1, 1, 0},
        {"second order, both missing values", 3, 2, 2, 0, 3, -12},
        {"no differencing, both missing values", 2, 0, 2, 1, 0, 0},
        {"no differencing, primary missing values", 2, 0, 1, 0, -2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HandPacking p;
        p.tmpl = c.tmpl;
        p.order = c.order;
        p.mgmt = c.mgmt;
        p.R = -12.625f;
        p.E = c.E;
        p.D = c.D;
        p.v1 = 310;
        p.v2 = 295;
        p.minimum = c.minimum;
        p.groups = groups(c.mgmt != 0);
        if (c.mgmt != 0) {
            // Missing values inside groups of some bits: all ones, and one
            // below for the secondary.
            p.groups[2].values[3] = 127;
            p.groups[2].values[11] = 126;
            p.groups[5].values[8] = 7;
        }
        const Bytes m = hand_packed(base, p);
        const Compared r = compare(m);
        EXPECT_TRUE(r.taken);
        EXPECT_EQ(r.differs, -1);
        EXPECT_EQ(r.missing > 0, c.mgmt != 0);
    }
}

TEST(GribUnpack, DamagedSectionsAreLeftToEcCodes) {
    const Bytes base = base_message(11, 7);
    HandPacking p;
    p.groups = {ramp(3, 4, 30, 1, 3), ramp(7, 6, 47, 5, 11)};
    const Bytes good = hand_packed(base, p);
    UnpackWork work;
    ASSERT_TRUE(unpack_complex(good, 77, work));
    const std::size_t s5 = section_at(good, 5), s7 = section_at(good, 7);
    const std::function<void(Bytes&)> damages[] = {
        // Cut short: the message ends inside its data.
        [](Bytes& m) { m.resize(m.size() - 30); },
        // Section 7 says it is longer than the message.
        [&](Bytes& m) { put_octets(m, s7, 4, octets_at(m, s7, 4) + 40); },
        // The data section shorter than its groups' bits.
        [&](Bytes& m) {
            put_octets(m, s7, 4, octets_at(m, s7, 4) - 20);
            m.erase(m.end() - 24, m.end() - 4);
            put_octets(m, 8, 8, m.size());
        },
        // The last group said to be longer than the values left.
        [&](Bytes& m) { put_octets(m, s5 + 42, 4, 900); },
        // More groups than values.
        [&](Bytes& m) { put_octets(m, s5 + 31, 4, 4000000000u); },
        // A group width beyond 32 bits.
        [&](Bytes& m) { m[s5 + 35] = 40; },
        // More values than points.
        [&](Bytes& m) { put_octets(m, s5 + 5, 4, 78); },
        // An order of differencing there is not.
        [&](Bytes& m) { m[s5 + 47] = 3; },
        // A section's length of 0.
        [&](Bytes& m) { put_octets(m, s5, 4, 0); },
        // A bitmap said to be of an earlier field.
        [&](Bytes& m) { m[section_at(m, 6) + 5] = 254; },
    };
    for (std::size_t k = 0; k < std::size(damages); ++k) {
        SCOPED_TRACE("damage " + std::to_string(k));
        Bytes m = good;
        damages[k](m);
        EXPECT_FALSE(unpack_complex(m, 77, work));
    }
    // A bitmap of its own on a grid said to have 4,294,967,295 points: its
    // six octets are found short before a flag is sized for each point.
    Bytes m = good;
    put_octets(m, section_at(m, 3) + 6, 4, 0xFFFFFFFFu);
    m[section_at(m, 6) + 5] = 0;
    UnpackWork fresh;
    EXPECT_FALSE(unpack_complex(m, 0xFFFFFFFFu, fresh));
    EXPECT_LT(fresh.missing.capacity(), 1000u);
}

} // namespace grib_unpack_test
