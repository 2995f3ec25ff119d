// Two data files opened together unattended, a line on the second, then
// lines with the file words: each reads and draws its file on its own
// grid, as the file opened alone does, whatever the other file's grid.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <string>

#include "core/nav/kgds_words.h"
#include "support/paired_grids.h"
#include "support/pictures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;

namespace nimbo {
namespace {

class PairedFilesRun : public testing::ProgramRunTest,
                       public ::testing::WithParamInterface<testing::PairCase> {
  protected:
    // The grids a run of `files` and the macro `lines` dumped; its picture
    // is kept as PRTFIL\<picture>.PNG.
    std::vector<testing::DumpedGrid> dumps(const std::vector<std::string>& files,
                                           const std::string& lines) {
        folder_.write("MACROS\\PAIR.CMD", "EMAC\r\n" + lines);
        std::vector<std::string> args = files;
        args.emplace_back("PAIR.");
        const auto r = run(args);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        return testing::dumped_grids(folder_.path() / "GRIDS.OUT");
    }
    QImage picture(const std::string& name) const {
        return QImage(QString::fromStdString((folder_.path() / "PRTFIL" / name).string()));
    }
};

TEST_P(PairedFilesRun, EachFileWordReadsAndDrawsItsFileAsAlone) {
    const auto& [p, swapped] = GetParam();
    const Kgds& one = swapped ? p.second : p.first;
    const Kgds& two = swapped ? p.first : p.second;
    ASSERT_TRUE(testing::write_paired_files(folder_.path(), one, two));
    const auto first = dumps({"ONE.PGD"}, "TEMP 850 F012\r\nSAVS ALONE\r\nDUMP TEMP 850 F012\r\n");
    const auto second = dumps({"TWO.PGD"}, "DUMP HGHT 500\r\n");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(first[0].nx, one[kgds::kNx]);
    ASSERT_EQ(second[0].nx, two[kgds::kNx]);

    const auto both = dumps({"ONE.PGD", "TWO.PGD"}, "HGHT 500\r\nFI01 TEMP 850 F012\r\nSAVS "
                                                    "PAIRED\r\nFI01 DUMP TEMP 850 F012\r\nFI02 "
                                                    "DUMP HGHT 500\r\n");
    ASSERT_EQ(both.size(), 2u);
    for (int k : {0, 1}) {
        const testing::DumpedGrid& alone = (k == 0 ? first : second)[0];
        EXPECT_EQ(both[k].nx, alone.nx) << k;
        EXPECT_EQ(both[k].ny, alone.ny) << k;
        EXPECT_EQ(both[k].values, alone.values) << k;
    }
    const QImage a = picture("ALONE.PNG"), b = picture("PAIRED.PNG");
    ASSERT_FALSE(a.isNull());
    EXPECT_EQ(testing::pixels_apart(a, b), 0);
}

INSTANTIATE_TEST_SUITE_P(EveryProjection, PairedFilesRun, testing::pair_cases(false),
                         testing::pair_case_name);

} // namespace
} // namespace nimbo
