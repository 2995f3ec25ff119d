// The developer's look at the analysis of one sounding: loads the file,
// runs the sounding panels' analysis of the surface parcel (the convective
// analysis and the profile analysis with code 31), and prints the parcel
// slots 9-41 and the result slots 42-101.
//
//   sounding_report FILE [LIXLVL]
#include <cstdio>
#include <string>
#include <vector>

#include "cli/options.h"
#include "sounding/records.h"
#include "soundings/column_chain.h"
#include "soundings/sounding_file.h"

using namespace nimbo;

constexpr const char* kUsage =
    "usage: sounding_report FILE [LIFTED-INDEX-PRESSURE]\n"
    "Loads the sounding FILE, runs the analysis the sounding panels run on the\n"
    "surface parcel, and prints the parcel slots 9-41 and the result slots 42-101\n"
    "(slot number and value; the -8D layer bounds on the line of slot 82).\n";

int main(int argc, char** argv) {
    if (auto stop = tools::answer_options(argc, argv, "sounding_report", kUsage)) return *stop;
    if (argc < 2 || argc > 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    std::vector<std::string> left_out;
    const int levels = tools::load_sounding(argv[1], &error, &left_out);
    for (const std::string& line : left_out)
        std::fprintf(stderr, "sounding_report: %s\n", line.c_str());
    if (levels < 0) {
        std::fprintf(stderr, "sounding_report: %s\n", error.c_str());
        return 1;
    }
    if (argc == 3) LIXLVL = FixedText<3>(argv[2]);
    PCLBLK.parcel = 1; // the surface parcel
    std::vector<float> bounds;
    const SndSlots s = tools::run_panels(tools::sounding_profile(), bounds).params;
    for (int slot = kPLPL; slot <= kEILB; ++slot) {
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
