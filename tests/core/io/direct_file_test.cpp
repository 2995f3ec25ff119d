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

} // namespace
