// The page, picture, panel and area words of FLGSET. None is known yet:
// each family answers 0 and the word goes on to the next tests.
#include "command/flag_call.h"

namespace nimbo {

int32_t area_words(FlagCall&) {
    return 0;
}

int32_t page_words(FlagCall&) {
    return 0;
}

} // namespace nimbo
