// Moisture and potential-temperature fields asked for by name in an
// unattended run, dumped to GRIDS.OUT and compared with their formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "kit/paths.h"
#include "sounding/library/humidity.h"
#include "support/atmosphere.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace fs = std::filesystem;
using namespace nimbo;
namespace atm = nimbo::testing::atmosphere;

namespace {

class ThermoFieldsRunTest : public nimbo::testing::ProgramRunTest {};

// At 500 hPa (the initial request, hour 12) with a stored dew point,
// saturated at the first point.
TEST_F(ThermoFieldsRunTest, FieldsByNameMatchTheirFormulas) {
    std::vector<float> td = atm::values("DWPT", " 500");
    td[0] = atm::temp(500, 0);
    // The opener looks for the analysis hour.
    const atm::Contents contents = atm::without(atm::standard_contents(), {{"SPFH", " 500"}});
    pgdwriter::FileSpec spec = atm::spec(contents, 0);
    for (const auto& f : atm::spec(contents, 12, {atm::field("DWPT", " 500", td)}).fields)
        spec.fields.push_back(f);
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "ATMO.PGD", spec).ok);

    // Three overlay groups to a line (an automatic line holds 44 characters);
    // the groups run last first, each dumping its field.
    const std::vector<std::vector<std::string>> lines = {
        {"RELH", "DWPT", "THTA"}, {"THTV", "DENS", "CNPR"}, {"SDEF", "WBTC"}};
    std::map<std::string, std::vector<double>> dumped;
    for (const auto& names : lines) {
        std::string line;
        for (const std::string& n : names)
            line += (line.empty() ? "" : " & ") + n + " DUMP";
        const auto r = run({"ATMO.PGD", line});
        ASSERT_EQ(r.exit_status, 0) << line << ": " << r.err;
        for (std::size_t k = 0; k < names.size(); ++k) {
            const int index = static_cast<int>(names.size() - 1 - k);
            dumped[names[k]] = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT", index);
            ASSERT_EQ(dumped[names[k]].size(), static_cast<std::size_t>(atm::kPoints)) << names[k];
        }
    }
    auto grid_of = [&](const char* name) { return dumped[name]; };
    const auto relh = grid_of("RELH"), dwpt = grid_of("DWPT"), thta = grid_of("THTA"),
               thtv = grid_of("THTV"), dens = grid_of("DENS"), cnpr = grid_of("CNPR"),
               sdef = grid_of("SDEF"), wbtc = grid_of("WBTC");
    const double P = 500, kappa = 0.2857143;
    for (int k = 0; k < atm::kPoints; ++k) {
        SCOPED_TRACE(k);
        const double T = atm::temp(500, k), Td = td[static_cast<std::size_t>(k)];
        const double e = atm::vapour(Td), es = atm::vapour(T);
        const double q = 0.622 * e / (P - 0.378 * e);
        const double tv = T * (1 + 0.61 * q);
        EXPECT_NEAR(relh[k], std::min(100.0, 100 * e / es), 0.05);
        EXPECT_NEAR(dwpt[k], Td - 273.16, 0.01);
        EXPECT_NEAR(thta[k], T * std::pow(1000 / P, kappa), 0.01);
        // The virtual temperature reads a dew point below freezing over ice.
        const double w = AMIXR(static_cast<float>(Td), 500) / 1000.0;
        EXPECT_NEAR(thtv[k], thta[k] * (1 + 0.61 * w / (1 + w)), 0.05);
        EXPECT_NEAR(dens[k] / (100 * P / (287.05 * tv)), 1.0, 1E-3);
        const double tl = 1 / (1 / (Td - 56) + std::log(T / Td) / 800) + 56;
        EXPECT_NEAR(cnpr[k], P * std::pow(tl / T, 1 / kappa), 1.0);
        EXPECT_NEAR(sdef[k], es - e, 1E-3);
        // The wet bulb is never warmer than the air, and saturated air has
        // its temperature.
        EXPECT_LE(wbtc[k], T - 273.16 + 0.01);
        if (k == 0) {
            EXPECT_NEAR(wbtc[k], T - 273.16, 0.1);
        }
    }
    EXPECT_NEAR(cnpr[0], P, 0.1);
}

// A file without vertical motion (with its map fields): OMEG at 500 hPa is
// the estimate, VVEL its negative.
TEST_F(ThermoFieldsRunTest, VerticalMotionEstimatedWhereNoneIsStored) {
    const atm::Contents contents = atm::standard_contents();
    pgdwriter::FileSpec spec = atm::spec(contents, 0);
    const std::vector<pgdwriter::Field> map = {
        atm::field("DMAP", " SFC", std::vector<float>(atm::kPoints, 100000.0f)),
        atm::field("FFFF", " SFC", std::vector<float>(atm::kPoints, 1.0E-4f))};
    for (const auto& f : atm::spec(contents, 12, map).fields)
        spec.fields.push_back(f);
    ASSERT_TRUE(pgdwriter::write_pgd2(folder_.path() / "DATA" / "ATMO.PGD", spec).ok);
    const auto r = run({"ATMO.PGD", "OMEG DUMP & VVEL DUMP"});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    const auto vvel = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT", 0);
    const auto omeg = nimbo::testing::dumped_grid(folder_.path() / "GRIDS.OUT", 1);
    ASSERT_EQ(omeg.size(), static_cast<std::size_t>(atm::kPoints));
    ASSERT_EQ(vvel.size(), omeg.size());
    for (std::size_t k = 0; k < omeg.size(); ++k) {
        EXPECT_TRUE(std::isfinite(omeg[k]) && std::fabs(omeg[k]) < 1.0E25) << k;
        EXPECT_EQ(vvel[k], -omeg[k]) << k;
    }
}

} // namespace
