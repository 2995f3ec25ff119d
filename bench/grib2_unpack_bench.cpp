// GRIB2 unpacking of GEMPAK records: values per second of gb2_ugem on a
// 1440 x 721 field with complex packing and second-order differencing (the
// shared GDAS message) and with 16-bit simple packing, beside ecCodes'
// decode of the same messages.
#include <benchmark/benchmark.h>

#include <cmath>
#include <eccodes.h>
#include <filesystem>
#include <fstream>

#include "core/io/big_endian.h"
#include "gempak/grib2/unpack.h"
#include "grib2make/grib2make.h"
#include "kit/paths.h"

namespace fs = std::filesystem;
using namespace nimbo::grib2make;

namespace {

// Both messages must carry this grid: the decode buffers are sized from it, 1440 x 721 = 1,038,240
// values, and the rates count that many values per pass.
constexpr int32_t kNx = 1440, kNy = 721;

// Takes the first message of the shared file. When the split yields none, the result is empty,
// which both runners test for and report as a skipped benchmark.
Bytes gdas_message() {
    const fs::path p =
        fs::path(NIMBO_SHARED_DATA) / "grib2" / "grib-rs" / "gdas.t12z.pgrb2.0p25.f000.12";
    std::ifstream in(p, std::ios::binary);
    const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto msgs = split_messages(file);
    return msgs.empty() ? Bytes{} : msgs[0];
}

// A whole GRIB2 message (section 0 and "7777") around a framed one.
Bytes whole_message(const Bytes& framed) {
    Bytes body;
    // Each framed section is a four-byte big-endian length followed by that many bytes. Only the
    // bytes are copied, so a 72-byte section moves p on by 76.
    for (std::size_t p = 0; p + 4 <= framed.size();) {
        const std::size_t len = nimbo::be32(framed.data() + p);
        body.insert(body.end(), framed.begin() + static_cast<std::ptrdiff_t>(p + 4),
                    framed.begin() + static_cast<std::ptrdiff_t>(p + 4 + len));
        p += 4 + len;
    }
    BitWriter h;
    for (char c : std::string("GRIB"))
        h.put(static_cast<unsigned char>(c), 8);
    // Three zero bytes, then edition 2. With the four letters before and the eight length bytes
    // after, section 0 comes to 16 bytes.
    h.put(0, 24);
    h.put(2, 8);
    // The total length is a 64-bit field put as two halves, the upper one zero. A body of 1,000
    // bytes gives 16 + 1,000 + 4 = 1,020 in the lower.
    h.put(0, 32);
    h.put(static_cast<uint32_t>(16 + body.size() + 4), 32);
    Bytes m = h.bytes();
    m.insert(m.end(), body.begin(), body.end());
    for (char c : std::string("7777"))
        m.push_back(static_cast<unsigned char>(c));
    return m;
}

Bytes simple16_message() {
    std::vector<uint32_t> ints(static_cast<std::size_t>(kNx) * kNy);
    // The sine keeps the integers between 2,768 and 62,768, so each one fits in 16 bits.
    for (std::size_t i = 0; i < ints.size(); ++i)
        ints[i] = static_cast<uint32_t>(32768 + 30000 * std::sin(0.001 * static_cast<double>(i)));
    return whole_message(simple_message(kNx, kNy, 200.0f, -8, 0, 16, ints, 0));
}

void run_ours(benchmark::State& state, const Bytes& message) {
    if (message.empty()) {
        state.SkipWithError("no message");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / "nimbo_grib2_bench";
    fs::create_directories(dir);
    nimbo::set_program_folder(dir, false);
    // Reframed once, ahead of the timed loop, so that the rate measures the unpacking and not this
    // preparation.
    const Bytes framed = reframe(message);
    std::vector<float> grid(static_cast<std::size_t>(kNx) * kNy);
    for (auto _ : state) {
        int32_t n = 0;
        nimbo::GempakStatus st;
        gb2_ugem(framed, 0, -9999.0f, kNx, kNy, 0, n, grid, st);
        if (st != nimbo::kNoFailure) {
            state.SkipWithError("unpacking failed");
            // SkipWithError does not leave a range-for loop by itself; without the break the
            // failing call would be repeated.
            break;
        }
        benchmark::DoNotOptimize(grid.data());
    }
    state.counters["values/s"] = benchmark::Counter(static_cast<double>(grid.size()) *
                                                        static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void run_eccodes(benchmark::State& state, const Bytes& message) {
    if (message.empty()) {
        state.SkipWithError("no message");
        return;
    }
    std::vector<double> values(static_cast<std::size_t>(kNx) * kNy);
    for (auto _ : state) {
        // A new handle in each pass keeps decoded state from carrying over, and puts the parsing
        // of the message into the measured time. The handle reads the caller's bytes in place, so
        // message must outlive it.
        codes_handle* h = codes_handle_new_from_message(nullptr, message.data(), message.size());
        // Goes in as the room in values and comes back as the number decoded, hence set again in
        // each pass.
        size_t n = values.size();
        codes_get_double_array(h, "values", values.data(), &n);
        codes_handle_delete(h);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["values/s"] = benchmark::Counter(static_cast<double>(values.size()) *
                                                        static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

void BM_Grib2Complex2_Ours(benchmark::State& s) {
    run_ours(s, gdas_message());
}
void BM_Grib2Complex2_EcCodes(benchmark::State& s) {
    run_eccodes(s, gdas_message());
}
void BM_Grib2Simple16_Ours(benchmark::State& s) {
    run_ours(s, simple16_message());
}
void BM_Grib2Simple16_EcCodes(benchmark::State& s) {
    run_eccodes(s, simple16_message());
}
BENCHMARK(BM_Grib2Complex2_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grib2Complex2_EcCodes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grib2Simple16_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Grib2Simple16_EcCodes)->Unit(benchmark::kMillisecond);

} // namespace
