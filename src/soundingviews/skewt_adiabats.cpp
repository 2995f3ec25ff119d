#include "soundingviews/skewt_adiabats.h"

#include "core/console/not_yet.h"

void DRY_ADIABAT() {
    nimbo::not_yet_available("DRY_ADIABAT");
}

void SAT_ADIABAT() {
    nimbo::not_yet_available("SAT_ADIABAT");
}
