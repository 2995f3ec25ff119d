// The short names of the converter's notes, found in ecCodes' concept files
// by our own reader: the same as ecCodes' key "shortName" on messages made
// to meet the entries of every centre's list (every entry whose conditions
// an entry of another name shares, where the order decides, and a sample
// of the rest), on the shared GRIB files, and where a file is of a form the
// reader does not take.
#include <cstdio>
#include <fstream>
#include <map>
#include <set>

#include <eccodes.h>

#include "gribnames.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace nimbo::converters;

namespace {

class GribNames : public nimbo::testing::NimboTest {};

std::string ecc_short_name(codes_handle* h) {
    char buf[256] = {};
    size_t len = sizeof buf;
    codes_get_string(h, "shortName", buf, &len);
    return buf;
}

std::string definitions() {
    const char* p = codes_definition_path(nullptr);
    const std::string all = p ? p : "";
    return all.substr(0, all.find(':'));
}

std::optional<ConceptFile> read_concepts(const fs::path& p) {
    std::ifstream in(p);
    if (!in) return std::nullopt;
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse_concept_file(text);
}

// A message of the edition from ecCodes' samples, of the centre, made to
// meet an entry's conditions as far as ecCodes lets them be set (the
// template and the surfaces first, which bring the other keys).
codes_handle* made_message(int edition, const std::string& centre, const ConceptFile& f,
                           const ConceptFile::Entry& e) {
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, edition == 2 ? "GRIB2" : "GRIB1");
    size_t len = centre.size();
    codes_set_string(h, "centre", centre.c_str(), &len);
    static const std::set<std::string> first{"productDefinitionTemplateNumber", "table2Version",
                                             "typeOfFirstFixedSurface", "typeOfSecondFixedSurface"};
    for (const bool early : {true, false})
        for (uint32_t c = e.first; c < e.first + e.count; ++c) {
            const ConceptFile::Condition& cond = f.conditions[c];
            const std::string& key = f.keys[static_cast<std::size_t>(cond.key)];
            if (first.count(key) != static_cast<std::size_t>(early)) continue;
            if (cond.text >= 0) {
                const std::string& t = f.texts[static_cast<std::size_t>(cond.text)];
                len = t.size();
                codes_set_string(h, key.c_str(), t.c_str(), &len);
            } else if (cond.value == GRIB_MISSING_LONG) {
                codes_set_missing(h, key.c_str());
            } else {
                codes_set_long(h, key.c_str(), cond.value);
            }
        }
    return h;
}

// ecCodes' complaints about keys a template lacks are not the test's.
void quiet(const codes_context*, int, const char*) {}

} // namespace

TEST_F(GribNames, ReadsTheConceptFormAndRefusesOthers) {
    const std::optional<ConceptFile> f = parse_concept_file(
        "# a comment\n'2t' = {\n discipline = 0 ;\n scaleFactorOfFirstFixedSurface = missing() ;\n"
        "  typeOfFirstFixedSurface=-3;}\n\" SO2\"= { stepType = \"accum\" ; }\n"
        "130 = { table2Version=128; indicatorOfParameter =130; } # after\n");
    ASSERT_TRUE(f);
    ASSERT_EQ(f->entries.size(), 3u);
    EXPECT_EQ(f->entries[0].name, "2t");
    EXPECT_EQ(f->entries[1].name, " SO2");
    EXPECT_EQ(f->entries[2].name, "130");
    ASSERT_EQ(f->entries[0].count, 3u);
    EXPECT_EQ(f->conditions[1].value, GRIB_MISSING_LONG);
    EXPECT_EQ(f->conditions[2].value, -3);
    EXPECT_EQ(f->keys[static_cast<std::size_t>(f->conditions[2].key)], "typeOfFirstFixedSurface");
    ASSERT_GE(f->conditions[3].text, 0);
    EXPECT_EQ(f->texts[static_cast<std::size_t>(f->conditions[3].text)], "accum");
    EXPECT_EQ(f->entries[2].first, 4u);

    for (const char* bad :
         {"'x' = { level = 1.5 ; }", "'x' = { level = [1, 2] ; }", "'x' = { level = other ; }",
          "'x' = { level = 1 }", "'x' = { level = 1 ;", "'x' { level = 1 ; }", "'x = { }",
          "'x' = { level = 12abc ; }"})
        EXPECT_FALSE(parse_concept_file(bad)) << bad;
    EXPECT_TRUE(parse_concept_file("# nothing\n"));
}

TEST_F(GribNames, GiveEcCodesNamesOnMessagesMadeToEveryCentresEntries) {
    const fs::path defs = definitions();
    if (!fs::is_regular_file(defs / "grib2" / "shortName.def"))
        GTEST_SKIP() << "ecCodes' definition files are not at " << defs;
    codes_context_set_logging_proc(codes_context_get_default(), quiet);
    ShortNames names;
    long compared = 0;
    for (const auto& [edition, centres] : std::vector<std::pair<int, std::vector<std::string>>>{
             {2, {"kwbc", "ecmf", "cnmc", "eswi", "edzw"}}, {1, {"kwbc", "ecmf", "eswi"}}}) {
        const std::string g = "grib" + std::to_string(edition);
        // The lists: the master's, ECMWF's (and its legacy names), each
        // centre's; each entry's
        // conditions as one text.
        struct List {
            std::string centre; // empty: a list every centre reads
            ConceptFile file;
            std::vector<std::string> conditions;
        };
        std::vector<List> lists;
        std::vector<std::pair<std::string, std::string>> paths{
            {"", g + "/shortName.def"}, {"", g + "/localConcepts/ecmf/shortName.def"}};
        if (edition == 2) paths.emplace_back("", g + "/localConcepts/ecmf/shortName.legacy.def");
        for (const std::string& c : centres)
            paths.emplace_back(c, g + "/localConcepts/" + c + "/shortName.def");
        // The names given to each set of conditions: where there are two,
        // the order decides.
        std::map<std::string, std::set<std::string>> named;
        for (const auto& [centre, rel] : paths) {
            if (!fs::exists(defs / rel)) continue;
            std::optional<ConceptFile> f = read_concepts(defs / rel);
            if (!f) {
                ADD_FAILURE() << "the reader does not take " << defs / rel;
                continue;
            }
            List& l = lists.emplace_back(List{centre, std::move(*f), {}});
            for (const ConceptFile::Entry& e : l.file.entries) {
                std::set<std::string> all;
                for (uint32_t c = e.first; c < e.first + e.count; ++c) {
                    const ConceptFile::Condition& cond = l.file.conditions[c];
                    all.insert(l.file.keys[static_cast<std::size_t>(cond.key)] + "=" +
                               std::to_string(cond.value) + "/" + std::to_string(cond.text));
                }
                std::string text;
                for (const std::string& t : all)
                    text += t + ";";
                named[text].insert(e.name);
                l.conditions.push_back(std::move(text));
            }
        }
        for (std::size_t ci = 0; ci < centres.size(); ++ci)
            for (const List& l : lists) {
                // The lists every centre reads are made for the first only.
                if (l.centre.empty() ? ci > 0 : l.centre != centres[ci]) continue;
                for (std::size_t k = 0; k < l.file.entries.size(); ++k) {
                    const bool tied = named[l.conditions[k]].size() > 1;
                    if (k % (tied ? 4 : 97) != 0) continue;
                    const ConceptFile::Entry& e = l.file.entries[k];
                    codes_handle* h = made_message(edition, centres[ci], l.file, e);
                    ASSERT_NE(h, nullptr);
                    EXPECT_EQ(names.of(h), ecc_short_name(h))
                        << g << " " << centres[ci] << " entry '" << e.name << "'";
                    codes_handle_delete(h);
                    ++compared;
                }
            }
    }
    EXPECT_GT(compared, 300);
}

TEST_F(GribNames, GiveEcCodesNamesOnTheSharedFiles) {
    NIMBO_REQUIRE_SHARED_DATA("grib2");
    ShortNames names;
    codes_grib_multi_support_on(nullptr);
    long messages = 0;
    for (const auto& e : fs::recursive_directory_iterator(nimbo::testing::shared_data("grib2"))) {
        if (!e.is_regular_file() || e.path().extension() == ".degrib2" ||
            e.path().extension() == ".csv" || e.path().extension() == ".md")
            continue;
        std::FILE* f = std::fopen(e.path().c_str(), "rb");
        ASSERT_NE(f, nullptr);
        int err = 0;
        while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
            EXPECT_EQ(names.of(h), ecc_short_name(h)) << e.path() << " message " << messages;
            codes_handle_delete(h);
            ++messages;
        }
        std::fclose(f);
    }
    codes_grib_multi_support_off(nullptr);
    EXPECT_GT(messages, 300);
    EXPECT_EQ(names.left_to_eccodes(), 0);
}

TEST_F(GribNames, LeaveFilesOfAnotherFormToEcCodes) {
    const fs::path defs = definitions();
    if (!fs::is_regular_file(defs / "grib2" / "shortName.def"))
        GTEST_SKIP() << "ecCodes' definition files are not at " << defs;
    // A definitions folder before ecCodes' own whose master list this
    // reader cannot take, and one whose lists name the sample otherwise:
    // the first leaves the name to ecCodes, the second is read.
    const fs::path odd = folder_.path() / "odd-definitions";
    const fs::path own = folder_.path() / "own-definitions";
    for (const auto& [dir, text] : std::vector<std::pair<fs::path, std::string>>{
             {odd, "'t' = { discipline = [0] ; }\n"},
             {own, "'first' = { discipline = 0 ; parameterCategory = 0 ; parameterNumber = 0 ; }\n"
                   "'second' = { discipline = 0 ; parameterCategory = 0 ; parameterNumber = 0 ; }\n"
                   "'fewer' = { discipline = 0 ; }\n"}}) {
        fs::create_directories(dir / "grib2");
        std::ofstream(dir / "grib2" / "shortName.def") << text;
    }
    // The sample's centre (ECMWF) names it as well, as good and earlier.
    fs::create_directories(own / "grib2" / "localConcepts" / "ecmf");
    std::ofstream(own / "grib2" / "localConcepts" / "ecmf" / "shortName.def")
        << "'local' = { discipline = 0 ; parameterCategory = 0 ; parameterNumber = 0 ; }\n";
    codes_handle* h = codes_grib_handle_new_from_samples(nullptr, "GRIB2");
    ASSERT_NE(h, nullptr);
    const std::string ecc = ecc_short_name(h);
    ShortNames odd_names(odd.string() + ":" + defs.string());
    EXPECT_EQ(odd_names.of(h), ecc);
    EXPECT_EQ(odd_names.left_to_eccodes(), 1);
    // Of entries as good, the later one, the master list's after the
    // centre's (as ecCodes 2.28 chooses with these files); one with fewer
    // conditions loses to all.
    ShortNames own_names(own.string() + ":" + defs.string());
    EXPECT_EQ(own_names.of(h), "second");
    EXPECT_EQ(own_names.left_to_eccodes(), 0);
    codes_handle_delete(h);
}
