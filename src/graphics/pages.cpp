#include "graphics/pages.h"

#include "graphics/page_file.h"
#include "graphics/records.h"

void DRWREW() {
    if (nimbo::PAGUNT == 1) nimbo::page_file().rewind();
}

void PLOTS() {
    DRWREW();
}
