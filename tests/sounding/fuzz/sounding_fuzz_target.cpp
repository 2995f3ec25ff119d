// Fuzz target over the sounding text reader and the analysis a sounding
// gets: the input is a whole file in any of the reader's layouts. A file
// read is analysed as sounding_report does (the surface parcel's column,
// then the profile analysis), and no result may be a NaN or an infinity:
// a value the analysis cannot form is missing. Built with libFuzzer
// (NIMBO_FUZZ, clang) for long runs by hand, and with sounding_fuzz_main.cpp
// for the bounded run of the tests.
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>

#include "gempak/fuzz/fuzz_input.h"
#include "sounding/analysis/sounding_parms.h"
#include "sounding/records.h"
#include "soundings/column_chain.h"
#include "soundings/sounding_file.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nimbo;
    static const std::filesystem::path file =
        nimbo::fuzz::input_folder("nimbo_sounding_fuzz") / "input.txt";
    nimbo::fuzz::write_input(file, data, size);
    std::string error;
    const int levels = tools::load_sounding(file, &error);
    check(levels == -1 ? !error.empty() : levels >= 1 && levels <= kSndLevels);
    if (levels < 1) return 0;
    for (int k = 0; k < levels; ++k)
        for (const float v : SNDBLK.levels[static_cast<std::size_t>(k)])
            check(std::isfinite(v));
    PCLBLK.parcel = 1;
    const SndProf p = tools::sounding_profile();
    if (p.n < 1) return 0;
    SndSlots s{};
    tools::fill_parcel_slots(tools::run_column(p), s);
    std::array<float, 200> bounds{};
    bounds.fill(kSndMissing);
    SOUNDINGPARMS(31, p.pres, p.temp, p.dwpt, p.drct, p.sped, p.hght, p.n, s, bounds);
    for (int slot = kPWATER; slot <= kEILB; ++slot)
        check(std::isfinite(s[slot]));
    for (const float b : bounds)
        check(std::isfinite(b));
    return 0;
}
