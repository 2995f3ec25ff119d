// Field evaluation against a data file written by the test-data writer and
// opened as the program opens it.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/grid/gridstack.h"
#include "fields/grdget.h"
#include "gridfile/opener.h"
#include "gridfile/records.h"
#include "pgdwriter/writer.h"
#include "support/datafiles.h"
#include "support/fixtures.h"
#include "support/grids.h"

using namespace nimbo;
using nimbo::pgdwriter::FileSpec;
using nimbo::pgdwriter::Point;

namespace {

float temp_k(const Point& p) {
    return 250.0f + 0.5f * p.lat;
}
float psfc_pa(const Point& p) {
    return 98000.0f + 50.0f * p.lat;
}
float pmsl_pa(const Point& p) {
    return 101000.0f + 20.0f * p.lat;
}
// Zero in the south of the grid, up to 13.5 mm in the north.
float precip_mm(const Point& p) {
    return std::max(0.0f, p.lat - 45.5f);
}

// TEMP in kelvin, PRES at the surface and the mean sea level in Pa, TPCP
// only under the old short name TPC6 (the file's names have four
// characters), LFTX at the surface; no PMSL and no LIFT.
class GrdgetFileTest : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        FileSpec s;
        s.kgds = nimbo::testing::latlon_test_grid();
        using pgdwriter::formula_field;
        s.fields = {
            formula_field("TEMP", " 500", 0, temp_k), formula_field("PRES", " SFC", 0, psfc_pa),
            formula_field("PRES", " MSL", 0, pmsl_pa), formula_field("TPC6", " SFC", 0, precip_mm),
            formula_field("LFTX", " SFC", 0, [](const Point&) { return -3.0f; })};
        const auto f = nimbo::testing::write_and_open(folder_.path(), "FIXT.PGD", s);
        ASSERT_TRUE(f.written.ok) << f.written.error;
        tol_ = f.written.max_step / 2 + 1e-3f;
        ASSERT_EQ(f.status, 0) << OPNSTA.message.trimmed();
        ASSERT_EQ(f.nx * f.ny, 600);
        nx_ = f.nx;
        ny_ = f.ny;
        points_ = pgdwriter::window_points(s);
        GRDSTK.allocate(f.nx, f.ny);
    }
    void TearDown() override { GRDSTK.release(); }

    // GRDGET at the level into slot 1.
    std::vector<float> fetch(const char* name, const char* level, FieldStatus& status) {
        SPCBLK.LVL = C4(level);
        C10 n(name);
        int32_t nx = nx_, ny = ny_;
        status = kNoFailure;
        GRDGET(n, GRDSTK.slot(1), nx, ny, status);
        EXPECT_EQ(SPCBLK.LVL, C4(level));
        return std::vector<float>(GRDSTK.slot(1), GRDSTK.slot(1) + 600);
    }
    int32_t nx_ = 0, ny_ = 0;
    float tol_ = 0;
    std::vector<Point> points_;
};

} // namespace

TEST_F(GrdgetFileTest, UnitsAndAlternatesOnAStoredFile) {
    FieldStatus status = FieldStatus::from_number(-1);
    const std::size_t probes[] = {0, 31, 299, 599};

    auto v = fetch("TEMP", " 500", status);
    ASSERT_EQ(status, kNoFailure);
    for (const std::size_t k : probes)
        EXPECT_NEAR(v[k], temp_k(points_[k]) - 273.16f, tol_) << k;
    v = fetch("TMPK", " 500", status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_NEAR(v[31], temp_k(points_[31]), tol_);

    v = fetch("PRES", " SFC", status);
    ASSERT_EQ(status, kNoFailure);
    for (const std::size_t k : probes)
        EXPECT_NEAR(v[k], psfc_pa(points_[k]) / 100.0f, tol_ / 100.0f + 1e-3f) << k;

    // TPCI at 850: TPC6 at the surface in inches, no rain -1E-6.
    v = fetch("TPCI", " 850", status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_EQ(MSCBLK.precip_alternate, 1);
    EXPECT_EQ(v[0], -1.0E-6f);
    EXPECT_NEAR(v[599], precip_mm(points_[599]) * 0.03937f, tol_ * 0.03937f + 1e-4f);

    v = fetch("PMSL", " SFC", status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_NEAR(v[299], pmsl_pa(points_[299]) / 100.0f, tol_ / 100.0f + 1e-3f);

    v = fetch("LIFT", " 500", status);
    ASSERT_EQ(status, kNoFailure);
    EXPECT_NEAR(v[31], -3.0f, tol_);
}
