/*
 * Dispatches a batch of points to the projection routine that the description selects, and answers
 * with fill values where there is none. For direction 0 it first writes out the grid's own points
 * and then runs the routine as an ordinary grid-to-earth conversion. It also recovers grid lengths
 * finer than the whole metres a description's word holds.
 */
#include "core/nav/gdswiz.h"

#include <algorithm>

#include "core/nav/kgds_words.h"
#include "core/nav/navmath.h"
#include "kit/trace.h"

namespace kgds = nimbo::kgds;

namespace nimbo {

// Direction 0 meets both tests, so both pairs of outputs are filled.
void gdswiz_fill_unhandled(int32_t iopt, int32_t npts, float fill, std::span<float> xpts,
                           std::span<float> ypts, std::span<float> rlon, std::span<float> rlat) {
    if (iopt >= 0) {
        const int32_t n = nav::point_count(npts, {rlon, rlat});
        std::fill_n(rlon.begin(), n, fill);
        std::fill_n(rlat.begin(), n, fill);
    }
    if (iopt <= 0) {
        const int32_t n = nav::point_count(npts, {xpts, ypts});
        std::fill_n(xpts.begin(), n, fill);
        std::fill_n(ypts.begin(), n, fill);
    }
}

namespace {

// The grid length (m) whose whole metres a description's word holds.
double length_metres(const Kgds& kgds, int64_t metres) {
    const int64_t fine = kgds[kgds::kFineLength];
    // Whole metres rounded half away from zero, as the converters round.
    const int64_t rounded = fine >= 0 ? (fine + 500) / 1000 : -((-fine + 500) / 1000);
    // The millimetres count only while they round to the stored metres: 2539703 gives 2539.703
    // beside a word of 2540, but a word of 2500 stays 2500.
    if (fine != 0 && rounded == metres) return static_cast<double>(fine) * 0.001;
    return static_cast<double>(metres);
}

} // namespace

double grid_length_metres(const Kgds& kgds, kgds::WordOf<kgds::mercator> word) {
    return length_metres(kgds, kgds::view<kgds::mercator>(kgds)[word]);
}

double grid_length_metres(const Kgds& kgds, kgds::WordOf<kgds::conformal> word) {
    return length_metres(kgds, kgds::view<kgds::conformal>(kgds)[word]);
}

namespace {

NavRoutine* projection_routine(int32_t projection) {
    switch (projection) {
    case 0:
        return &GDSWIZ00;
    case 1:
        return &GDSWIZ01;
    case 3:
        return &GDSWIZ03;
    case 4:
        return &GDSWIZ04;
    case 5:
        return &GDSWIZ05;
    default:
        return nullptr;
    }
}

} // namespace

} // namespace nimbo

void GDSWIZ(nimbo::Kgds& kgds, int32_t iopt, int32_t npts, float fill, std::span<float> xpts,
            std::span<float> ypts, std::span<float> rlon, std::span<float> rlat, int32_t& nret,
            int32_t lrot, std::span<float> crot, std::span<float> srot) {
    using namespace nimbo;
    KGDBLK.pole_at_origin = false;
    trace("GDSWIZ start ");
    int32_t iopt1 = iopt;
    if (iopt == 0) {
        // List every grid point; the arrays bound the listing.
        const int64_t im = kgds[kgds::kNx], jm = kgds[kgds::kNy];
        // The product is taken in 64 bits so that large dimensions do not overflow. A dimension of
        // zero or less lists nothing, which also keeps the remainders below from dividing by zero.
        const int64_t nm = (im > 0 && jm > 0) ? im * jm : 0;
        const int64_t room = static_cast<int64_t>(std::min(xpts.size(), ypts.size()));
        const int64_t listed = std::min(nm, room);
        const bool along_j = nav::bit(kgds[kgds::kScanMode], 32);
        for (int64_t n = 1; n <= listed; ++n) {
            if (!along_j) {
                // Columns run fastest here: with im = 3 the fourth point is x = 1, y = 2.
                xpts[n - 1] = static_cast<float>((n - 1) % im + 1);
                ypts[n - 1] = static_cast<float>((n - 1) / im + 1);
            } else {
                xpts[n - 1] = static_cast<float>((n - 1) / jm + 1);
                ypts[n - 1] = static_cast<float>((n - 1) % jm + 1);
            }
        }
        for (int64_t n = listed + 1; n <= std::min<int64_t>(npts, room); ++n) {
            xpts[n - 1] = fill;
            ypts[n - 1] = fill;
        }
        iopt1 = 1;
    }
    // The fill gets the caller's iopt, not iopt1, so that direction 0 blanks the listed
    // coordinates as well.
    if (NavRoutine* routine = projection_routine(kgds[kgds::kProjection]))
        routine(kgds, iopt1, npts, fill, xpts, ypts, rlon, rlat, nret, lrot, crot, srot);
    else
        gdswiz_fill_unhandled(iopt, npts, fill, xpts, ypts, rlon, rlat);
    trace("GDSWIZ end ");
}
