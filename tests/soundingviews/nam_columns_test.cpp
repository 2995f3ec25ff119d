// The panels' lifted index, bulk Richardson number and Showalter index at
// eight NAM-like columns (tests/support/nam_columns.h), two over high
// ground, against SHARPpy on the same columns; and the grid words of the
// same points, which show what the panels show.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/grid/missing.h"
#include "core/state/request.h"
#include "diagnostics/convective/stability.h"
#include "gridfile/records.h"
#include "kit/recorder.h"
#include "support/nam_columns.h"
#include "support/panel_text.h"
#include "view_fixture.h"

namespace {

using nimbo::testing::SoundingViews;

// SHARPpy's values of the most-unstable parcel (lowest 300 hPa) on the
// columns as the panels hold them (the ground and the levels above it),
// none where SHARPpy has none, as make_nam_reference.py beside this file
// prints them. SHARPpy could not be installed here (no route to its
// package registry): the script writes its sharptab routines out by hand
// (thermo's Wobus lift, virtemp, drylift; params' most_unstable_level,
// parcelx's positive area and 500 hPa lifted index, bulk_rich with its
// pressure-weighted mean winds) and runs them on the same columns. SHARPpy
// has no Showalter index: the script forms it as MetPy's showalter_index
// does, from the 850 hPa parcel (none where 850 hPa lies under the
// ground), and from the panels' own lower standard level (800 hPa where
// the ground lies above 900 hPa; none above 800 hPa).
struct Reference {
    float cape;
    std::optional<float> li, brn, show850, show_panel;
};
const Reference kSharppy[] = {
    {3638.1f, -8.99f, 422.05f, -4.25f, -4.25f},  // from the ground near the coast
    {4089.4f, -10.64f, 196.83f, -6.28f, -6.28f}, // capped
    {2162.8f, -6.61f, 132.91f, -5.48f, -5.48f},  // elevated, from 850 hPa
    {2036.4f, -6.46f, 271.03f, -5.41f, -4.05f},  // high plains, the ground at 855 hPa
    {0.0f, 7.71f, 0.0f, 9.34f, 9.34f},           // winter inversion
    {0.0f, 0.45f, 0.0f, std::nullopt, 6.97f},    // dry, the ground at 820 hPa, from 520 hPa
    {0.0f, std::nullopt, 0.0f, std::nullopt, std::nullopt}, // the ground at 670 hPa, from 370
    {0.0f, std::nullopt, 0.0f, std::nullopt, std::nullopt}, // the ground at 684 hPa, from 384
};

// The value of a panel line: none for "M".
std::optional<float> shown(const std::map<std::string, std::string>& lines,
                           const std::string& label) {
    const auto it = lines.find(label);
    EXPECT_NE(it, lines.end()) << label;
    if (it == lines.end() || it->second == "M") return std::nullopt;
    double v = 0;
    EXPECT_TRUE(nimbo::testing::panel_number(lines, label, v)) << label << ": " << it->second;
    return static_cast<float>(v);
}

void expect_as(std::optional<float> got, std::optional<float> want, float within,
               const std::string& what) {
    ASSERT_EQ(got.has_value(), want.has_value()) << what;
    if (want) {
        EXPECT_NEAR(*got, *want, within) << what;
    }
}

TEST_F(SoundingViews, NamColumnsShowTheLiftedIndexRichardsonAndShowalterOfTheReference) {
    const auto cols = nimbo::testing::nam_columns();
    open_file(nimbo::testing::nam_spec(), 0);
    nimbo::PCLBLK.parcel = 0; // the most unstable parcel
    // The grid words at the same points.
    const auto word = [](const char* name) {
        std::vector<float> g(8, -5.0f);
        nimbo::DiagnosticStatus status = nimbo::DiagnosticStatus::from_number(-1);
        GETSTAB(nimbo::C10(name), g.data(), 1, 4, 2, nimbo::SPCBLK.LVL, 0, 0, status);
        EXPECT_EQ(status, nimbo::kNoFailure) << name;
        return g;
    };
    const std::vector<float> show = word("SHOW"), lftdx = word("LFTDX");
    const auto grid_value = [](float v) {
        return nimbo::is_missing(v) ? std::nullopt : std::optional<float>(v);
    };
    for (int n = 0; n < 8; ++n) {
        const Reference& ref = kSharppy[n];
        SCOPED_TRACE("column " + std::to_string(n) + " " + nimbo::testing::nam_point(n));
        nimbo::Recorder skew_rec;
        ASSERT_EQ(skewt("SKEW " + nimbo::testing::nam_point(n)), nimbo::kNoFailure);
        const auto skew = nimbo::testing::panel_lines(texts(skew_rec));
        nimbo::Recorder hodo_rec;
        nimbo::ignore_status(hodograph("HODO " + nimbo::testing::nam_point(n)));
        const auto hodo = nimbo::testing::panel_lines(texts(hodo_rec));

        // The column is the reference's: its CAPE within 2 %.
        const std::optional<float> cape = shown(skew, "CAPE");
        ASSERT_TRUE(cape.has_value());
        EXPECT_NEAR(*cape, ref.cape, 5.0f + 0.02f * ref.cape);

        for (const auto* panel : {&skew, &hodo}) {
            const std::string which = panel == &skew ? "skew-T" : "hodograph";
            expect_as(shown(*panel, "LIFTED"), ref.li, 0.3f, which + " LIFTED");
            expect_as(shown(*panel, "SHWLTR"), ref.show_panel, 0.3f, which + " SHWLTR");
            // Without CAPE the number is 0, as SHARPpy's; with it the panel's
            // own ratio, CAPE over the profile's bulk shear (BRSHEAR).
            const std::optional<float> brn = shown(*panel, "BRN");
            ASSERT_TRUE(brn.has_value()) << which;
            if (ref.cape == 0) {
                EXPECT_EQ(*brn, 0.0f) << which;
            } else if (panel == &skew) {
                EXPECT_NEAR(*brn, *cape / *shown(skew, "BRSHEAR"), 0.01f * *brn);
            }
        }
        // The grid words: the lifted index the panels', the Showalter index
        // of the 850 hPa parcel, missing where 850 hPa lies under the ground.
        expect_as(grid_value(show[static_cast<std::size_t>(n)]), ref.show850, 0.3f, "SHOW");
        expect_as(grid_value(lftdx[static_cast<std::size_t>(n)]), ref.li, 0.3f, "LFTDX");
    }
}

} // namespace
