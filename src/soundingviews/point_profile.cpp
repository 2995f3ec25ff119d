/*
 * Turns a point view's command line into a located point and its profile: the line is parsed
 * first, then either the observation file or the grids fill the sounding. The level word and hour
 * in SPCBLK are shared state, saved before the collecting and put back after it. A wrapper hands
 * the same result over through a status argument.
 */
#include "soundingviews/point_profile.h"

#include <optional>

#include "core/console/textrows.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "soundingviews/profile_parts.h"

namespace nimbo {

std::optional<PointViewStatus> point_profile(const PointProfileOptions& options,
                                             std::string_view line, int32_t& nx, int32_t& ny,
                                             PointPlace& place, PointSounding& sounding,
                                             C90& message) {
    trace("POINTPROFILE STARTING ");
    PointRequest request;
    // A rejected line returns before the resets below, so place and sounding keep what the caller
    // had in them.
    if (!read_point_location(line, options.line, request, message)) return std::nullopt;
    place = PointPlace{};
    place.request = request;
    sounding = PointSounding{};
    // A section on display: no profile.
    if (MODBLK.display_kind != 1) return kNoFailure;

    const C4 kept_level = SPCBLK.LVL;
    const int16_t kept_hour = SPCBLK.IFHR;
    // A typed grid point goes to the grids even with OBSFLG at 2 or more. The observed branch
    // leaves nx and ny untouched.
    const std::optional<PointViewStatus> result =
        OBSFLG >= 2 && !request.grid_point
            ? observed_profile(options, place, sounding, message)
            : gridded_profile(options, place, sounding, nx, ny, message);
    SPCBLK.LVL = kept_level;
    SPCBLK.IFHR = kept_hour;
    trace("POINTPROFILE ENDING ");
    return result;
}

void POINTPROFILE(const PointProfileOptions& options, std::string_view line, int32_t& nx,
                  int32_t& ny, PointPlace& place, PointSounding& sounding, PointViewStatus& status,
                  C90& message) {
    if (const std::optional<PointViewStatus> result =
            point_profile(options, line, nx, ny, place, sounding, message))
        status = *result;
}

} // namespace nimbo
