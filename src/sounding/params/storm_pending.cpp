// Stand-in until the storm-motion routines are written: no effective inflow
// layer is ever found.
#include "core/console/not_yet.h"
#include "sounding/params/storm.h"
#include "sounding/params/validity.h"

void EFFECTIVE_INFLOW_LAYER(float, float, float& bottom_p, float& top_p, float& bottom_h,
                            float& top_h, float& depth_p, float& depth_h) {
    nimbo::not_yet_available("EFFECTIVE_INFLOW_LAYER");
    bottom_p = top_p = bottom_h = top_h = depth_p = depth_h = nimbo::snd::kMissing;
}
