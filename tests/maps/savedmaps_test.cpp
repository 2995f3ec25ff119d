// Zoom and pan macros; saving maps in MAPFIL\MAP.IDX and deleting them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/io/binio.h"
#include "core/nav/records.h"
#include "kit/paths.h"
#include "kit/runlog.h"
#include "maps/records.h"
#include "maps/savedmaps.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;
using namespace nimbo;
using nimbo::runlog::captured_contains;

namespace {

class SavedMaps : public nimbo::testing::NimboTest {
  protected:
    // A missing file gives an empty list, not an error, so a macro that was never written shows up
    // in the callers as a wrong line count.
    static std::vector<std::string> macro() {
        std::ifstream in(resolve("MACROS\\0000.CMD"));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    // Puts the map centre and size into MAPCTR, lets ADJMAP write the macro for one button code,
    // and returns its AREA line. A macro that hasn't exactly four lines gives an empty string, so
    // the comparison fails instead of reading past the end.
    static std::string area_after(float lat, float lon, float size, int32_t code) {
        MAPCTR.FLAT = lat;
        MAPCTR.FLON = lon;
        MAPCTR.BLOWUP = size;
        C555 line("OLD TEXT");
        ADJMAP(line, code);
        EXPECT_EQ(line.trimmed(), "0000.");
        const auto lines = macro();
        return lines.size() == 4 ? lines[1] : "";
    }
    // Records count from 1 and the list from 0, so idx[1] is record 2. Reading stops at the first
    // record that can't be read, and an index that can't be opened counts as empty.
    static std::vector<SavedMap> index() {
        std::vector<SavedMap> out;
        DirectFile f;
        if (!f.open(resolve("MAPFIL\\MAP.IDX"), kSavedMapRecord, DirectFile::Mode::Read))
            return out;
        unsigned char r[kSavedMapRecord];
        for (std::size_t n = 1; f.read(n, r); ++n)
            out.push_back(decode_saved_map(r));
        return out;
    }
    // Stroke files of a "map" and its centre.
    void map_at(float lat, const std::string& strokes) {
        // The strokes go into both files, so the text of a saved copy tells which map it came
        // from.
        folder_.write("QCONTEMP.OUT", "outlines " + strokes);
        folder_.write("QCONLTLN.OUT", "grid " + strokes);
        MAPCTR.FLAT = lat;
        MAPCTR.FLON = 100;
        MAPCTR.BLOWUP = 20;
        NAVBLK.IPJTYP = "NLCC";
        NAVBLK.GLONVT = 95;
        MAPNAM.label = "WORLD";
    }
    static std::string text_of(const std::string& name) {
        std::ifstream in(resolve(name));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SavedMaps, ZoomAndPanMacro) {
    // At size 50 the step is 25, and code 2 takes it off: 50 - 25 = 25.00.
    EXPECT_EQ(area_after(40, 100, 50, 2), "AREA   40.00  100.00  25.00");
    EXPECT_EQ(macro(),
              (std::vector<std::string>{"LOOP", "AREA   40.00  100.00  25.00", "EMAP", "ENDL"}));
    // The step grows with the distance.
    struct Case {
        float size;
        int32_t code;
        const char* area;
    };
    // The steps behind these values: 25 at size 50 but 20 at 49.9, 15 at 30, 2.5 at 5 but 1.5 at
    // 4.99 and below. Codes 1 and 2 change the size, 3 and 4 the longitude, 6 lowers the latitude,
    // and 7 changes nothing.
    for (const Case c :
         {Case{50, 1, "AREA   40.00  100.00  75.00"}, Case{49.9f, 1, "AREA   40.00  100.00  69.90"},
          Case{5, 3, "AREA   40.00  102.50   5.00"}, Case{4.99f, 4, "AREA   40.00   98.50   4.99"},
          Case{30, 6, "AREA   25.00  100.00  30.00"}, Case{1.5f, 2, "AREA   40.00  100.00   0.00"},
          Case{1.0f, 2, "AREA   40.00  100.00  -0.50"}, Case{20, 7, "AREA   40.00  100.00  20.00"}})
        EXPECT_EQ(area_after(40, 100, c.size, c.code), c.area) << c.size << " " << c.code;
    // Panning north stops at the pole.
    EXPECT_EQ(area_after(85, 100, 20, 5), "AREA   90.00  100.00  20.00");
}

TEST_F(SavedMaps, SavesCoexistAndAreFreedAgain) {
    DIRBLK.open_request = true;
    map_at(40, "A");
    LSDMAP(0);
    LSDMAP(0); // the same map again: one entry
    EXPECT_TRUE(DIRBLK.open_request);
    map_at(45, "B");
    LSDMAP(0);
    auto idx = index();
    // Fatal, because the lines below index up to idx[2].
    ASSERT_EQ(idx.size(), 3u); // record 1 stays the single slot
    // A map's number is one less than its record, so record 2 holds map 001.
    EXPECT_EQ(idx[1].number.str(), "001");
    EXPECT_EQ(idx[2].number.str(), "002");
    EXPECT_FLOAT_EQ(idx[1].lat, 40);
    EXPECT_EQ(idx[1].projection.str(), "NLCC");
    EXPECT_EQ(idx[1].label.trimmed(), "WORLD");
    EXPECT_EQ(text_of("MAPFIL\\QCONTEMP.001"), "outlines A");
    EXPECT_EQ(text_of("MAPFIL\\QCONLTLN.001"), "grid A");
    EXPECT_EQ(text_of("MAPFIL\\QCONTEMP.002"), "outlines B");
    EXPECT_TRUE(captured_contains("SAVED MAP 002"));

    // Deleting map 1 removes exactly its copies; the next save reuses the
    // record.
    folder_.write("MAPFIL/QCONTEMP.0011", "not ours");
    // Starts at a value other than kNoFailure, so the check below proves that DELMAP set it.
    SavedMapStatus status = SavedMapStatus::from_number(9);
    // The argument is the record, not the map's number: 2 removes the files ending in .001.
    DELMAP(2, status);
    EXPECT_EQ(status, kNoFailure);
    EXPECT_FALSE(fs::exists(resolve("MAPFIL\\QCONTEMP.001")));
    EXPECT_FALSE(fs::exists(resolve("MAPFIL\\QCONLTLN.001")));
    EXPECT_TRUE(fs::exists(resolve("MAPFIL\\QCONTEMP.0011")));
    EXPECT_TRUE(fs::exists(resolve("MAPFIL\\QCONTEMP.002")));
    // The record stays in the index and is only marked free, so map 002 keeps its place and its
    // number.
    EXPECT_TRUE(index()[1].free());
    map_at(50, "C");
    LSDMAP(0);
    idx = index();
    ASSERT_EQ(idx.size(), 3u);
    EXPECT_FLOAT_EQ(idx[1].lat, 50);
    EXPECT_EQ(text_of("MAPFIL\\QCONTEMP.001"), "outlines C");

    // A copy that fails leaves the index as it was.
    fs::remove(resolve("QCONTEMP.OUT"));
    // A latitude that no saved map has, so the save can't be passed over as a repeat of map C and
    // does reach the copying.
    MAPCTR.FLAT = 55;
    LSDMAP(0);
    EXPECT_EQ(index().size(), 3u);
}

} // namespace
