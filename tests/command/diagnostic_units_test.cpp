// The units the titles state for the diagnostic words.
#include <gtest/gtest.h>

#include "command/diagnostic_units.h"

namespace {

TEST(DiagnosticUnits, WordsAndLevelKinds) {
    struct Case {
        const char *word, *level, *units;
    };
    const Case cases[] = {
        {"FRTG", " 500", "0.05 K/100KM/3H"}, // 20 is 1 K per 100 km per 3 h
        {"DFRM", " 500", "/S"},
        {"TURBH", " 300", "1E-5 /S"},
        {"OMEG", " 500", "HPA/S"},
        {"SHER", " 500", "M2/S2"},
        {"SHRVCT03U", " 500", "M/S"},
        {"QVCTNU", " 700", "K/M/S"},
        {"TEMP", "I300", "C"},
        {"PSYM", "I300", "DAM"},
        {"PSYM", " 500", "10 J/KG"},
        {"HGHT", " 500", ""}, // the field's own
    };
    for (const Case& c : cases)
        EXPECT_EQ(nimbo::diagnostic_units(c.word, nimbo::C4(c.level)), c.units) << c.word;
}

} // namespace
