// The decoded fields between the decoding child and the writer: a packing
// made in place in its record is the packing the writer would make, the
// part of the record that the data file stores is byte for byte what the
// writer stores, and the spool copies bytes into a file at their place.
#include <cmath>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

#include "grib_test_support.h"
#include "gribvalues.h"
#include "pgdwriter/pak181.h"
#include "spool.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::converters;
using namespace nimbo::converters::testing;

class SpoolRecords : public nimbo::testing::NimboTest {};

TEST_F(SpoolRecords, APackingMadeInPlaceIsStoredAsTheWriterStoresIt) {
    const auto grid = [](int32_t nx, int32_t ny, auto f) {
        std::vector<float> v(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        for (int32_t j = 0; j < ny; ++j)
            for (int32_t i = 0; i < nx; ++i)
                v[static_cast<std::size_t>(j) * nx + i] = f(i, j);
        return v;
    };
    const struct {
        const char* what;
        int32_t nx, ny;
        std::vector<float> values;
        float precision;
    } cases[] = {
        {"odd points (a half word)", 7, 5,
         grid(7, 5, [](int i, int j) { return 280.0f + std::sin(0.7f * i) * 4.0f + j; }), 0},
        {"even points", 40, 33,
         grid(40, 33, [](int i, int j) { return 0.01f * static_cast<float>(i * j); }), 0},
        {"steps of the source", 41, 9,
         grid(41, 9, [](int i, int j) { return 0.5f * static_cast<float>((i * 7 + j * 3) % 40); }),
         0.5f},
        {"constant", 3, 3, std::vector<float>(9, 12.5f), 0},
        {"one difference", 5, 2, grid(5, 2, [](int i, int j) { return 2.0f * (i + 5 * j); }), 0},
    };
    std::vector<std::byte> record;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t points = c.values.size();
        const pgdwriter::Pak181Differences d = pgdwriter::pak181_differences(c.values, c.nx, c.ny);
        pack_record(c.values, c.nx, c.ny, c.precision, d, record);
        const pgdwriter::Pak181Grid g =
            pgdwriter::pak181_encode(c.values, c.nx, c.ny, c.precision, &d);

        // Made in place or from the writer's packing: the same record.
        std::vector<std::byte> from_grid;
        packed_record(g, from_grid);
        ASSERT_EQ(record.size(), packed_record_size(points));
        EXPECT_EQ(record, from_grid);

        // Read back: the same packing, head and words.
        pgdwriter::Pak181Grid back;
        ASSERT_TRUE(unpack_record(record, points, back));
        EXPECT_EQ(back.V0, g.V0);
        EXPECT_EQ(back.A, g.A);
        EXPECT_EQ(back.B, g.B);
        EXPECT_EQ(back.max_error, g.max_error);
        EXPECT_EQ(back.words, g.words);

        // The stored part is what the writer puts into the file's records,
        // which are zeros after it.
        std::vector<unsigned char> stored(packed_stored(points).bytes + 64, 0xAB);
        pgdwriter::pak181_store(g, stored);
        const PackedStored part = packed_stored(points);
        ASSERT_LE(part.at + part.bytes, record.size());
        EXPECT_EQ(0, std::memcmp(record.data() + part.at, stored.data(), part.bytes));
        for (std::size_t k = part.bytes; k < stored.size(); ++k)
            ASSERT_EQ(stored[k], 0);
        EXPECT_FALSE(unpack_record(std::span(record).first(record.size() - 2), points, back));
    }
}

TEST_F(SpoolRecords, BytesAreCopiedIntoAFileAtTheirPlace) {
    Spool spool;
    ASSERT_TRUE(spool.open(folder_.path()));
    std::vector<std::byte> first(5000), second(70001);
    for (std::size_t k = 0; k < first.size(); ++k)
        first[k] = static_cast<std::byte>(k % 251);
    for (std::size_t k = 0; k < second.size(); ++k)
        second[k] = static_cast<std::byte>(k % 13 + 1);
    const int64_t a = spool.append(first), b = spool.append(second);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);

    const fs::path file = folder_.path() / "copied";
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    // The second piece first and further on: the bytes before it stay zeros.
    EXPECT_TRUE(spool.copy_to(b + 1, second.size() - 1, fd, 9000));
    EXPECT_TRUE(spool.copy_to(a, first.size(), fd, 100));
    ::close(fd);
    // Bytes the spool does not hold are no copy.
    const int other =
        ::open((folder_.path() / "short").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(other, 0);
    EXPECT_FALSE(spool.copy_to(b, second.size() + 10, other, 0));
    ::close(other);

    const std::vector<unsigned char> got = read_bytes(file);
    ASSERT_GE(got.size(), 9000 + second.size() - 1);
    for (std::size_t k = 0; k < 100; ++k)
        ASSERT_EQ(got[k], 0) << k;
    for (std::size_t k = 0; k < first.size(); ++k)
        ASSERT_EQ(got[100 + k], static_cast<unsigned char>(first[k])) << k;
    for (std::size_t k = 100 + first.size(); k < 9000; ++k)
        ASSERT_EQ(got[k], 0) << k;
    for (std::size_t k = 1; k < second.size(); ++k)
        ASSERT_EQ(got[9000 + k - 1], static_cast<unsigned char>(second[k])) << k;
}
