// grib-fields [--lambert] FILE [COUNT [NX NY]]: writes COUNT distinct GRIB2
// fields (134) of NX x NY points (800 x 600) into FILE, for timing the
// converters against a plain decode of the same file (tools/paired-timing);
// --lambert on a Lambert conformal grid of 81.27 km (93 x 65 points is
// NCEP's grid 211, a regional run's: 181 such fields are its fixed costs).
// grib-fields --members FILE [MEMBERS TIMES STEP]: an ensemble's GRIB1
// pressure-level analyses (10 members, 4 times, 2.5 degrees: 160 messages).
// grib-fields --onto-lambert SOURCE FILE [NX NY KM]: a global GRIB2 run's
// fields laid onto NCEP's Lambert grid 211 (or NX x NY points of KM km from
// its first point), as a regional run (NAM) holds them.
// grib-fields --mercator FILE [NX NY]: a wave model's significant wave
// height at hour 6 on its Mercator grid of 2517 x 1793 points of 7 km (or
// NX x NY points), for timing the converter on a large Mercator grid.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/options.h"
#include "gribmake.h"

int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: grib-fields [--lambert] FILE [COUNT [NX NY]]\n"
        "Writes COUNT distinct GRIB2 fields (default 134) of NX x NY points (default\n"
        "800 x 600) into FILE, on a latitude/longitude grid of 0.1 degree, or with\n"
        "--lambert on a Lambert conformal grid of 81.27 km (NCEP's grid 211 for 93 x 65).\n"
        "       grib-fields --members FILE [MEMBERS TIMES STEP]\n"
        "Writes an ensemble's GRIB1 analyses into FILE: MEMBERS members (10) at TIMES\n"
        "times (4), temperature and geopotential at 850 and 500 hPa each, on a global\n"
        "grid of STEP degrees (2.5).\n"
        "       grib-fields --onto-lambert SOURCE FILE [NX NY KM]\n"
        "Writes the fields of SOURCE, a GRIB2 run on a global latitude/longitude grid,\n"
        "into FILE interpolated onto NCEP's Lambert conformal grid 211 (93 x 65 points of\n"
        "81.27 km), or NX x NY points of KM km from its first point, under the NAM's\n"
        "generating process.\n"
        "       grib-fields --mercator FILE [NX NY]\n"
        "Writes a wave model's significant wave height at hour 6 into FILE, on a Mercator\n"
        "grid of 7 km true at 20 N: NX x NY points (default 2517 x 1793, NCEP's wave grid).\n";
    if (auto stop = nimbo::tools::answer_options(
            argc, argv, "grib-fields", kUsage,
            {"--lambert", "--members", "--onto-lambert", "--mercator"}))
        return *stop;
    if (argc > 1 && std::string(argv[1]) == "--members") {
        if (argc != 3 && argc != 6) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        const int members = argc > 3 ? std::atoi(argv[3]) : 10;
        const int times = argc > 3 ? std::atoi(argv[4]) : 4;
        const double step = argc > 3 ? std::atof(argv[5]) : 2.5;
        if (members < 1 || times < 1 || times > 4 || !(step > 0 && step <= 90)) {
            std::fprintf(stderr, "grib-fields: bad members, times or step\n");
            return 2;
        }
        if (!nimbo::converters::write_member_fields(argv[2], members, times, step)) {
            std::fprintf(stderr, "grib-fields: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--onto-lambert") {
        nimbo::converters::LambertMessage m;
        if (argc == 7) {
            m.nx = std::atol(argv[4]);
            m.ny = std::atol(argv[5]);
            m.dx = 1000.0 * std::atof(argv[6]);
        }
        if ((argc != 4 && argc != 7) || m.nx < 2 || m.ny < 2 || !(m.dx > 0)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (!nimbo::converters::write_lambert_run(argv[2], argv[3], m)) {
            std::fprintf(stderr, "grib-fields: cannot lay %s onto the Lambert grid into %s\n",
                         argv[2], argv[3]);
            return 1;
        }
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--mercator") {
        const long nx = argc == 5 ? std::atol(argv[3]) : 2517;
        const long ny = argc == 5 ? std::atol(argv[4]) : 1793;
        if ((argc != 3 && argc != 5) || nx < 2 || ny < 2) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        if (!nimbo::converters::write_mercator_wave_field(argv[2], nx, ny)) {
            std::fprintf(stderr, "grib-fields: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    const bool lambert = argc > 1 && std::string(argv[1]) == "--lambert";
    if (lambert) {
        --argc;
        ++argv;
    }
    if (argc < 2 || argc == 4 || argc > 5) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 134;
    const long nx = argc > 4 ? std::atol(argv[3]) : 800, ny = argc > 4 ? std::atol(argv[4]) : 600;
    if (count < 1 || nx < 2 || ny < 2) {
        std::fprintf(stderr, "grib-fields: bad count or size\n");
        return 2;
    }
    if (!nimbo::converters::write_distinct_fields(argv[1], count, nx, ny, lambert)) {
        std::fprintf(stderr, "grib-fields: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
