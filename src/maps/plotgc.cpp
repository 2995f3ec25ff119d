// "PLOTGC": a great circle over the map on display.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/console/run_outcome.h"
#include "core/format/fortran_format.h"
#include "core/state/panels.h"
#include "gridfile/records.h"
#include "kit/runlog.h"
#include "kit/strings.h"
#include "kit/surface.h"
#include "kit/trace.h"
#include "maps/keeping.h"
#include "maps/mapgeometry.h"
#include "maps/navaids.h"
#include "maps/transforms.h"

using namespace nimbo;

namespace {

constexpr int64_t kLongestCircle = 40000; // km: once round the earth

// A position on the map in plot units: grid coordinates counted from the
// map window's west column and south row, through the forward transform.
void plot_position(float lat, float lon, float& x, float& y) {
    const maps::GridPos p = maps::to_grid(lat, lon);
    x = maps::map_column(p.x) - static_cast<float>(PNLBLK.map_IXWST);
    y = p.y - static_cast<float>(PNLBLK.map_IYSTH);
    CTRANSO({&x, 1}, {&y, 1}, GRDHDR.nx, GRDHDR.ny, 1);
}

} // namespace

void PLOTGREATCIRCLE(std::span<const C10> words, GreatCircleStatus&) {
    trace("PLOTGREATCIRCLE start");
    bool ok[4] = {};
    const auto word = [&](std::size_t k) { return words.size() > k ? words[k].trimmed() : ""; };
    const float lat = IStringToReal(word(1), &ok[0]);
    const float lon = IStringToReal(word(2), &ok[1]);
    const float bearing = IStringToReal(word(3), &ok[2]);
    const int64_t length = IStringToInteger(word(4), &ok[3]);
    if (!std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; })) {
        runlog::line("PLOTGC: LATITUDE, LONGITUDE, BEARING AND LENGTH (KM) EXPECTED: " + word(1) +
                     " " + word(2) + " " + word(3) + " " + word(4));
        // Nothing is drawn: the line says what the word needs, as the
        // operators do.
        outcome::failure("PLOTGC NEEDS A LATITUDE, A LONGITUDE, A BEARING AND A LENGTH IN KM "
                         "AFTER IT, AS IN \"PLOTGC 40 100 90 1000\"");
        trace("PLOTGREATCIRCLE end");
        return;
    }
    DUMPMP();
    float x = 0, y = 0;
    plot_position(lat, lon, x, y);
    int32_t ix = 0, iy = 0;
    IGrUnitsToPixels(x, y, ix, iy);
    if (ix >= 0 && ix <= PNLBLK.width && iy >= 0 && iy <= PNLBLK.height) {
        IGrMoveTo(x, y);
        const float direction = std::fmod(bearing + 180.0f, 360.0f);
        IGrColour("Red");
        const int64_t metres = std::min(length, kLongestCircle) * 1000;
        for (int64_t d = 1; d <= metres; d += 1000) {
            float lat2 = 0, lon2 = 0;
            GCIRCLE(lat, lon, direction, static_cast<float>(d), lat2, lon2);
            plot_position(lat2, lon2, x, y);
            IGrLineTo(x, y);
        }
    } else {
        outcome::failure("PLOTGC " + word(1) + " " + word(2) +
                         ": THE CIRCLE'S START LIES OUTSIDE THE MAP ON DISPLAY - NOTHING DRAWN");
    }
    trace("PLOTGREATCIRCLE end");
}
