// Placeholder until vertical motion is computed from the file's fields.
#include "core/console/not_yet.h"
#include "diagnostics/dynamic/isentropic.h"

using nimbo::C4;

void GETOMEGAVVEL(float*, int32_t, int32_t, int32_t, const C4&, int16_t, int32_t, int32_t& status) {
    status = nimbo::not_yet_available("GETOMEGAVVEL");
}
