// Placeholder until the hybrid-level fields are written.
#include "core/not_yet.h"
#include "fields/hybrid.h"

void HYBRIDB2PRES(const nimbo::C8&, std::span<float>, int32_t, int32_t, nimbo::C4&, int16_t,
                  int32_t& status) {
    status = nimbo::not_yet_available("HYBRIDB2PRES");
}
