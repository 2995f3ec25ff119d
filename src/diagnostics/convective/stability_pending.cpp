// Placeholders until the convective derivations are written.
#include "core/console/not_yet.h"
#include "diagnostics/convective/convective_grid.h"

using nimbo::C4;

void CALCBRCH(float*, std::span<const float>, int32_t, std::span<const float>, int32_t, int32_t,
              const C4&, float, int16_t, int32_t& ierr) {
    ierr = nimbo::not_yet_available("CALCBRCH");
}
