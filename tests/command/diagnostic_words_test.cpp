#include "command/diagnostic_words.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command/diagnostic_routines.h"
#include "command/records.h"
#include "core/grid/gridstack.h"
#include "core/nav/records.h"
#include "kit/runlog.h"
#include "support/fixtures.h"

using namespace nimbo;

namespace {

// What a double saw: the routine, its mode, the slot it was handed (the
// new top, or u of the pair), the stack count then, the level and hour.
struct Seen {
    std::string routine;
    int mode = 0;
    int slot = 0;
    int count = 0;
    std::string level;
    int hour = 0;
};

// Puts recording doubles in place of every diagnostic routine; they set
// the stack count as the routines do and record each call.
class Recorder {
  public:
    explicit Recorder(GrdStk& s) : saved_(diagnostic_routines()) {
        DiagnosticRoutines& r = diagnostic_routines();
        r.calcipv = [this](float*, int32_t, int32_t, int16_t t, const C4&, const C4&, const C8&,
                           DiagnosticStatus&) { note("CALCIPV", 0, t); };
        r.calcpv = word("CALCPV");
        r.coldfrontsaloft = word("CALCCOLDFNTSALOFT");
        r.calccsi = word("CALCCSI");
        r.calcmaul = word("CALCMAUL");
        r.calclids = word("CALCLIDS");
        r.mcsmatprob = word("CALCMCSMATPROB");
        r.calcisal = [this](GrdStk& g, DiagnosticStatus&) {
            note("CALCISAL", 0, g.count), ++g.count;
        };
        r.calcinad = [this](GrdStk& g, DiagnosticStatus&) {
            note("CALCINAD", 0, g.count), ++g.count;
        };
        r.frntwave = [this](GrdStk& g, DiagnosticStatus&) { note("FRNTWAVE", 0, g.count); };
        r.frntspeed = [this](GrdStk& g, DiagnosticStatus&) { note("FRNTSPEED", 0, g.count); };
        r.frntzone = [this](GrdStk& g, DiagnosticStatus&) { note("FRNTZONE", 0, g.count); };
        r.calstrm = [this](GrdStk& g, DiagnosticStatus&) { note("CALSTRM", 0, g.count); };
        r.calcjcbn = [this](GrdStk& g) { note("CALCJCBN", 0, g.count - 1), --g.count; };
        r.frntadvct = [this](GrdStk& g, int16_t f, DiagnosticStatus&) {
            note("FRNTADVCT", f, g.count);
        };
        r.calccorfidi = [this](GrdStk& g, int16_t f, DiagnosticStatus&) {
            note("CALCCORFIDI", f, g.count);
        };
        r.qfvector = [this](GrdStk& g, int16_t f, DiagnosticStatus&) {
            note("QFVECTOR", f, g.count);
            if (f <= 6 || f == 19) ++g.count; // the whole vectors
        };
        r.strmfunc_velpot = [this](GrdStk& g, int16_t f, DiagnosticStatus&) {
            note("CALCSTRMFUNC_VELPOT", f, g.count - 1);
            if (f < 27) --g.count; // a single grid in place of the pair
        };
        r.calcfrtg = pair("CALCFRTG");
        r.calcvforce = pair("CALCVFORCE");
        r.rotfrntg = pair("CALCROTFRNTG");
        r.escalarfrntg = pair("CALCESCALARFRNTG");
        r.calcturb = pair("CALCTURB");
        r.strmfuncvector = [this, &s](float* s1, float*, int16_t f, int16_t& n, int32_t, int32_t,
                                      DiagnosticStatus&) {
            note("CALCSTRMFUNCVECTOR", f, slot_of(s, s1));
            if (f == 2 || f == 5 || f == 6) ++n;
        };
        r.calcerpv = [this](float*, int32_t, int32_t, int16_t t, DiagnosticStatus& st) {
            note("CALCERPV", 0, t);
            st = kErtelRelaxationMissing; // its status is not looked at
        };
        r.calcbvf = [this](GrdStk&, int32_t f, int16_t t, int32_t, DiagnosticStatus&) {
            note("CALCBVF", f, t);
        };
        r.calcpsym = [this, &s](float* out, int32_t, int32_t, DiagnosticStatus&) {
            note("CALCPSYM", 0, slot_of(s, out));
        };
        r.vtcytrough = [this, &s](const float* u, const float*, float*, float*, int32_t, int32_t,
                                  int16_t f,
                                  DiagnosticStatus&) { note("CALCVTCYTROUGH", f, slot_of(s, u)); };
        r.trough_ridge = [this](GrdStk& g) {
            note("TROFRIDGEVECTOR", 0, g.count);
            g.count = 2;
            return kNoFailure;
        };
        r.thetae = [this](float*, int32_t, int32_t, int16_t t, int16_t m, DiagnosticStatus&) {
            note("THETAE", m, t);
        };
        r.slantwisecape = [this](GrdStk&, int16_t t, int32_t, int32_t, std::string_view, int32_t,
                                 int16_t&, DiagnosticStatus&) { note("CALCSLANTWISECAPE", 0, t); };
        r.getshear = [this](const C10&, float*, int16_t t, const C4&, const C4&, int32_t, int32_t,
                            DiagnosticStatus&) { note("GETSHEAR", 0, t); };
        stack_ = &s;
    }
    ~Recorder() { diagnostic_routines() = saved_; }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    std::vector<Seen> seen;

  private:
    void note(const char* routine, int mode, int slot) {
        seen.push_back({routine, mode, slot, stack_->count, SPCBLK.LVL.str(), SPCBLK.IFHR});
    }
    static int slot_of(GrdStk& s, const float* p) {
        return static_cast<int>((p - s.grids.data()) / static_cast<std::ptrdiff_t>(s.points())) + 1;
    }
    DiagnosticRoutines::StackWord word(const char* name) {
        return [this, name](GrdStk&, int16_t t, std::string_view, DiagnosticStatus&) {
            note(name, 0, t);
        };
    }
    DiagnosticRoutines::Pair pair(const char* name) {
        return [this, name](const float* u, const float*, float*, int32_t, int32_t, int16_t f,
                            DiagnosticStatus&) { note(name, f, slot_of(*stack_, u)); };
    }
    DiagnosticRoutines saved_;
    GrdStk* stack_ = nullptr;
};

class DiagnosticWordsTest : public nimbo::testing::NimboTest {
  protected:
    void SetUp() override {
        stack_.allocate(4, 3);
        SPCBLK.LVL = " 500";
        SPCBLK.LVL1 = " 850";
        SPCBLK.LVL2 = " 500";
        SPCBLK.IFHR = 12;
    }
    DiagOutcome run(const char* word, int count, ExecutorKind kind = ExecutorKind::kCommand) {
        stack_.count = static_cast<int16_t>(count);
        DiagnosticCall call{stack_, kind, 1, &dash_};
        return diagnostic_word(call, C10(word));
    }
    GrdStk stack_;
    C8 dash_{"MXN     "};
};

// The table's words, from the dispatch table of the command language: the
// routine each reaches, its mode (counting up from `mode` along the words;
// 0 for none), the grids it needs, and the stack count it leaves, from
// three grids stacked (the routines' own counts played by the doubles).
struct Row {
    const char* words;
    const char* routine;
    int mode;
    int needs;
    int after; // the stack count left from 3
    int slot;  // the slot handed over: the new top (4) or u of the pair (2)
    const char* level = " 500";
};

const Row kRows[] = {
    {"IPVO IPVA IPVU", "CALCIPV", 0, 0, 4, 4, "I300"},
    {"PVTA PVTE PVTS PVAA PVEA PVSA", "CALCPV", 0, 0, 4, 4},
    {"ISAL", "CALCISAL", 0, 0, 5, 4},
    {"INAD", "CALCINAD", 0, 0, 5, 4},
    {"JCBN", "CALCJCBN", 0, 2, 2, 2},
    {"FNADVTA FNADVTW", "FRNTADVCT", 1, 0, 4, 4},
    {"FNTW", "FRNTWAVE", 0, 0, 4, 4},
    {"FNSP", "FRNTSPEED", 0, 0, 5, 4},
    {"FNZN", "FRNTZONE", 0, 0, 4, 4},
    {"CFDV", "CALCCORFIDI", 1, 0, 5, 4},
    {"CFDVU CFDVV", "CALCCORFIDI", 2, 0, 4, 4},
    {"FRTG", "CALCFRTG", 0, 2, 2, 2},
    {"FVCT QVCT FVCTS QVCTS FVCTN QVCTN", "QFVECTOR", 1, 0, 5, 4},
    {"FVCTU FVCTV QVCTU QVCTV FVCTSU FVCTSV QVCTSU QVCTSV FVCTNU FVCTNV QVCTNU QVCTNV", "QFVECTOR",
     7, 0, 4, 4},
    {"VFORCE", "CALCVFORCE", 0, 2, 2, 2},
    {"VELPOT STRMFNC VELPOTHW STRMFNCHW UNDI VNDI UIRR VIRR UHAR VHAR UHVP VHVP USUMVP VSUMVP "
     "USUMSF VSUMSF UDIFF VDIFF UDIFFVP VDIFFVP UDIFFSF VDIFFSF UDD VDD UROT VROT",
     "CALCSTRMFUNC_VELPOT", 1, 0, 2, 2},
    {"WINDNDI WINDIRR WINDHAR WINDINV WINDINS WINDDIFF WINDDIFFV WINDDIFFS WINDDD WINDROT",
     "CALCSTRMFUNC_VELPOT", 27, 0, 3, 2},
    {"VCHI", "CALCSTRMFUNCVECTOR", 1, 0, 4, 4},
    {"PSIVCT", "CALCSTRMFUNCVECTOR", 2, 0, 5, 4},
    {"PSIU PSIV", "CALCSTRMFUNCVECTOR", 3, 0, 4, 4},
    {"PSIXD PSIYD", "CALCSTRMFUNCVECTOR", 5, 0, 5, 4},
    {"PSIXDX PSIXDY PSIYDX PSIYDY", "CALCSTRMFUNCVECTOR", 7, 0, 4, 4},
    {"GSTRM", "CALSTRM", 0, 0, 4, 4},
    {"RFGN RFGD RFGT RFGV", "CALCROTFRNTG", 1, 2, 2, 2},
    {"EFGN EFGD EFGT EFGG", "CALCESCALARFRNTG", 1, 2, 2, 2},
    {"TURBH TURBV TURBT", "CALCTURB", 1, 2, 2, 2},
    {"ERPV", "CALCERPV", 0, 0, 4, 4},
    {"BVFS BVFQ BVFP", "CALCBVF", 1, 0, 4, 4},
    {"PSYM", "CALCPSYM", 0, 0, 4, 4},
    {"UAVG VAVG USHR VSHR RMSU RMSV RMSP RMDR LMSU LMSV LMSP LMDR SHER SHEL SHOR SHOL TCSH BLKS "
     "DBRSH BRSH SMV3075U SMV3075V SMV1585U SMV1585V SHRVCT03U SHRVCT03V SHRVCT36U SHRVCT36V "
     "SHRVCT612U SHRVCT612V",
     "GETSHEAR", 0, 0, 4, 4},
    {"WAVG RMSS LMSS TSHR SRWR SRWL SMV3075 SMV1585 SHRVCT03 SHRVCT36 SHRVCT612", "GETSHEAR", 0, 0,
     5, 4},
    {"SHRRVRT SHRAVRT CRVRVRT CRVAVRT TROFAXIS JETAXIS JETANGLE", "CALCVTCYTROUGH", 1, 2, 2, 2},
    {"MCSPROB MAXSHR", "CALCMCSMATPROB", 0, 0, 4, 4},
    {"TRVC", "TROFRIDGEVECTOR", 0, 0, 2, 3},
    {"THTE", "THETAE", 1, 0, 4, 4},
    {"EPOT", "THETAE", 1, 0, 4, 4},
    {"THTS THTM THTW THTEWB", "THETAE", 2, 0, 4, 4},
    {"CFA WFA", "CALCCOLDFNTSALOFT", 0, 0, 4, 4},
    {"SCAPE SCIN SCAPEP SCPTP", "CALCSLANTWISECAPE", 0, 0, 4, 4},
    {"CSI PSI", "CALCCSI", 0, 0, 4, 4},
    {"MAUL WKMAUL", "CALCMAUL", 0, 0, 4, 4},
    {"LIDS LIDSDT LIDSLOW LIDSDTLOW LIDSHIGH LIDSDTHIGH SWBPTMAX SWBPTMAXLO SWBPTMAXHI LIDVALUE "
     "LIDVALUELO LIDVALUEHI",
     "CALCLIDS", 0, 0, 4, 4},
};

TEST_F(DiagnosticWordsTest, EveryWordReachesItsRoutineWithItsModeSlotsAndCount) {
    Recorder rec(stack_);
    for (const Row& row : kRows) {
        std::istringstream words(row.words);
        std::string w;
        for (int mode = row.mode; words >> w; mode += row.mode > 0 ? 1 : 0) {
            SCOPED_TRACE(w);
            SPCBLK.LVL = row.level;
            SPCBLK.LVL1 = row.level == std::string("I300") ? "I300" : " 850";
            SPCBLK.LVL2 = row.level == std::string("I300") ? "I310" : " 500";
            rec.seen.clear();
            ASSERT_EQ(run(w.c_str(), 3), DiagOutcome::kDone);
            ASSERT_EQ(rec.seen.size(), 1u);
            const Seen& seen = rec.seen[0];
            EXPECT_EQ(seen.routine, row.routine);
            EXPECT_EQ(seen.mode, mode);
            EXPECT_EQ(seen.slot, row.slot);
            EXPECT_EQ(seen.level, row.level);
            EXPECT_EQ(seen.hour, 12);
            EXPECT_EQ(stack_.count, row.after);
            if (row.needs > 0) {
                rec.seen.clear();
                EXPECT_EQ(run(w.c_str(), row.needs - 1), DiagOutcome::kFailed);
                EXPECT_TRUE(rec.seen.empty());
                EXPECT_EQ(stack_.count, row.needs - 1);
            }
        }
    }
}

// The bulk Richardson shear words preset their layer; the other shear words
// leave the request's layer to decide.
TEST_F(DiagnosticWordsTest, BulkShearWordsPresetTheirHeightLayer) {
    Recorder rec(stack_);
    for (const ExecutorKind kind : {ExecutorKind::kCommand, ExecutorKind::kMask}) {
        SHRBLK = {};
        run("BRSH", 0, kind);
        EXPECT_EQ(SHRBLK.mode, 1);
        EXPECT_EQ(SHRBLK.top, 6000);
        run("DBRSH", 0, kind);
        EXPECT_EQ(SHRBLK.top, 9000);
    }
    SHRBLK = {};
    run("BLKS", 0);
    EXPECT_EQ(SHRBLK.mode, 0);
}

// A word that passes a family's first test but has no mode, and the words
// one executor knows and the other does not, go on down the chain.
TEST_F(DiagnosticWordsTest, WordsOutsideTheirExecutorOrFamilyGoOnDownTheChain) {
    Recorder rec(stack_);
    for (const char* w : {"RFGX", "TURBQ", "EFG", "AVCTQ", "PVCT", "XREL", "VCR3", "TANG"})
        EXPECT_EQ(run(w, 3), DiagOutcome::kNotMine) << w;
    for (const char* w : {"FNADVTA", "FNADVTW", "WINDINS"})
        EXPECT_EQ(run(w, 3, ExecutorKind::kMask), DiagOutcome::kNotMine) << w;
    EXPECT_TRUE(rec.seen.empty());
    EXPECT_EQ(run("PVCT", 3, ExecutorKind::kMask), DiagOutcome::kDone);
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].routine, "QFVECTOR");
    EXPECT_EQ(rec.seen[0].mode, 19);
    EXPECT_EQ(stack_.count, 5);
    // In a section the circulation words are taken, "OCR" ones by the
    // command executor only.
    MODBLK.xsect_length = 500.0f;
    EXPECT_EQ(run("OCR2", 0, ExecutorKind::kMask), DiagOutcome::kNotMine);
    EXPECT_EQ(run("VCR2", 0, ExecutorKind::kMask), DiagOutcome::kFailed);
}

// The potential-vorticity refusals: a box, nothing pushed, the walk goes
// on; ERPV goes on whatever its routine says.
TEST_F(DiagnosticWordsTest, PotentialVorticityWordsRefuseTheWrongLayers) {
    Recorder rec(stack_);
    struct Case {
        const char* word;
        const char* level;
        const char* bottom;
        const char* top;
        const char* log;
    };
    const Case cases[] = {
        {"IPVO", " 850", " 850", " 500",
         "UNABLE TO CALCULATE ISENTROPIC POTENTIAL VORTICITY ON  NON-ISENTROPIC LAYERS"},
        {"IPVU", "I300", "I300", " 500",
         "UNABLE TO CALCULATE ISENTROPIC POTENTIAL VORTICITY ON  NON-ISENTROPIC LAYERS"},
        {"PVTA", " 500", "H100", " 500",
         "UNABLE TO CALCULATE ISOBARIC POTENTIAL VORTICITY ON  NON-PRESSURE LAYERS"},
        {"PVSA", "I300", " 850", " 500",
         "UNABLE TO CALCULATE ISOBARIC POTENTIAL VORTICITY ON  NON-PRESSURE LAYERS"},
        {"ERPV", " 500", " 850", "I310",
         "UNABLE TO CALCULATE ERTEL POTENTIAL VORTICITY ON  NON-ISENTROPIC LAYERS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        SPCBLK.LVL = c.level;
        SPCBLK.LVL1 = c.bottom;
        SPCBLK.LVL2 = c.top;
        runlog::clear_captured();
        EXPECT_EQ(run(c.word, 1), DiagOutcome::kDone);
        EXPECT_EQ(stack_.count, 1);
        EXPECT_TRUE(runlog::captured_contains(c.log));
    }
    EXPECT_TRUE(rec.seen.empty());
    SPCBLK.LVL = SPCBLK.LVL1 = SPCBLK.LVL2 = " 500";
    EXPECT_EQ(run("ERPV", 1), DiagOutcome::kDone); // its double answers 4
    EXPECT_EQ(stack_.count, 2);
}

// "PSYM" on isentropic-type levels is a stored field.
TEST_F(DiagnosticWordsTest, MontgomeryStreamfunctionIsFetchedOnIsentropicLevels) {
    Recorder rec(stack_);
    for (const char* level : {"I300", "E320", "W290"}) {
        SPCBLK.LVL = level;
        EXPECT_EQ(run("PSYM", 0), DiagOutcome::kNotMine) << level;
    }
    EXPECT_TRUE(rec.seen.empty());
}

// The section-relative words: too few grids give their box and the failure
// path; the pair is turned along the line.
TEST_F(DiagnosticWordsTest, SectionRelativeWordsTurnThePairAlongTheLine) {
    MODBLK.xsect_length = 800.0f;
    MODBLK.xsect_grid = {1.0f, 1.0f, 1.0f, 3.0f}; // a south-north line
    const struct {
        const char* word;
        const char* log;
    } few[] = {{"XREL", "  ----------  TOO FEW ARRAY FOR XREL ----------"},
               {"VTNG", "  ------  TOO FEW ARRAY FOR TANG/VTNG  ------  "},
               {"VCR2", "  ------  TOO FEW ARRAY FOR TANG/VTNG  ------  "},
               {"NORM", "  ------   TOO FEW ARRAY FOR NORM/VNRM  ------ "}};
    for (const auto& c : few) {
        runlog::clear_captured();
        EXPECT_EQ(run(c.word, 1), DiagOutcome::kFailed) << c.word;
        EXPECT_TRUE(runlog::captured_contains(c.log)) << c.word;
    }
    const auto pair = [&](float u, float v) {
        std::fill_n(stack_.slot(1), stack_.points(), u);
        std::fill_n(stack_.slot(2), stack_.points(), v);
    };
    // Along a south-north line a southerly wind is all along, a westerly
    // all across (to the left of the line: negative).
    pair(3.0f, 4.0f);
    ASSERT_EQ(run("TANG", 2), DiagOutcome::kDone);
    EXPECT_EQ(stack_.count, 1);
    EXPECT_NEAR(stack_.slot(1)[5], 4.0f, 1e-5f);
    pair(3.0f, 4.0f);
    ASSERT_EQ(run("NORM", 2), DiagOutcome::kDone);
    EXPECT_EQ(stack_.count, 1);
    EXPECT_NEAR(stack_.slot(1)[5], -3.0f, 1e-5f);
    pair(3.0f, 4.0f);
    ASSERT_EQ(run("VNRM", 2), DiagOutcome::kDone);
    EXPECT_EQ(stack_.count, 2);
    EXPECT_EQ(stack_.slot(1)[5], 0.0f);
    EXPECT_NEAR(stack_.slot(2)[5], -3.0f, 1e-5f);
    // Without a data file the vertical motion cannot be had: the second
    // component is missing, never what was there before.
    pair(3.0f, 4.0f);
    ASSERT_EQ(run("VCR3", 2), DiagOutcome::kDone);
    EXPECT_EQ(stack_.count, 2);
    EXPECT_NEAR(stack_.slot(1)[5], 4.0f, 1e-5f);
    EXPECT_EQ(stack_.slot(2)[5], 9.9e31f);
    // Outside a section they are no diagnostics.
    MODBLK.xsect_length = -9999.0f;
    EXPECT_EQ(run("XREL", 2), DiagOutcome::kNotMine);
    MODBLK.tsect = true;
    EXPECT_EQ(run("XREL", 2), DiagOutcome::kDone);
}

} // namespace
