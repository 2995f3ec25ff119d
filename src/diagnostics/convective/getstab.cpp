// The stability-index grids by name: the single-level indices directly, the
// rest from the columns of every grid point, collected once per request.
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/console/run_outcome.h"
#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/gridstack.h"
#include "diagnostics/convective/convective_grid.h"
#include "diagnostics/convective/single_level.h"
#include "diagnostics/convective/stability.h"
#include "diagnostics/convective/stability_table.h"
#include "kit/runlog.h"
#include "kit/trace.h"
#include "sounding/analysis/column_collector.h"
#include "sounding/records.h"
#include "sounding/statuses.h"

using nimbo::C10;
using nimbo::C4;

namespace {

constexpr const char* kUnable = "UNABLE TO CALCULATE PARAMETER - ";

// The store of a band of the columns collected for CALCCAPE, on huge
// pages as the column stores of its size: about 13,000 points at forty
// levels of the four values an analysis without winds reads (5,000 with
// the winds). Each MB of memory a process meets for the first time costs
// about as much as the reads of a band more (several ms where memory is
// slow to map), so a band is kept small, as far as the bands' own reads
// allow.
constexpr std::size_t kBandBytes = std::size_t(8) << 20;

using SingleLevel = void (*)(float*, int32_t, int32_t, const C4&, float, nimbo::DiagnosticStatus&);

void sweat(float* grid, int32_t nx, int32_t ny, const C4& level, float aux,
           nimbo::DiagnosticStatus& status) {
    CALCSWET(grid, nx, ny, level, aux, 0.0f, status);
}

// The single-level routines in the order of StabRoutine.
constexpr std::array<SingleLevel, 7> kSingleLevel = {CALCLIFT, CALCSHOW,  sweat,    CALCKINDX,
                                                     CALCTOTL, CALCCTOTL, CALCVTOTL};

// The lifted index's pressure, the three characters after "LFTDX" in the
// name asked for, held in LIXLVL while this request's columns are analysed
// and given back after: a later request (a sounding view, another line)
// lifts to 500 hPa unless it names its own level.
class LiftedIndexLevel {
  public:
    explicit LiftedIndexLevel(const C10& name) : kept_(nimbo::LIXLVL) {
        nimbo::LIXLVL = nimbo::FixedText<3>(name.view().substr(5, 3));
    }
    ~LiftedIndexLevel() { nimbo::LIXLVL = kept_; }
    LiftedIndexLevel(const LiftedIndexLevel&) = delete;
    LiftedIndexLevel& operator=(const LiftedIndexLevel&) = delete;

  private:
    nimbo::FixedText<3> kept_;
};

} // namespace

void GETSTAB(const C10& name, float* grid, int32_t slot, int32_t nx, int32_t ny, const C4& level,
             int16_t, int32_t, nimbo::DiagnosticStatus& status) {
    using namespace nimbo;
    runlog::line("CALCULATING " + name.trimmed() + " - PLEASE WAIT...");
    WRKNAM.result_word = 0;
    status = kNoFailure;
    const std::size_t points =
        static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0));
    float* out = grid + static_cast<std::size_t>(std::max(slot - 1, 0)) * points;
    const auto finish = [] { WRKNAM.result_word = 1; };

    const auto entry = stability_entry(name);
    if (!entry) {
        // Routed here but without a definition: refused before collecting.
        status = kStabilityNotAvailable;
        WTVLMLN(2, std::string(kUnable) + "NOT AVAILABLE");
        outcome::reason(name.trimmed() + " IS NOT AVAILABLE IN THIS PROGRAM");
        return finish();
    }
    if (entry->routine < StabRoutine::kBrch) {
        kSingleLevel[static_cast<std::size_t>(entry->routine)](out, nx, ny, level, 0.0f, status);
        return finish();
    }

    int32_t nlev = 0;
    // The winds only for the words that read them: the shear term of the
    // bulk Richardson number and the profile analysis.
    const bool winds =
        entry->routine == StabRoutine::kBrch || entry->source == StabSource::kProfile;
    int16_t iflg = entry->code;
    const auto announce = [&] {
        trace("*******************************************");
        trace((ListLine("*******GETSTAB: CNAME,IFLG = ") << name.str() << iflg).str());
        trace("*******************************************");
    };
    // The collector's status, handed back as the status.
    ColumnStatus collected;
    const auto unable = [&] {
        status = handed_on<DiagnosticStatus>(collected);
        runlog::line(std::string(kUnable) + (collected == kColumnLevelsUnreadable
                                                 ? "UNABLE TO OPEN FILE"
                                                 : "NOT ENOUGH LEVELS"));
    };
    std::optional<LiftedIndexLevel> lifted_index;
    if (entry->routine == StabRoutine::kColumn && collect_by_bands(nx, ny)) {
        // A large grid's columns a band of rows at a time, each band
        // analysed as it comes.
        std::optional<ColumnGrid> analysis;
        collected = collect_column_bands(nx, ny, 1, winds, kBandBytes, [&](const ColumnBand& band) {
            if (!analysis) {
                announce();
                if (entry->name == "LFTDX") lifted_index.emplace(name);
                analysis.emplace(points, level, iflg);
            }
            analysis->analyse(out + band.first, band.column, band.nlev, band.points, band.slots);
        });
        if (collected != kNoFailure) unable();
        return finish();
    }

    ColumnStore column;
    std::vector<float> zsfc;
    LevelColumn codes{};
    GETPARCEL(column, nlev, codes, zsfc, nx, ny, 1, collected, winds);
    if (collected != kNoFailure) {
        unable();
        return finish();
    }
    announce();
    if (entry->routine == StabRoutine::kBrch) {
        CALCBRCH(out, column, nlev, zsfc, nx, ny, level, 0.0f, iflg, status);
        return finish();
    }
    if (entry->routine == StabRoutine::kBestLift) {
        best_lifted_index_grid(out, column, nlev, nx, ny);
        return finish();
    }
    if (entry->name == "LFTDX") lifted_index.emplace(name);
    CALCCAPE(out, column, nlev, zsfc, nx, ny, level, 0.0f, iflg, status);
    finish();
}
