// The command reference that the Help menu opens names every word of the
// program's word tables (the derived fields and the flag words) and the
// words the executor recognises in its own code.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "command/diagnostic_table.h"
#include "command/flag_words.h"
#include "support/fixtures.h"
#include "support/program_run.h"

namespace {

// The reference's words: runs of capitals and digits.
std::set<std::string> words_of(const std::string& text) {
    std::set<std::string> out;
    std::string w;
    for (char c : text + " ") {
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            w += c;
        } else if (!w.empty()) {
            out.insert(w);
            w.clear();
        }
    }
    return out;
}

using CommandReferenceTest = nimbo::testing::NimboTest;

TEST_F(CommandReferenceTest, NamesEveryWordOfTheCommandLanguage) {
    const auto path = std::filesystem::path(NIMBO_TEST_DIR).parent_path() / "resources" / "DOC" /
                      "NIMBOSCAN Users Guide.md";
    const std::set<std::string> known = words_of(nimbo::testing::read_text(path));
    ASSERT_FALSE(known.empty()) << path;
    std::string missing;
    auto check = [&](std::string_view w) {
        if (!known.contains(std::string(w))) missing += std::string(w) + " ";
    };
    // A row matched by a prefix or an infix is still typed as its member
    // words: the key alone is no word.
    for (const nimbo::DiagRow& row : nimbo::diagnostic_table())
        for (const nimbo::DiagMember& m : row.members)
            check(m.word);
    for (std::string_view w : nimbo::flag_table_words())
        check(w);
    // The words a forecaster cannot guess come first.
    for (std::string_view w : {"CINT", "FULG", "DATA", "4PNL", "XSCT", "LIST", "DUMP"})
        check(w);
    // The words the executor knows in its own code, not from a table; of a
    // regular family (SMT2..SMT9, FIL1, LTM1 ...) the members the guide names.
    static constexpr std::string_view kExecutorWords[] = {
        // operators on the stack
        "ZERO", "GMIN", "GMAX", "GMEN", "GSDV", "ZPOS", "ZNEG", "INV1", "QUAD", "SINE", "COSN",
        "TNGT", "ASIN", "ACOS", "ATAN", "ALOG", "LG10", "EXPP", "EX10", "SQRT", "ABSV", "INVS",
        "SMTH", "SMOO", "SMT2", "SMT9", "VSMT", "VSMO", "VSM2", "VSM9", "SMAX", "SMIN", "MAGN",
        "UCMP", "XCMP", "VCMP", "YCMP", "SCPY", "SSWP", "VCPY", "VSWP", "SSUM", "SDIF", "SAVR",
        "SMLT", "SDVD", "STND", "VSUM", "VDIF", "VAVR", "VMLT", "VDVD", "VTND", "DOTP", "CRSP",
        "HRLY", "PRHR", "DALY", "PRDY", "SADC", "SSBC", "SMLC", "SDVC", "SPOW", "VADC", "VSBC",
        "VMLC", "VDVC", "VPOW", "GWFS", "GWFV", "RGTN", "RLTN", "MGTN", "MLTN", "VECR", "LAPSP",
        "LAPSH", "MWNDP", "MWNDH", "MWNDPU", "MWNDPV", "MWNDHU", "MWNDHV", "CALCSYSMO",
        "SYSRWIND", "WSTOS01", "WSTOV", "RSTOS", "RSTOV", "LFIL", "FILS",
        // hours, levels and layers
        "ANAL", "INIT", "GUES", "GES6", "SFHR", "FHOR", "SFHS", "FHRS", "FHR1", "FHR2", "TAVE",
        "TDIF", "TTOT", "TTND", "TMDF", "TMSM", "TMAV", "TMTN", "SLVL", "SLYR", "LAYR", "LEVL",
        "LVL1", "LYR1", "LVL2", "LYR2", "LAVE", "LDIF", "LSUM", "LADD", "LYDF", "LYSM", "LYAV",
        "SVLV", "RSLV", "SVLY", "RSLY", "LVL0", "HOUR", "CLIMO30", "CLIMO60", "ANOMLY30",
        "ANOMLY60", "MMSL", "NMSL",
        // how a picture is drawn
        "GTXX", "LTXX", "GRTN", "GTNE", "LSTN", "LTNE", "GTLT", "SLIN", "CISV", "CNUM", "CNSM",
        "KSMO", "DPOS", "DNEG", "DAT", "DATT", "DATB", "DATU", "BOX1", "HILO", "MXMN", "MAXS",
        "MAXD", "MINS", "MIND", "HIIS", "HIID", "LOWS", "LOWD", "NCLB", "NLBL", "CLR1", "CLRA",
        "BKG0", "BKGA", "1SEC", "11SC", "03KM", "WDFL", "WSFL", "MAP", "EMAP", "MAPA", "PLOTGC",
        "LAST", "LST1", "SCLR", "RCLR", "EAVG", "EVAR", "ESTD", "POSMASK", "NEGMASK", "AND", "OR",
        "NOT",
        // title lines
        "LTM", "LFD", "LLN", "LMN", "LDN", "LPL", "LFL", "LLL", "LSN", "LFO", "LWT", "LNDF",
        "LDEF",
        // views, pages and panels
        "PLAN", "AREA", "ASTN", "XSTN", "CROS", "XSCI", "XSTI", "CRSI", "XSCH", "XSTH", "CRSH",
        "TIME", "TSCI", "TSTI", "TIMI", "TSCH", "TSTH", "TIMH", "XLTN", "XLNT", "XWID", "XNRO",
        "XLVL", "THRS", "STUV", "TEPH", "HODO", "BUFK", "STIDU", "STWX", "FRNT", "TRAJ", "WIN1",
        "WIN2", "WIN3", "WIN4", "SAVE", "ENDS", "ENDM", "REST", "SAVS", "ERAS", "BKWT", "PRNT",
        "SVMP", "ANIM", "ANMA", "ANFA",
        // files, macros and the session
        "OPEN", "DELETE", "FIL1", "FI07", "SFIL", "BSMP", "LOOP", "EMAC", "ENDL", "BEGT", "ENDT",
        "DELT", "CMDS", "LCMD", "RPT1", "CMD1", "TXT1", "LTX1", "CSTMGRID", "QUIT", "STOP",
        "EXIT", "END", "HELP", "HLPC", "HLPX", "TEXT", "TUTR", "CONT", "WAIT",
        // the words of a few settings and the fields under their own names
        "CINH", "TPCI", "CPCI", "PWAI", "NULL", "LSVG", "SAVM", "ULVL", "UTIM", "TINC", "THN1",
        "THN9", "THNA", "THNK", "THN0", "NS05", "SCL1", "SCL9", "DML1", "DML9", "MOD1", "MOD9",
        "MOD2", "1DGT", "9DGT", "LNW1", "LNW3"};
    for (std::string_view w : kExecutorWords)
        check(w);
    EXPECT_EQ(missing, "") << "words without a line in " << path;
}

} // namespace
