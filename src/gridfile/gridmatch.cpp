#include "gridfile/gridmatch.h"

#include "core/fortran_format.h"
#include "gridfile/records.h"
#include "shell/trace.h"

using namespace nimbo;

void GRIDMATCH(bool open_flag, const C60& name, int32_t, const C60&, int32_t& status) {
    trace((ListLine("GRIDMATCH start ") << open_flag << FILBLK.open_count << FILBLK.current_file)
              .str());
    KGDBLK.WAFSFLG = 0;
    FILBLK.slot_name = C45(name.view().substr(0, 45));
    status = 10;
}
