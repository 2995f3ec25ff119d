// Placeholders until the dynamic derivations are written: the refusals
// count as "no isentropic data calculated".
#include "core/console/not_yet.h"
#include "diagnostics/dynamic/isentropic.h"

using nimbo::C10;
using nimbo::C4;

void MAKEPV(const C10&, float*, int32_t, const C4&, int16_t, int16_t, int16_t, int32_t, int32_t,
            int16_t& error) {
    nimbo::not_yet_available("MAKEPV");
    error = nimbo::kNoIsentropicData;
}
void GETOMEGAVVEL(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t, int32_t& status) {
    status = nimbo::not_yet_available("GETOMEGAVVEL");
}
