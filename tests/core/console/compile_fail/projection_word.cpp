// Forms that must not compile: a word of one projection read through a
// view of another's, compared with another projection's word, or indexing
// the bare description; a word written through a view of a description
// that is only read. The suite compiles this file once for each form
// (NIMBO_PROJECTION_WORD=1, 2 ...) and expects each compile to fail for its
// own reason: the compiler's message that the form's "fails:" line gives
// (in the C locale), and no name undeclared or missing on the way. Without
// the macro it holds only the sound forms, which compile.
//
// The "fails:" lines hold the messages of this compiler, and the forms
// run only where it builds the suite:
// messages of: GNU
#include <cstdint>

#include "core/nav/kgds_words.h"
#include "core/nav/records.h"

namespace {

namespace kgds = nimbo::kgds;
using nimbo::Kgds;

[[maybe_unused]] int32_t sound_forms(Kgds& k, const Kgds& read) {
    // Each projection's own words, the words of its family (Lambert and
    // polar grids are conformal) and the words every projection shares.
    kgds::view<kgds::latlon>(k)[kgds::latlon::kDlat] = 1000;
    const auto lambert = kgds::view<kgds::lambert>(k);
    lambert[kgds::lambert::kLatin1] = 25000;
    lambert[kgds::conformal::kDx] = lambert[kgds::kNx];
    const auto polar = kgds::view<kgds::polar>(read);
    static_assert(kgds::lambert::kDx == kgds::polar::kDx);
    static_assert(kgds::number(kgds::mercator::kRadius) == 96);
    return polar[kgds::polar::kDy] + kgds::view<kgds::mercator>(read)[kgds::mercator::kDy] +
           read[kgds::kProjection];
}

[[maybe_unused]] int32_t wrong_forms([[maybe_unused]] Kgds& k, [[maybe_unused]] const Kgds& read) {
#if NIMBO_PROJECTION_WORD == 1
    // form 1 fails: no match for 'operator\[\]' .*View<[a-z:]*latlon,.*WordOf<[a-z:]*lambert>
    return kgds::view<kgds::latlon>(read)[kgds::lambert::kLatin1];
#elif NIMBO_PROJECTION_WORD == 2
    // form 2 fails: no match for 'operator==' .*WordOf<[a-z:]*latlon>.*WordOf<[a-z:]*conformal>
    return kgds::latlon::kDlat == kgds::lambert::kDy;
#elif NIMBO_PROJECTION_WORD == 3
    // form 3 fails: no match for 'operator\[\]' .*array<int, 100>.*WordOf<[a-z:]*latlon>
    return read[kgds::latlon::kDlat];
#elif NIMBO_PROJECTION_WORD == 4
    // form 4 fails: no match for 'operator\[\]' .*View<[a-z:]*polar,.*WordOf<[a-z:]*lambert>
    return kgds::view<kgds::polar>(k)[kgds::lambert::kLatin2];
#elif NIMBO_PROJECTION_WORD == 5
    // form 5 fails: assignment of read-only location
    kgds::view<kgds::latlon>(read)[kgds::latlon::kDlon] = 1000;
    return 0;
#else
    return 0;
#endif
}

} // namespace
