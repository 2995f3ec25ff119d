// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "core/grid/gridstack.h"

namespace nimbo {

GrdStk GRDSTK;
WrkNam WRKNAM;

} // namespace nimbo
