// The maps' records.
#pragma once

#include "core/fixed_text.h"

namespace nimbo {

// The current map outline file (a name under the program folder) and its
// label.
struct MapNam {
    C80 file{"MAPFIL\\WORLD.MAP"};
    C8 label{"WORLD"};
};

inline MapNam MAPNAM;

} // namespace nimbo
