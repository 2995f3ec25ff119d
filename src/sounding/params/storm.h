// Storm motions and the effective inflow layer of the sounding parameter
// library. Winds in knots as components in the sense of UCOMP and VCOMP,
// directions in degrees. Each routine defines and lifts parcels of its own
// (PCLREC keeps the last one lifted) and gives the parcel definition in
// force on entry back unchanged.
#pragma once

// The effective inflow layer: the lowest level whose parcel has at least
// `cape_min` CAPE and at least `cin_min` CIN, up to the level below the
// first one above it whose parcel has no more CAPE or CIN than that. Bottom
// and top pressure (hPa), bottom and top height (m above ground), depth in
// hPa and in m; all -9999 unless the most unstable parcel of the lowest 300
// hPa has at least 100 J/kg of CAPE and more than -250 of CIN, or when no
// level qualifies; the top and depths -9999 when every level above the
// bottom qualifies.
void EFFECTIVE_INFLOW_LAYER(float cape_min, float cin_min, float& bottom_p, float& top_p,
                            float& bottom_h, float& top_h, float& depth_p, float& depth_h);
// Motion of the right-moving supercell: 14.569048 knots (7.5 m/s) off the
// plain mean wind, at right angles to the right of the shear, both over the
// lowest 6000 m, or over the lower half of the storm (the effective inflow
// layer's base to halfway to the equilibrium level of the most unstable
// parcel) where that base is 750 m or more above ground. u, v, direction,
// speed; -9999 without a shear.
void BUNKERS_STORM_MOTION(float& u, float& v, float& dir, float& spd);
// The left-moving supercell: the same deviation to the left of the shear.
void BUNKERS_LEFT_MOTION(float& u, float& v, float& dir, float& spd);

// No caller in the system: the Corfidi vectors of a mesoscale convective
// system from the cloud-layer mean wind (850 to 300 hPa) and the low-level
// jet (the lowest 1500 m): the downshear vector (cloud layer plus upshear),
// then the upshear vector (cloud layer less jet); u, v, direction, speed.
// The program does not call it: its tests do.
void CORFIDI_MCS_MOTION(float& down_u, float& down_v, float& down_dir, float& down_spd, float& up_u,
                        float& up_v, float& up_dir, float& up_spd);
