// Lifting a parcel through the sounding under analysis: its condensation
// level, level of free convection, equilibrium and maximum parcel levels,
// CAPE and CIN, partial CAPEs and the isotherm levels, into a parcel result
// record laid out as PCLREC. One parcel's ascent is in ascent.h.
#pragma once

#include "sounding/params/pclrec.h"
#include "sounding/records.h"

namespace nimbo::snd {

// The CAPE and CIN PARCEL gives the parcel, without its other fields or
// trace lines; except that the lift stops, with the sums so far, once the
// CAPE exceeds `enough` (and 0) above 500 hPa, where the CIN no longer
// changes, or, there, once a finite `enough` is out of the CAPE's reach, or,
// for an `enough` of 1 J/kg or more, once the CIN falls below `floor`. Either way "CAPE
// above (or at) enough and CIN above (or at) floor" is decided as on the
// whole lift. `lfc_found`, where given, receives whether PARCEL's lift ends with
// a level of free convection (the full lift is run where the energies' lift
// cannot tell, see EnergyPlan).
void lift_energies(float pres, float temp, float dwpt, float enough, float floor, float& cape,
                   float& cin, bool* lfc_found = nullptr);
// Whether PARCEL's lift of the parcel through SNDBLK's profile ends with a
// level of free convection; PCLREC is untouched.
bool finds_lfc(float pres, float temp, float dwpt);

// PARCEL's record of a parcel lifted under another parcel code made this
// code's: its bulk Richardson number, the one field that reads the code,
// formed again.
void recode_parcel(nimbo::PclRec& record);

} // namespace nimbo::snd

// Lifts the parcel (pres, temp, dwpt) from the surface, or from its start
// when that lies above the surface, through the whole profile: dry up to the
// condensation level, saturated above it level by level. Fills `record` and
// returns the CAPE (-9999 when it is not formed). `bottom` and `top` only go
// to the trace; the layer is always the profile's.
float PARCEL(float& bottom, float& top, float& pres, float& temp, float& dwpt,
             nimbo::PclRec& record);
// Pressure where the environment temperature first falls to t, from the
// bottom; -9999 when it is below t already at the lowest level or never
// falls to it. `p` is -9999 unless the pressure was interpolated between
// levels, when it receives it too.
// The program does not call it: its tests do.
float TEMP_LVL(float t, float& p);
