/*
 * Ends the program through abort after naming the projection and the view on stderr, so the view's
 * constructor never completes.
 */
#include "core/nav/kgds_words.h"

#include <cstdio>
#include <cstdlib>

namespace nimbo::kgds {

void wrong_projection_view(const char* view, int32_t projection) {
    std::fprintf(stderr,
                 "nimboscan: a grid description of projection %d read as a %s grid's: the "
                 "program stops here\n",
                 static_cast<int>(projection), view);
    std::abort();
}

} // namespace nimbo::kgds
