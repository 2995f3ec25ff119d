// Fuzz target over the GRIB2 unpacking of GEMPAK records. The input's first
// 8 octets are the record's header words (power of ten, KX and KY as 16-bit
// numbers, scanning mode), the rest the packed words. Built with libFuzzer
// (NIMBO_FUZZ, clang) for long runs by hand, and with grib2_fuzz_main.cpp
// for the bounded run of the tests.
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gempak/fuzz/fuzz_input.h"
#include "gempak/grib2/unpack.h"
#include "kit/paths.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        // The trace file goes to a folder of this process, removed at exit.
        nimbo::set_program_folder(nimbo::fuzz::input_folder("nimbo_grib2_fuzz"), false);
        return true;
    }();
    (void)ready;
    if (size < 8) return 0;
    const int32_t power = static_cast<int8_t>(data[0]) % 8;
    const int32_t kx = data[1] << 8 | data[2];
    const int32_t ky = data[3] << 8 | data[4];
    const int32_t scan = data[5];
    if (int64_t{kx} * ky > (int64_t{1} << 22)) return 0;
    std::vector<int32_t> words((size - 8 + 3) / 4, 0);
    if (size > 8) std::memcpy(words.data(), data + 8, size - 8);
    std::vector<float> grid(static_cast<std::size_t>(std::max(kx * ky, 1)), 0.0f);
    const std::array<int32_t, 4> header{power, kx, ky, scan};
    int32_t npoints = 0;
    nimbo::GempakStatus status;
    DP_UGB2(words, static_cast<int32_t>(words.size()), header, -9999.0f, npoints, grid, status);
    if (status != nimbo::kNoFailure && status != nimbo::kG2Unpackable) __builtin_trap();
    if (status == nimbo::kNoFailure && npoints != kx * ky) __builtin_trap();
    return 0;
}
