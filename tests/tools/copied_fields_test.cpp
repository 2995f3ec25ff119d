// Fields whose makers copy their bytes into the data file (a version-2
// packing made already, a version-3 field's reals) give the file that the
// writer gives when it writes them itself: the zeros after a packing that
// ends inside its records included, at the end of the file too.
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>
#include <vector>

#include "core/nav/kgds_words.h"
#include "pgdwriter/pak181.h"
#include "pgdwriter/writer.h"
#include "pgdwriter/writer_v3.h"
#include "support/fixtures.h"
#include "support/grids.h"

namespace fs = std::filesystem;
using namespace nimbo;
using namespace nimbo::pgdwriter;

namespace {

std::vector<unsigned char> bytes_of(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool put_at(int fd, int64_t at, const void* data, std::size_t n) {
    return ::pwrite(fd, data, n, at) == static_cast<ssize_t>(n);
}

// A grid of an odd number of points (its packing ends in half a word) and
// fields at two hours: the last grid of the file is a copied one.
FileSpec spec_of(int32_t nx, int32_t ny) {
    FileSpec s;
    s.kgds = nimbo::testing::latlon_test_grid();
    s.kgds[kgds::kNx] = nx;
    s.kgds[kgds::kNy] = ny;
    for (int n = 0; n < 5; ++n) {
        Field f;
        f.param = n % 2 ? "TEMP" : "HGHT";
        f.level = n < 3 ? " 500" : " 850";
        f.hour = static_cast<int16_t>(n < 2 ? 0 : 6);
        f.values.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
        for (std::size_t k = 0; k < f.values.size(); ++k)
            f.values[k] = 250.0f + 0.37f * static_cast<float>((k * (n + 3)) % 97);
        s.fields.push_back(std::move(f));
    }
    return s;
}

} // namespace

class CopiedFields : public nimbo::testing::NimboTest {};

TEST_F(CopiedFields, CopiedPackingsGiveTheFileWrittenFromTheValues) {
    for (const auto& [nx, ny] : {std::pair{9, 7}, std::pair{40, 30}}) {
        SCOPED_TRACE(std::to_string(nx) + " x " + std::to_string(ny));
        const FileSpec plain = spec_of(nx, ny);
        FileSpec copied = plain;
        for (Field& f : copied.fields) {
            const Pak181Grid g = pak181_encode(f.values, nx, ny);
            f.copy_packing = [g](int fd, int64_t at, Pak181Grid& head, std::string&) {
                std::vector<unsigned char> stored(12 + 2 * g.words.size());
                pak181_store(g, stored);
                head = g;
                head.words.clear();
                return put_at(fd, at, stored.data(), stored.size());
            };
            f.values.clear(); // the writer must not need them
        }
        const fs::path a = folder_.path() / "PLAIN.GRB", b = folder_.path() / "COPIED.GRB";
        const WriteResult wa = write_pgd2(a, plain), wb = write_pgd2(b, copied);
        ASSERT_TRUE(wa.ok) << wa.error;
        ASSERT_TRUE(wb.ok) << wb.error;
        EXPECT_EQ(wa.max_error, wb.max_error);
        EXPECT_EQ(wa.max_step, wb.max_step);
        EXPECT_EQ(bytes_of(a), bytes_of(b));
    }
}

TEST_F(CopiedFields, CopiedRealsGiveTheFieldFilesWrittenFromTheValues) {
    const FileSpec plain = [] {
        FileSpec s = spec_of(9, 7);
        s.kgds[kgds::kSubKind] = 3;
        return s;
    }();
    FileSpec copied = plain;
    for (Field& f : copied.fields) {
        f.copy_reals = [v = f.values](int fd, int64_t at, std::string&) {
            return put_at(fd, at, v.data(), v.size() * sizeof(float));
        };
        f.values.clear();
    }
    const fs::path a = folder_.path() / "A", b = folder_.path() / "B";
    fs::create_directories(a);
    fs::create_directories(b);
    const WriteResultV3 wa = write_pgd3(a, "RUN.ONE", plain), wb = write_pgd3(b, "RUN.ONE", copied);
    ASSERT_TRUE(wa.ok) << wa.error;
    ASSERT_TRUE(wb.ok) << wb.error;
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(a)) {
        if (!e.is_regular_file()) continue;
        ++files;
        SCOPED_TRACE(e.path().string());
        EXPECT_EQ(bytes_of(e.path()), bytes_of(b / fs::relative(e.path(), a)));
    }
    EXPECT_EQ(files, 4u); // the header, the inventory and two field files

    // A copy that fails is the writer's failure, naming the file, with the
    // copier's reason.
    copied.fields[3].copy_reals = [](int, int64_t, std::string& error) {
        error = "the values are gone";
        return false;
    };
    const WriteResultV3 failed = write_pgd3(b, "RUN.TWO", copied);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error,
              "cannot write " + (wb.run_dir / ".TWO.F6.part").string() + ": the values are gone");
    EXPECT_FALSE(fs::exists(b / "RUN.TWO"));
}
