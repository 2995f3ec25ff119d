// A bounded, reproducible fuzz run of the GRIB2 target without libFuzzer:
// seeds are hand-made messages and the re-framed messages of the GRIB2 files
// given, mutated with a fixed seed for a given time.
//   grib2_fuzz_run [--seconds N] [--seed S] [--write-seeds DIR] [FILE|DIR ...]
#include <filesystem>
#include <vector>

#include "gempak/fuzz/fuzz_driver.h"
#include "gempak/grib2_support.h"
#include "grib2make/grib2make.h"

namespace fs = std::filesystem;
using namespace nimbo::grib2make;

namespace {

// Puts the 8 octets in front that the fuzz target takes off again: power of ten 0, kx and ky with
// the high octet first, the scanning mode, and two octets the target does not read. A kx of 300
// becomes 1 and 44.
Bytes with_header(const Bytes& framed, int32_t kx, int32_t ky, int32_t scan = 0x40) {
    Bytes b{0,
            static_cast<unsigned char>(kx >> 8),
            static_cast<unsigned char>(kx),
            static_cast<unsigned char>(ky >> 8),
            static_cast<unsigned char>(ky),
            static_cast<unsigned char>(scan),
            0,
            0};
    b.insert(b.end(), framed.begin(), framed.end());
    return b;
}

std::vector<Bytes> hand_made() {
    std::vector<Bytes> out;
    const uint32_t ints[] = {0, 5, 255, 7, 9, 1};
    out.push_back(with_header(simple_message(3, 2, 100.0f, 0, 1, 8, ints), 3, 2));
    // The row lengths 3 and 2 add up to the 5 points given to the grid section.
    const int32_t rows[] = {3, 2};
    const Bytes thinned[] = {ident_section(),
                             {},
                             grid_section(0, latlon_values(0, 2, 0x40), 5, 2, rows),
                             product_section(),
                             drs_section(5, 0, drt_head(0, 0, 0, 8)),
                             bitmap_section(255),
                             data_section(pack_bits(ints, 8))};
    out.push_back(with_header(frame(thinned), 5, 3));
    std::vector<int32_t> drt = drt_head(0, 0, 0, 8);
    drt.insert(drt.end(), {1, 1, 0, 0, 1, 0, 8, 0, 1, 4, 8, 2, 1});
    const Bytes data[] = {Bytes{10, 12, 0, 0, 2, 0, 0x1b}};
    // Four of the six points are present, which is the 4 given to the data representation section;
    // the grid itself keeps 6 points.
    const uint8_t bits[] = {1, 1, 0, 1, 1, 0};
    const Bytes complex[] = {ident_section(),
                             {},
                             grid_section(0, latlon_values(6, 1, 0x40), 6),
                             product_section(),
                             drs_section(4, 3, drt),
                             bitmap_section(0, bits),
                             data_section(data[0])};
    out.push_back(with_header(frame(complex), 6, 1));
    return out;
}

void add_file(const fs::path& p, std::vector<Bytes>& seeds) {
    const auto msgs = split_messages(nimbo::testing::read_file(p));
    // At most four messages are taken from a file, so one long file does not crowd out the other
    // seeds.
    for (std::size_t k = 0; k < msgs.size() && k < 4; ++k) {
        const Bytes framed = reframe(msgs[k]);
        const auto info = nimbo::testing::framed_info(framed);
        // The same limit as in the target, which returns at once for a larger grid; the 64-bit
        // product cannot overflow.
        if (!framed.empty() && int64_t{info.ni} * info.nj <= (1 << 22))
            seeds.push_back(with_header(framed, info.ni, info.nj));
    }
}

} // namespace

int main(int argc, char** argv) {
    nimbo::fuzz::Run r;
    r.name = "grib2 fuzz";
    // The target reads its parameters from octets 0 to 5. A cut in mutate leaves at least header +
    // 2 octets, here 8, the least the target accepts.
    r.header = 6;
    r.add_file = add_file;
    r.wanted = [](const fs::path& p) {
        return p.extension() != ".xz" && p.extension() != ".md" && p.extension() != ".degrib2";
    };
    r.small = [](const Bytes& s) {
        // A short message can still declare a huge grid, so the points count as well: 360 x 181 is
        // small, 720 x 361 is not. The octets can be indexed because with_header gives a seed at
        // least 8.
        return s.size() < 65536 && (s[1] << 8 | s[2]) * (s[3] << 8 | s[4]) < 100000;
    };
    // The hand-made seeds also keep the list from being empty when no file is named, as the driver
    // picks with rng() % seeds.size().
    return nimbo::fuzz::run(r, hand_made(), argc, argv);
}
