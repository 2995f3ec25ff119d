// Storm motions and the effective inflow layer of the sounding parameter
// library.
#pragma once

// The effective inflow layer: the levels whose parcels have at least
// `cape_min` CAPE and more than `cin_min` CIN. Bottom and top pressure
// (hPa), bottom and top height (m above ground), depth in hPa and in m;
// -9999 where not found.
void EFFECTIVE_INFLOW_LAYER(float cape_min, float cin_min, float& bottom_p, float& top_p,
                            float& bottom_h, float& top_h, float& depth_p, float& depth_h);
