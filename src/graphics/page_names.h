// Page names and the listing of the saved pages.
#pragma once

// Lists the saved pages on the text rows ("LSVG").
void LSTSVG();
