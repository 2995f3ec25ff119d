// The fields of the parcel result record PCLREC.
#pragma once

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

} // namespace nimbo::snd
