// Page routines whose code is still being written: each does nothing and
// says so in the log.
#include "core/console/not_yet.h"
#include "graphics/page_names.h"
#include "graphics/pages.h"

void LSTSVG() {
    nimbo::not_yet_available("LSTSVG");
}

void ERSCRN() {
    nimbo::not_yet_available("ERSCRN");
}
