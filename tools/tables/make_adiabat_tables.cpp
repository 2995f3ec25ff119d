// Build step: walks the lattice of the saturated-adiabat search
// (sounding/library/lattice.h) and makes the adiabats' tables
// (sounding/library/adiabat_search.h) with the library's own routines,
// compiled into this program from the library's sources as the library
// compiles them, and writes them as a source of the library:
//
//   make_adiabat_tables OUT.cpp
//
// Each value is written as its bits, so that the library reads back the
// very value its routines give.
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>

#include "cli/options.h"
#include "sounding/library/adiabat_search.h"
#include "sounding/library/lattice.h"

namespace nimbo::thermo {

// The lattice the tables are made on, walked here: the library reads the
// lattice this program writes.
const LatticePoint* lattice_points() {
    static const WalkedLattice walked = [] {
        WalkedLattice l;
        walk_lattice(l);
        return l;
    }();
    return walked.point.data() + kLatticeHalf;
}

} // namespace nimbo::thermo

namespace {

using nimbo::thermo::AdiabatAxis;

// The walked lattice: its points, then the values W evaluates at.
bool write_lattice(std::FILE* out) {
    using namespace nimbo::thermo;
    WalkedLattice l;
    walk_lattice(l);
    std::fprintf(out, "\nconstinit const LatticePoint kLatticeTable[] = {\n");
    for (const LatticePoint& p : l.point)
        std::fprintf(out,
                     "{std::bit_cast<float>(0x%08xu), std::bit_cast<float>(0x%08xu), "
                     "std::bit_cast<double>(0x%016llxull), std::bit_cast<double>(0x%016llxull)},\n",
                     std::bit_cast<uint32_t>(p.tq), std::bit_cast<uint32_t>(p.es),
                     static_cast<unsigned long long>(std::bit_cast<uint64_t>(p.log_tq)),
                     static_cast<unsigned long long>(std::bit_cast<uint64_t>(p.c)));
    std::fprintf(out, "};\n\nconstinit const float kLatticeKeys[] = {\n");
    int n = 0;
    for (const float key : l.key)
        std::fprintf(out, "std::bit_cast<float>(0x%08xu),%s", std::bit_cast<uint32_t>(key),
                     ++n % 4 == 0 ? "\n" : " ");
    return std::fprintf(out, "};\n") > 0;
}

// One table as an array of the values' bits, eight to a line.
bool write_table(std::FILE* out, const char* name, const AdiabatAxis& thetas,
                 const AdiabatAxis& ln_p, float (*node)(int, int)) {
    std::fprintf(out, "\nconst uint32_t %s[] = {\n", name);
    int n = 0;
    for (int i = 0; i < thetas.count; ++i)
        for (int j = 0; j < ln_p.count; ++j)
            std::fprintf(out, "0x%08xu,%s", std::bit_cast<uint32_t>(node(i, j)),
                         ++n % 8 == 0 ? "\n" : "");
    return std::fprintf(out, "};\n") > 0;
}

} // namespace

int main(int argc, char** argv) {
    const char* usage =
        "usage: make_adiabat_tables OUT.cpp\n"
        "Writes the saturated adiabats' lattice and tables, made with the sounding\n"
        "library's own routines, as the C++ source OUT.cpp.\n";
    // The build's own step: no options but these, and nothing written for
    // them (an option is no name of the source to write).
    if (const auto stop = nimbo::tools::answer_options(argc, argv, "make_adiabat_tables", usage))
        return *stop;
    if (argc != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    const std::string path = argv[1], part = path + ".part";
    std::FILE* out = std::fopen(part.c_str(), "w");
    if (!out) {
        std::fprintf(stderr, "make_adiabat_tables: cannot write %s\n", part.c_str());
        return 1;
    }
    using namespace nimbo::thermo;
    bool ok = std::fputs("// Made by make_adiabat_tables as the program was built: do not edit.\n"
                         "#include <bit>\n#include <cstdint>\n\n"
                         "#include \"sounding/library/adiabat_search.h\"\n"
                         "#include \"sounding/library/lattice.h\"\n\n"
                         "namespace nimbo::thermo {\n",
                         out) >= 0;
    ok = ok && write_lattice(out);
    ok = ok && write_table(out, "kCrossingNodes", kCrossingThetas, kCrossingLnP, crossing_node);
    ok = ok && write_table(out, "kAdiabatNodes", kAdiabatThetas, kAdiabatLnP, adiabat_node);
    ok = ok && std::fputs("\n} // namespace nimbo::thermo\n", out) >= 0;
    if (std::fclose(out) != 0 || !ok || std::rename(part.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "make_adiabat_tables: cannot write %s\n", path.c_str());
        std::remove(part.c_str());
        return 1;
    }
    return 0;
}
