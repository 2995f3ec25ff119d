// The name families of field evaluation: which names are computed by the
// moisture routine, which by the stability routine, and what a name asks
// of the potential-vorticity derivation.
#pragma once

#include <cstdint>

#include "core/format/fixed_text.h"

namespace nimbo {

// RELH, DWPT, VAPR, SVPR, MIXR, SMIX, SDEF, SPFH, SSFH, LVAP, DPDP, WBPT,
// THTAWB, SWPT, DEPR, DPTD.
bool is_moisture_name(const C10& name);
// The 118 stability indices; LFTDX matches any name beginning LFTDX.
bool is_stability_name(const C10& name);
// Quantity word of the potential-vorticity derivation: 1 SPENT, 2 PVN,
// 3 PVU, -1 HGHT, TEMP, PRES, UGRD, VGRD, DWPT, RELH, MIXR, SPDSHR, else 0.
int16_t pv_quantity(const C10& name);
// Fields that the isentropic derivation delivers directly.
bool is_isentropic_name(const C10& name);

} // namespace nimbo
