#include "soundings/column_chain.h"

#include "sounding/analysis/areas.h"
#include "sounding/analysis/column_interp.h"
#include "sounding/analysis/parcel_levels.h"
#include "sounding/analysis/parcel_start.h"

namespace nimbo::tools {

ColumnLevels run_column(const SndProf& s, int32_t level) {
    ColumnLevels c;
    const int32_t n = s.n;
    LIFTST(s.pres, s.temp, s.dwpt, n, level, c.plpl, c.tlpl, c.tdlpl, c.fourth);
    const float h = HCOUNT(s.pres, s.hght, n, c.plpl);
    c.hlpl = h < 0 ? 0 : h;
    TPZLCL(s.pres, s.temp, s.dwpt, n, c.tlpl, c.tdlpl, c.plpl, c.sign, c.plcl, c.rise, c.tlcl,
           c.tdlcl, c.mlcl);
    CCLPAR(c.plpl, s.pres, s.hght, s.temp, s.dwpt, n, c.pccl, c.tccl, c.hccl);
    FREECL(s.pres, s.temp, s.dwpt, n, c.plcl, c.tlcl, 0, c.plfc, c.tlfc, c.tdlfc, 0);
    if (c.plfc == kSndMissing || c.plfc > 1.0E30f) return c;
    EQLEV(s.pres, s.temp, s.dwpt, n, c.plcl, c.tlcl, c.plfc, c.tlfc, c.peql, c.teql, c.tdeql);
    c.hlfc = HCOUNT(s.pres, s.hght, n, c.plfc);
    c.heql = c.peql > 0 ? HCOUNT(s.pres, s.hght, n, c.peql) : kSndMissing;
    ENERGY(c.plpl, c.tlpl, c.hlpl, c.plcl, c.tlcl, c.rise, c.plfc, c.peql, c.tlfc, c.teql, c.hlfc,
           c.heql, 0, s.pres, s.temp, s.hght, n, c.cape, c.cin, c.mpl);
    return c;
}

void fill_parcel_slots(const ColumnLevels& c, SndSlots& s) {
    s[kPLPL] = c.plpl, s[kTLPL] = c.tlpl, s[kDLPL] = c.tdlpl, s[kSlot12] = c.fourth;
    s[kHLPL] = c.hlpl;
    s[kPLCL] = c.plcl, s[kHLCL] = c.rise, s[kTLCL] = c.tlcl, s[kMLCL] = c.mlcl;
    s[kDLCL] = c.tdlcl;
    s[kPCCL] = c.pccl, s[kTCCL] = c.tccl, s[kHCCL] = c.hccl;
    s[kPLFC] = c.plfc, s[kTLFC] = c.tlfc, s[kDLFC] = c.tdlfc, s[kHLFC] = c.hlfc;
    s[kPEQL] = c.peql, s[kTEQL] = c.teql, s[kDEQL] = c.tdeql, s[kHEQL] = c.heql;
    s[kCPOS] = c.cape, s[kCNEG] = c.cin, s[kMPCL] = c.mpl;
}

} // namespace nimbo::tools
