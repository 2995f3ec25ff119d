#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <numeric>
#include <vector>

#include "core/io/binio.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

class DirectFileTest : public nimbo::testing::NimboTest {
  protected:
    std::vector<unsigned char> bytes_of(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

// Records written in one piece make the same file as the same bytes written
// a record at a time: the last record padded, a gap before the first
// filled with zeros, an empty piece one record of zeros.
TEST_F(DirectFileTest, RecordsInOnePieceAreTheRecordsOneByOne) {
    constexpr std::size_t kReclen = 8;
    struct Case {
        std::size_t first, bytes;
    };
    for (const Case c : {Case{1, 16}, Case{2, 20}, Case{5, 3}, Case{3, 0}, Case{1, 8}}) {
        std::vector<unsigned char> data(c.bytes);
        std::iota(data.begin(), data.end(), static_cast<unsigned char>(1));
        const auto one = folder_.path() / "one.dat", each = folder_.path() / "each.dat";
        {
            DirectFile a, b;
            ASSERT_TRUE(a.open(one, kReclen, DirectFile::Mode::Create));
            ASSERT_TRUE(b.open(each, kReclen, DirectFile::Mode::Create));
            // A record already there is kept.
            const std::vector<unsigned char> head(kReclen, 0xAB);
            ASSERT_TRUE(a.write(1, head) && b.write(1, head));
            ASSERT_TRUE(a.write_records(c.first + 1, data));
            const std::span<const unsigned char> d(data);
            std::size_t r = 0;
            do {
                ASSERT_TRUE(b.write(c.first + 1 + r, d.subspan(std::min(d.size(), r * kReclen))));
            } while (++r * kReclen < d.size());
        }
        const std::vector<unsigned char> got = bytes_of(one);
        EXPECT_EQ(got, bytes_of(each)) << c.first << " " << c.bytes;
        EXPECT_EQ(got.size() % kReclen, 0u);
    }
}

// An input read unbuffered gives what a buffered one gives: each record,
// records in one piece, false past the end (a piece the file ends within
// too), its records counted as the file grows, and the same once moved.
TEST_F(DirectFileTest, UnbufferedInputsReadAsBufferedOnes) {
    constexpr std::size_t kReclen = 6;
    const auto path = folder_.path() / "in.dat";
    std::vector<unsigned char> data(5 * kReclen);
    std::iota(data.begin(), data.end(), static_cast<unsigned char>(1));
    {
        DirectFile w;
        ASSERT_TRUE(w.open(path, kReclen, DirectFile::Mode::Create));
        ASSERT_TRUE(w.write_records(1, data));
    }
    DirectFile buffered, direct;
    ASSERT_TRUE(buffered.open(path, kReclen, DirectFile::Mode::Read));
    ASSERT_TRUE(direct.open(path, kReclen, DirectFile::Mode::Read, false));
    EXPECT_FALSE(
        DirectFile().open(folder_.path() / "none.dat", kReclen, DirectFile::Mode::Read, false));
    struct Case {
        std::size_t record, bytes;
        bool whole; // a read of records in one piece
    };
    for (const Case c :
         {Case{1, kReclen, false}, Case{5, kReclen, false}, Case{6, kReclen, false},
          Case{0, kReclen, false}, Case{2, 3, false}, Case{2, 9, false}, Case{1, 5 * kReclen, true},
          Case{3, 2 * kReclen + 1, true}, Case{4, 3 * kReclen, true}, Case{6, 1, true}}) {
        std::vector<unsigned char> a(c.bytes, 0xEE), b(c.bytes, 0xEE);
        const bool ra = c.whole ? buffered.read_records(c.record, a) : buffered.read(c.record, a);
        const bool rb = c.whole ? direct.read_records(c.record, b) : direct.read(c.record, b);
        EXPECT_EQ(ra, rb) << c.record << " " << c.bytes;
        if (ra) {
            EXPECT_EQ(a, b) << c.record << " " << c.bytes;
        }
    }
    EXPECT_EQ(direct.records(), 5u);
    {
        DirectFile w;
        ASSERT_TRUE(w.open(path, kReclen, DirectFile::Mode::ReadWrite));
        ASSERT_TRUE(w.write(7, data));
    }
    EXPECT_EQ(direct.records(), 7u);
    DirectFile moved;
    moved = std::move(direct);
    EXPECT_FALSE(direct.is_open());
    std::vector<unsigned char> last(kReclen);
    ASSERT_TRUE(moved.read(7, last));
    EXPECT_EQ(last, std::vector<unsigned char>(data.begin(), data.begin() + kReclen));
    EXPECT_TRUE(moved.close());
    EXPECT_FALSE(moved.is_open());
}

} // namespace
