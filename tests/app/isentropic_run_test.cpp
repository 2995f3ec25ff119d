// A field on an isentropic surface asked for in an unattended run: the
// initial request is on I300, the file holds a column whose potential
// temperature is linear in p^kappa.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/paths.h"
#include "support/atmosphere.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;

namespace {

class IsentropicRunTest : public nimbo::testing::ProgramRunTest {};

TEST_F(IsentropicRunTest, PressureOnI300) {
    folder_.write("USER/INITGRID.SPC", "I300 500 300   0   0   0   0   0\r\n"
                                       " 61000 850 700 500 300 250\r\n"
                                       " 1   0\r\n");

    // 250 K at 1000 hPa to 350 K at 100 hPa, linear in p^kappa.
    const double kappa = 0.2857143;
    const double pi1000 = std::pow(1000.0, kappa), pi100 = std::pow(100.0, kappa);
    std::vector<pgdwriter::Field> fields;
    for (int p = 1000; p >= 100; p -= 50) {
        std::string level = std::to_string(p);
        level.insert(0, 4 - level.size(), ' ');
        const double theta = 250 + 100 * (pi1000 - std::pow(p, kappa)) / (pi1000 - pi100);
        const double t = theta * std::pow(p / 1000.0, kappa);
        const auto flat = [](double v) {
            return std::vector<float>(atm::kPoints, static_cast<float>(v));
        };
        fields.push_back(atm::field("TEMP", level, flat(t)));
        fields.push_back(atm::field("HGHT", level, flat(7318 * std::log(1013.25 / p))));
        fields.push_back(atm::field("UGRD", level, flat(10)));
        fields.push_back(atm::field("VGRD", level, flat(-3)));
    }
    ASSERT_TRUE(
        pgdwriter::write_pgd2(folder_.path() / "DATA" / "THETA.PGD", atm::spec({}, 0, fields)).ok);

    const auto r = run({"THETA.PGD", "PRES DUMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const std::vector<double> pres = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT");
    ASSERT_EQ(pres.size(), static_cast<std::size_t>(atm::kPoints));
    for (const double p : pres) // the dump keeps two decimals
        EXPECT_NEAR(p, 380.885, 0.0051);
}

} // namespace
