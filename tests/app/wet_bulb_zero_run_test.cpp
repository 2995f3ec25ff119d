// The wet-bulb-zero height asked for by name in an unattended run: a
// saturated file whose 0 C level lies at 2000 m over ground at 500 m.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/atmosphere.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;

namespace {

class WetBulbZeroRunTest : public nimbo::testing::ProgramRunTest {};

TEST_F(WetBulbZeroRunTest, HeightAboveTheGroundDumped) {
    pgdwriter::FileSpec spec;
    spec.kgds = atm::grid();
    const auto put = [&](const char* param, const char* level, float v) {
        for (int16_t hour : {int16_t{0}, int16_t{12}}) {
            pgdwriter::Field f = atm::field(param, level, std::vector<float>(atm::kPoints, v));
            f.hour = hour;
            spec.fields.push_back(f);
        }
    };
    put("PRES", " SFC", 97000.0f);
    put("HGHT", " SFC", 500.0f);
    put("TEMP", " SFC", 281.16f);
    put("DWPT", " SFC", 281.16f);
    // T = Td = 10 - 5 z/1000 C; 1000 hPa lies below the ground.
    const std::pair<const char*, float> levels[] = {{"1000", 100},  {" 925", 800},  {" 850", 1500},
                                                    {" 700", 3000}, {" 500", 5500}, {" 300", 9000}};
    for (const auto& [level, z] : levels) {
        const float t = 10.0f - 5.0f * z / 1000.0f + 273.16f;
        put("HGHT", level, z);
        put("TEMP", level, t);
        put("DWPT", level, t);
    }
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "WBZ.PGD", spec).ok);

    const auto r = run({"WBZ.PGD", "HWBZ DUMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const auto hwbz = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(hwbz.size(), static_cast<std::size_t>(atm::kPoints));
    for (double v : hwbz)
        EXPECT_NEAR(v, 1500, 8);
}

} // namespace
