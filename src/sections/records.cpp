// The global records of this folder, one instance each, defined here once;
// their headers declare them and say what they hold.
#include "sections/records.h"

namespace nimbo {

SectionRecord XSCTREC;

} // namespace nimbo
