// The decoded fields between the decoding child and the writer: a packing
// made in place in its record is the packing the writer would make, the
// part of the record that the data file stores is byte for byte what the
// writer stores, the spool copies bytes into a file at their place, and
// the batches the children fill are moved whole into place only where
// they hold just the records asked for.
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

#include "grib_test_support.h"
#include "gribvalues.h"
#include "isolate.h"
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

TEST_F(SpoolRecords, BatchesAreMovedWholeOnlyAsTheyHoldTheRecords) {
    constexpr std::size_t kRecord = 4000;
    const auto record = [](int seed) {
        std::vector<std::byte> r(kRecord);
        for (std::size_t k = 0; k < r.size(); ++k)
            r[k] = static_cast<std::byte>((k * 7 + static_cast<std::size_t>(seed) * 31) % 251);
        return r;
    };
    // The bytes of a file of those records, one after another.
    const auto file_of = [&](std::initializer_list<int> seeds) {
        std::vector<unsigned char> bytes;
        for (const int seed : seeds)
            for (const std::byte b : record(seed))
                bytes.push_back(static_cast<unsigned char>(b));
        return bytes;
    };
    const fs::path data = folder_.path() / "data";
    fs::create_directories(data);
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(data))
            names.push_back(fs::relative(e.path(), data).string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // The places a child appended at, in the order it appended.
    const auto in_child = [](const std::function<void(std::vector<int64_t>&)>& work) {
        const ChildOutcome c = run_in_child(
            [&](int out) {
                std::vector<int64_t> places;
                work(places);
                return write_all(out, places.data(), places.size() * sizeof(int64_t)) ? 0 : 1;
            },
            30);
        std::vector<int64_t> places(c.output.size() / sizeof(int64_t));
        std::memcpy(places.data(), c.output.data(), places.size() * sizeof(int64_t));
        return std::pair(c.finished, places);
    };
    {
        Spool spool;
        ASSERT_TRUE(spool.open(data));
        // Batch "a" gets records 0 and 2, batch "b" record 1, between them
        // the memory file record 3.
        const auto [done, at] = in_child([&](std::vector<int64_t>& places) {
            places.push_back(spool.append_to_batch("a", record(0)));
            places.push_back(spool.append_to_batch("b", record(1)));
            places.push_back(spool.append_to_batch("a", record(2)));
            places.push_back(spool.append(record(3)));
        });
        ASSERT_TRUE(done);
        ASSERT_EQ(at.size(), 4u);
        for (std::size_t k = 0; k < at.size(); ++k) {
            ASSERT_GE(at[k], 0) << k;
            std::vector<std::byte> back(kRecord);
            ASSERT_TRUE(spool.read(at[k], back)) << k;
            EXPECT_EQ(back, record(static_cast<int>(k))) << k;
        }

        const fs::path to = data / "taken";
        const struct {
            const char* what;
            std::vector<int64_t> places;
            std::size_t bytes;
        } refused[] = {
            {"not from the batch's start", {at[2]}, kRecord},
            {"out of order", {at[2], at[0]}, kRecord},
            {"not the whole batch", {at[0]}, kRecord},
            {"two batches", {at[0], at[1]}, kRecord},
            {"records of another length", {at[1]}, kRecord / 2},
            {"no batch's", {at[3]}, kRecord},
        };
        for (const auto& c : refused) {
            EXPECT_FALSE(spool.take(c.places, c.bytes, to)) << c.what;
            EXPECT_FALSE(fs::exists(to)) << c.what;
        }
        ASSERT_TRUE(spool.take(std::vector<int64_t>{at[0], at[2]}, kRecord, to));
        EXPECT_EQ(read_bytes(to), file_of({0, 2}));
        std::vector<std::byte> back(kRecord);
        EXPECT_FALSE(spool.read(at[0], back)) << "a batch taken holds nothing";
        EXPECT_FALSE(spool.take(std::vector<int64_t>{at[0], at[2]}, kRecord, to));

        // A later child's "a" is a batch of its own; one that dies leaves
        // none once its appends are cut.
        const Spool::Mark before = spool.mark();
        const auto [killed, none] = in_child([&](std::vector<int64_t>&) {
            spool.append_to_batch("a", record(4));
            raise(SIGKILL);
        });
        EXPECT_FALSE(killed);
        EXPECT_TRUE(none.empty());
        spool.cut(before);
        const auto [later, again] = in_child([&](std::vector<int64_t>& places) {
            places.push_back(spool.append_to_batch("a", record(5)));
        });
        ASSERT_TRUE(later);
        ASSERT_EQ(again.size(), 1u);
        const std::vector<std::string> with_batches = entries();
        ASSERT_TRUE(spool.take(again, kRecord, data / "later"));
        EXPECT_EQ(read_bytes(data / "later"), file_of({5}));
        EXPECT_EQ(with_batches.size(), 4u)
            << "the file taken, the folder of batches, \"b\" and the later child's \"a\"";
    }
    EXPECT_EQ(entries(), (std::vector<std::string>{"later", "taken"}))
        << "the batches left are gone with their spool";
}
