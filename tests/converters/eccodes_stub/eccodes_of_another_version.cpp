// A library with every function of ecCodes that the converters call, none
// of which does anything, which says it is ecCodes 1.99.0: put first on
// the library path as libeccodes.so.0, it stands for an ecCodes other than
// the one the converters were built against.
#include <type_traits>

#include "eccodes_functions.h"

namespace {

template <class T> T nothing() {
    if constexpr (!std::is_void_v<T>) return T{};
}

} // namespace

#define NIMBO_ECCODES_NOTHING(result, name, params, args)                                          \
    result name params {                                                                           \
        return nothing<result>();                                                                  \
    }
NIMBO_ECCODES_FUNCTIONS(NIMBO_ECCODES_NOTHING)

long codes_get_api_version(void) {
    return 19900;
}
