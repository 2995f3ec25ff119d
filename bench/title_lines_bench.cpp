// The title lines of one picture of ten overlays: each group writes its
// label page and replays every page drawn so far onto the text rows, so the
// replay grows with the overlays.
#include <benchmark/benchmark.h>

#include <fstream>
#include <vector>

#include "command/records.h"
#include "core/format/fortran_format.h"
#include "graphics/pen.h"
#include "gridfile/records.h"
#include "kit/paths.h"
#include "kit/surface.h"
#include "maps/records.h"
#include "planview/label_files.h"
#include "planview/records.h"
#include "planview/statuses.h"
#include "planview/title_lines.h"
#include "sample_folder.h"

namespace {

using namespace nimbo;

void BM_TitleLinesTenOverlays(benchmark::State& state) {
    bench::use_sample_folder("titles");
    close_all_windows();
    open_window(kMainWindow, 1300, 800);
    SETGRAPHICSPARMS();
    LabelFileStatus status;
    LBINIT(status);
    ignore_status(status); // the time is measured; the tests check the titles
    FILBLK.run_year = 2026;
    FILBLK.run_month = 12;
    FILBLK.run_day = 12;
    FILBLK.current_file = 1;
    const std::vector<C10> words = {C10("TEMP")};
    const std::vector<char> last{' '}, overlay{'&'};
    for (auto _ : state) {
        REWLBL();
        PRVSET = false;
        for (int k = 0; k < 10; ++k) {
            std::ofstream(resolve("NIMBL1.TMP"), std::ios::app)
                << fmt_i(12, 4) << ' ' << fmt_i(-999, 4) << "  850 -999" << fmt_i(1, 5) << '\n';
            CNTBLK.FLDRSW = true;
            LblCom& l = LBLCOM;
            l.LBLCOD[0] = C3("LTM");
            l.LBLROW[0] = 1;
            l.LBLCOD[1] = C3("LWT");
            l.LBLROW[1] = static_cast<int16_t>(1 + 3 * (k % 8));
            l.LBLNRQ = 2;
            WRTLBL(1, words, k == 0 ? last : overlay, 13, 0, 0, 0, 0);
        }
    }
}
BENCHMARK(BM_TitleLinesTenOverlays)->Unit(benchmark::kMillisecond);

} // namespace
