// Lifting a parcel through the sounding under analysis: its condensation
// level, level of free convection, equilibrium and maximum parcel levels,
// CAPE and CIN, partial CAPEs and the isotherm levels, into a parcel result
// record laid out as PCLREC.
#pragma once

#include "sounding/records.h"

namespace nimbo::snd {

// The fields of a parcel result record. Pressures hPa, heights m above sea
// level, temperatures C, energies J/kg; -9999 where not found.
enum PclField : int {
    kPclStartPres = 0, // start pressure, temperature, dew point (0-2)
    kPclStartTemp = 1,
    kPclStartDwpt = 2,
    kPclBottom = 3, // bottom of the lifting layer: start or surface, then the LCL
    kPclTop = 4,    // top of the lifting layer: the highest level
    kPclLclPres = 6,
    kPclLclVtmp = 7, // environment virtual temperature at the LCL
    kPclLclHght = 8,
    kPclLfcPres = 9,
    kPclElPres = 10,
    kPclMplPres = 11,
    kPclCape = 12,
    kPclCin = 13,
    kPclDcape = 14,   // written by the downdraft routines only
    kPclCape0C = 15,  // CAPE up to the 0 C level
    kPclCape3km = 16, // CAPE up to 3000 m above ground
    kPclCape6km = 17,
    kPclIsoPres = 18,  // 18-21: pressures of the 0, -10, -20, -30 C levels
    kPclIsoHght = 22,  // 22-25: their heights
    kPclCapeM10C = 26, // 26-28: CAPE up to the -10, -20, -30 C levels
    kPclLi500 = 29,    // environment minus parcel virtual temperature at 500 hPa
    kPclLi300 = 30,    // the same at 300 hPa
    kPclBrn = 31,      // bulk Richardson number
    kPclMaxBuoy = 32,  // minus the largest parcel excess since the LFC (K)
    kPclMaxBuoyPres = 33,
    kPclMaxNegBuoy = 34, // the largest environment excess below the LFC, at least 0 (K)
    kPclMaxNegBuoyPres = 35,
};

class Profile;

// TEMP_LVL on a profile already taken.
float temp_lvl(const Profile& profile, float t, float& p);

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
float TEMP_LVL(float t, float& p);
