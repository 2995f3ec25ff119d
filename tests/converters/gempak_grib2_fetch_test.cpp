// A GRIB2 message stored in a GEMPAK grid record, fetched by name like any
// field, against ecCodes' decode of the same message.
#include <gtest/gtest.h>

#include <cmath>
#include <eccodes.h>

#include "command/records.h"
#include "core/grid/missing.h"
#include "fields/grdget.h"
#include "gempak/frontend/frontend_support.h"
#include "gempak/gd_support.h"
#include "gempak/grib2_support.h"

namespace {

using namespace nimbo;

class GempakGrib2Fetch : public nimbo::testing::GempakGridTest {};

// Returns the message's values as ecCodes unpacks them and sets missing to the number ecCodes puts
// at undefined points, so the caller can find those by exact comparison. If no handle can be made,
// the result is empty and missing keeps the caller's value.
std::vector<double> eccodes_values(const grib2make::Bytes& message, double& missing) {
    std::vector<double> v;
    codes_handle* h = codes_handle_new_from_message(nullptr, message.data(), message.size());
    if (!h) return v;
    size_t n = 0;
    codes_get_size(h, "values", &n);
    v.resize(n);
    codes_get_double_array(h, "values", v.data(), &n);
    codes_get_double(h, "missingValue", &missing);
    codes_handle_delete(h);
    return v;
}

TEST_F(GempakGrib2Fetch, MessageInARecordEqualsEcCodes) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    const auto messages = grib2make::split_messages(nimbo::testing::read_file(
        nimbo::testing::shared_data("grib2") / "pygrib" / "dspr.temp.bin"));
    ASSERT_EQ(messages.size(), 4u);
    const grib2make::Bytes framed = grib2make::reframe(messages[0]);
    const auto info = nimbo::testing::framed_info(framed);
    double missing = 0;
    const std::vector<double> want = eccodes_values(messages[0], missing);
    // The loop at the end pairs both grids by one index, so their counts must agree first.
    ASSERT_EQ(want.size(), static_cast<std::size_t>(info.ni) * static_cast<std::size_t>(info.nj));

    // The record's own missing value, which only its record tells apart.
    gempakwriter::Grid g = nimbo::testing::named_grid("080915/1200F012", 850, 1, "TMPK");
    g.kx = info.ni;
    g.ky = info.nj;
    g.data = gempakwriter::pack_grib2(framed, 0, info.ni, info.nj, 0x40, 9.999e20f);
    nimbo::testing::write_gempak({g}, "g2.grd");
    ASSERT_LE(nimbo::testing::open_by_name("g2.grd").status, 0);

    // Level and hour have to match the grid written above: 850 right-justified in four characters,
    // and 12 for its F012.
    SPCBLK.LVL = C4(" 850");
    SPCBLK.IFHR = 12;
    int32_t nx = info.ni, ny = info.nj;
    FieldStatus status;
    SUBWIN = {1, nx, 1, ny, 1};
    std::vector<float> grid(3 * want.size());
    C10 name("TMPK");
    GRDGET(name, grid.data(), nx, ny, status);
    ASSERT_EQ(status, kNoFailure);
    int undefined = 0, bad = 0;
    for (std::size_t k = 0; k < want.size(); ++k) {
        if (want[k] == missing) {
            ++undefined;
            bad += grid[k] != GMISS;
        } else {
            // The relative term leaves room for single precision: at a value of 280 it adds
            // 0.00028 to the widened half step. Negating the <= makes a NaN count as bad, which a
            // plain > would let through.
            bad += !(std::fabs(grid[k] - want[k]) <= info.half_step * 1.000001 + 1e-6 * want[k]);
        }
    }
    // A fixed count proves the missing-value branch was really taken.
    EXPECT_EQ(undefined, 406);
    EXPECT_EQ(bad, 0);
}

} // namespace
