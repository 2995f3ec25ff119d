// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "core/text/textconv.h"

namespace nimbo {

C90 TXTBUF;

} // namespace nimbo
