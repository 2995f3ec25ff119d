// A program folder with fresh label files, a data file's run date and
// request, and the text rows read back from the kit's recorded calls.
#pragma once

#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "command/records.h"
#include "core/format/fortran_format.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/recorder.h"
#include "maps/records.h"
#include "planview/label_files.h"
#include "planview/statuses.h"
#include "planview/title_lines.h"
#include "shell/records.h"
#include "support/fixtures.h"

namespace nimbo::testing {

class LabelTest : public NimboTest {
  protected:
    LabelTest() {
        LabelFileStatus status;
        LBINIT(status); // no USER\NIMBLBL.USR: no title and no flight-level table
        // Row n is drawn at y = 40 - n.
        PNLBLK.rows_fit = 40;
        PNLBLK.row_world = 1;
        FILBLK.run_year = 2026;
        FILBLK.run_month = 12;
        FILBLK.run_day = 12;
        FILBLK.run_hour = 0;
        FILBLK.current_file = 1;
        GRDHDR.IMODEL = "SMPA";
        SPCBLK.LVL = " 850";
        SPCBLK.LVL1 = " 500";
        SPCBLK.LVL2 = " 300";
        SPCBLK.IFHR = 12;
        SPCBLK.HR2 = 12;
        STSBLK.version_text = "V:NMB-0.1.0";
        STSBLK.version_len = 11;
        WINBLK.AMIN = -12.5f;
        WINBLK.AMAX = 20.25f;
        WINBLK.AMEAN = 3.5f;
        WINBLK.ASTD = 7.0f;
    }

    // A label request as the label words make it.
    static void request(const char* code, int32_t line) {
        LblCom& l = LBLCOM;
        l.LBLCOD[static_cast<std::size_t>(l.LBLNRQ)] = C3(code);
        l.LBLROW[static_cast<std::size_t>(l.LBLNRQ)] = static_cast<int16_t>(line);
        ++l.LBLNRQ;
    }
    // A field label record as field evaluation writes it.
    static void fetched(int32_t hour1, int32_t hour2, const char* level1, const char* level2,
                        int32_t file = 1) {
        std::ofstream(resolve("NIMBL1.TMP"), std::ios::app)
            << fmt_i(hour1, 4) << ' ' << fmt_i(hour2, 4) << ' ' << C4(level1).str() << ' '
            << C4(level2).str() << ' ' << fmt_i(file, 4) << '\n';
        CNTBLK.FLDRSW = true;
    }

    // The text last drawn on each row while `draw` ran (row 0 is drawn in
    // row 1's place).
    template <class Draw> static std::map<int, std::string> rows(Draw draw) {
        Recorder rec;
        draw();
        std::map<int, std::string> shown;
        for (const KitCall& c : rec.named("IGrCharOut"))
            shown[static_cast<int>(std::lround(40.0 - c.args[1]))] = c.text;
        return shown;
    }
    // One picture of the words; the last delimiter "&" makes it an
    // overlay.
    static std::map<int, std::string> picture(int32_t labels = 1, char last = ' ',
                                              std::vector<C10> words = {C10("TEMP")}) {
        std::vector<char> delims(words.size(), ' ');
        delims.back() = last;
        return rows([&] { WRTLBL(labels, words, delims, 13, 0, 0, 0, 0); });
    }
    static std::string trimmed(const std::string& s) { return s.substr(0, len_trim(s)); }
};

} // namespace nimbo::testing
