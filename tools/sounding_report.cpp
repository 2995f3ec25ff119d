// The developer's look at the analysis of one sounding: loads the file,
// runs the surface parcel's column analysis and the profile analysis with
// code 31, and prints the result slots 42-101.
//
//   sounding_report FILE [LIXLVL]
#include <cstdio>
#include <string>

#include "cli/options.h"
#include "sounding/analysis/sounding_parms.h"
#include "sounding/records.h"
#include "soundings/column_chain.h"
#include "soundings/sounding_file.h"

using namespace nimbo;

constexpr const char* kUsage =
    "usage: sounding_report FILE [LIFTED-INDEX-PRESSURE]\n"
    "Loads the sounding FILE, runs the surface parcel's column analysis and the\n"
    "profile analysis, and prints the result slots 42-101.\n";

int main(int argc, char** argv) {
    if (auto stop = tools::answer_options(argc, argv, "sounding_report", kUsage)) return *stop;
    if (argc < 2 || argc > 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    if (tools::load_sounding(argv[1], &error) < 0) {
        std::fprintf(stderr, "sounding_report: %s\n", error.c_str());
        return 1;
    }
    if (argc == 3) LIXLVL = FixedText<3>(argv[2]);
    PCLBLK.parcel = 1; // the surface parcel
    const SndProf p = tools::sounding_profile();
    SndSlots s{};
    tools::fill_parcel_slots(tools::run_column(p), s);
    std::array<float, 200> bounds{};
    bounds.fill(kSndMissing);
    SOUNDINGPARMS(31, p.pres, p.temp, p.dwpt, p.drct, p.sped, p.hght, p.n, s, bounds);
    for (int slot = kPWATER; slot <= kEILB; ++slot) {
        if (slot == kDValueBounds) {
            std::printf("%3d", slot);
            for (float b : bounds)
                if (b != kSndMissing) std::printf(" %.1f", b);
            std::printf("\n");
            continue;
        }
        std::printf("%3d %.4f\n", slot, s[slot]);
    }
    return 0;
}
