#include "maps/background.h"

#include "kit/trace.h"
#include "shell/records.h"

using namespace nimbo;

void QCNMP1() {
    trace("QCNMP1 start");
    PnlBlk& p = PNLBLK;
    if (p.IXWST != 0 || p.IXEST != 0 || p.IYSTH != 0 || p.IYNTH != 0) {
        p.map_IXWST = p.IXWST;
        p.map_IXEST = p.IXEST;
        p.map_IYSTH = p.IYSTH;
        p.map_IYNTH = p.IYNTH;
    }
    trace("QCNMP1 end");
}

void DUMPMP() {
    trace("DUMPMP start");
    trace("DUMPMP end");
}
