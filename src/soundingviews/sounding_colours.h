// The sounding and hodograph colours and switches of the settings, by
// name, as the diagram routines read them.
#pragma once

#include <cstdint>

namespace nimbo {

// The sounding display colours (settings lines 54-67) in their order.
enum class SoundingColour : int32_t {
    background,
    border,
    information_text,
    convective_labels,
    pressure,
    temperature,
    dry_adiabats,
    saturated_adiabats,
    mixing_ratios,
    temperature_plot,
    dew_point_plot,
    virtual_temp_plot,
    wet_bulb_plot,
    most_unstable_parcel,
};

// The RGB value of a sounding colour.
int32_t sounding_rgb(SoundingColour c);
// True when the family or trace is switched on (its switch line holds 1);
// the first four colours have no switch.
bool sounding_shown(SoundingColour c);
// Selects a sounding colour.
void use_sounding_colour(SoundingColour c);

// The hodograph colours (settings lines 68-71) in their order.
enum class HodographColour : int32_t { background, border, information_text, rings };
int32_t hodograph_rgb(HodographColour c);
// The hodograph's Cross/Speed Rings colour.
int32_t rings_rgb();
// Wind colour of a height (m): bands to 3, 6, 9 and 12 km and above; a
// missing height counts as the lowest band.
int32_t wind_band(float height);
int32_t wind_band_rgb(int32_t band);

} // namespace nimbo
