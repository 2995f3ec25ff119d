#include "maps/mapwindow.h"

#include "gridfile/records.h"
#include "kit/trace.h"

using namespace nimbo;

void SETQCN(float, float, float, int32_t&) {
    trace("setqcn start");
    SUBSET();
    trace("setqcn end");
}

void SUBSET() {
    SUBWIN = {NAVBLK.IXS, NAVBLK.IXE, NAVBLK.JYS, NAVBLK.JYE, 1};
}
