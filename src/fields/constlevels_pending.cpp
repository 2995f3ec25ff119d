// Placeholders until the constant-height and constant-sigma fields are
// written.
#include "core/not_yet.h"
#include "fields/constlevels.h"

using nimbo::C4;
using nimbo::C8;

// Leaves the grid untouched and sets only the status, to whatever not_yet_available returns for
// this name; the unnamed arguments are not read.
void GETCONSTHGHT(const C8&, float*, int16_t, int32_t, int32_t, const C4&, int16_t,
                  int32_t& status) {
    status = nimbo::not_yet_available("GETCONSTHGHT");
}
void GETCONSTSIGMA(const C8&, float*, int16_t, int32_t, int32_t, const C4&, int16_t,
                   int32_t& status) {
    status = nimbo::not_yet_available("GETCONSTSIGMA");
}
