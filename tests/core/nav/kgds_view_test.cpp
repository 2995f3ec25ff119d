// A description read through a view of its own projection, or of the
// family it belongs to, and only so: a view of another projection stops the
// program where it is taken, naming both, before a word is misread.
#include <gtest/gtest.h>

#include <utility>

#include "core/nav/kgds_words.h"
#include "core/nav/records.h"

namespace kgds = nimbo::kgds;

namespace {

// All words but the projection are zero, which is enough because the views are chosen by that word
// alone.
nimbo::Kgds of_projection(int32_t p) {
    nimbo::Kgds k{};
    k[kgds::kProjection] = p;
    return k;
}

// Asks the view's own predicate instead of taking the view, since taking one of the wrong
// projection would end the program and the false cases could not be tabulated.
template <class View> bool takes(int32_t projection) {
    const nimbo::Kgds k = of_projection(projection);
    return View::holds(k[kgds::kProjection]);
}

TEST(KgdsView, EachViewReadsItsOwnProjectionsOnly) {
    // The family views overlap the single ones: ends accepts 0, 1 and 4, conformal accepts 3 and
    // 5. Projection 2 belongs to no view, so its row is false throughout.
    const struct {
        int32_t projection;
        bool latlon, mercator, gaussian, ends, lambert, polar, conformal, egrid;
    } cases[] = {
        {0, true, false, false, true, false, false, false, false},
        {1, false, true, false, true, false, false, false, false},
        {3, false, false, false, false, true, false, true, false},
        {4, false, false, true, true, false, false, false, false},
        {5, false, false, false, false, false, true, true, false},
        {201, false, false, false, false, false, false, false, true},
        {203, false, false, false, false, false, false, false, true},
        {2, false, false, false, false, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.projection);
        EXPECT_EQ(takes<kgds::latlon>(c.projection), c.latlon);
        EXPECT_EQ(takes<kgds::mercator>(c.projection), c.mercator);
        EXPECT_EQ(takes<kgds::gaussian>(c.projection), c.gaussian);
        EXPECT_EQ(takes<kgds::ends>(c.projection), c.ends);
        EXPECT_EQ(takes<kgds::lambert>(c.projection), c.lambert);
        EXPECT_EQ(takes<kgds::polar>(c.projection), c.polar);
        EXPECT_EQ(takes<kgds::conformal>(c.projection), c.conformal);
        EXPECT_EQ(takes<kgds::egrid>(c.projection), c.egrid);
    }
    // A sound view reads and writes the words it names.
    nimbo::Kgds k = of_projection(0);
    // The write goes through one view and the reads through two others: ends still finds its
    // latitude word zero, so the write touched only its own word, and the const view returns the
    // 2500.
    kgds::view<kgds::latlon>(k)[kgds::latlon::kDlat] = 2500;
    EXPECT_EQ(kgds::view<kgds::ends>(k)[kgds::ends::kLat2], 0);
    EXPECT_EQ(kgds::view<kgds::latlon>(std::as_const(k))[kgds::latlon::kDlat], 2500);
}

// EXPECT_DEATH runs each statement in a child process and matches the text against its error
// output, so the stop does not end the test run. No word is indexed: taking the view must be
// enough to stop. The last case shows that a family view names all its members in the message.
TEST(KgdsViewDeathTest, AViewOfAnotherProjectionStopsWhereItIsTaken) {
    const nimbo::Kgds latlon = of_projection(0), polar = of_projection(5);
    EXPECT_DEATH(static_cast<void>(kgds::view<kgds::lambert>(latlon)),
                 "projection 0 read as a Lambert conformal grid's");
    EXPECT_DEATH(static_cast<void>(kgds::view<kgds::latlon>(polar)),
                 "projection 5 read as a latitude/longitude grid's");
    EXPECT_DEATH(static_cast<void>(kgds::view<kgds::ends>(polar)),
                 "projection 5 read as a latitude/longitude, Mercator or Gaussian grid's");
}

} // namespace
