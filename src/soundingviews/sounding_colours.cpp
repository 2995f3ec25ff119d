/*
 * Looks up display colours and switches in the shared settings block SETBLK at each call, so a
 * changed setting takes effect at the next lookup.
 */
#include "soundingviews/sounding_colours.h"

#include <cstddef>

#include "core/state/settings.h"
#include "kit/surface.h"

namespace nimbo {
namespace {

int32_t rgb_of(const Rgb& c) {
    return WRGB(c.red, c.green, c.blue);
}

} // namespace

int32_t sounding_rgb(SoundingColour c) {
    return rgb_of(SETBLK.sounding[static_cast<std::size_t>(c)]);
}

bool sounding_shown(SoundingColour c) {
    // The switches start at pressure: temperature_plot is 9 and pressure 4, giving switch 5.
    const int32_t i = static_cast<int32_t>(c) - static_cast<int32_t>(SoundingColour::pressure);
    return i >= 0 && SETBLK.sounding_show[static_cast<std::size_t>(i)] == 1;
}

void use_sounding_colour(SoundingColour c) {
    IGrColourN(sounding_rgb(c));
}

int32_t hodograph_rgb(HodographColour c) {
    return rgb_of(SETBLK.hodograph[static_cast<std::size_t>(c)]);
}

int32_t rings_rgb() {
    return hodograph_rgb(HodographColour::rings);
}

int32_t wind_band(float height) {
    // Written negated so that NaN also gives band 0; exactly 3000 stays in band 0 as well.
    if (!(height > 3000)) return 0;
    if (height <= 6000) return 1;
    if (height <= 9000) return 2;
    if (height <= 12000) return 3;
    return 4;
}

int32_t wind_band_rgb(int32_t band) {
    return rgb_of(SETBLK.wind[static_cast<std::size_t>(band)]);
}

} // namespace nimbo
