#include "planview/nothing_drawn.h"

#include <cmath>
#include <string>
#include <string_view>

#include "core/console/run_outcome.h"
#include "core/console/statuses.h"
#include "core/grid/statuses.h"
#include "planview/contour_levels.h"

namespace nimbo {

void say_nothing_drawn(GridStatsStatus status, float value) {
    if (status == kTooFewValues) {
        outcome::failure("NO VALUE TO CONTOUR - THE FIELD IS MISSING AT EVERY POINT");
        return;
    }
    // The value as GDSTAT gives it (a 0 there is written plainly).
    outcome::notice("THE FIELD IS " + number_text(std::fabs(value) < 1.0E-20f ? 0.0f : value) +
                    " AT EVERY POINT - NOTHING CONTOURED");
}

} // namespace nimbo
