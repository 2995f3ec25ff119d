#include "command/diagnostic_handlers.h"

#include <algorithm>
#include <vector>

#include "core/grid/gridops.h"
#include "core/grid/missing.h"
#include "core/grid/stackops.h"
#include "core/nav/records.h"
#include "maps/mapfactors.h"
#include "sounding/library/misc.h"

using namespace nimbo;

DiagOutcome nimbo::section_relative(DiagWord& x) {
    GrdStk& s = x.s;
    const DiagRoutine r = x.found.row->routine;
    if (s.count < 2) {
        if (r == DiagRoutine::kSectionRel)
            diag_error_box("---  TOO FEW ARRAY FOR XREL ---",
                           "  ----------  TOO FEW ARRAY FOR XREL ----------");
        else if (r == DiagRoutine::kTangent)
            diag_error_box("---  TOO FEW ARRAY FOR TANG/VTNG  ---",
                           "  ------  TOO FEW ARRAY FOR TANG/VTNG  ------  ");
        else
            diag_error_box("---  TOO FEW ARRAY FOR NORM/VNRM  ---",
                           "  ------   TOO FEW ARRAY FOR NORM/VNRM  ------ ");
        return DiagOutcome::kFailed;
    }
    float* u = s.slot(s.count - 1);
    float* v = s.slot(s.count);
    const ModBlk& m = MODBLK;
    if (x.name == "EREL") {
        // The west-east line through the time section's point; in a time
        // section itself the pair stays as it is.
        if (!m.tsect) {
            const auto& e = m.tsect_line;
            ROTATE(u, v, s.nx, s.ny, e[0], e[1], e[2], e[3]);
        }
        return DiagOutcome::kDone;
    }
    // The line's direction on the earth at each point.
    std::vector<float> hx(s.points()), hy(s.points());
    const bool spaced = map_intervals(hx, hy);
    const auto& e = m.xsect_grid;
    ROTATE(u, v, s.nx, s.ny, e[0], e[1], e[2], e[3], spaced ? hx.data() : nullptr,
           spaced ? hy.data() : nullptr);
    if (r == DiagRoutine::kNormal) {
        if (x.name == "NORM") {
            SGRCPY(v, u, s.nx, s.ny);
            --s.count;
        } else {
            ACONST(u, s.nx, s.ny, 0.0f);
        }
    } else if (x.name == "VTNG") {
        ACONST(v, s.nx, s.ny, 0.0f);
    } else if (x.name == "TANG") {
        --s.count;
    } else if (r == DiagRoutine::kTangent) {
        // "VCR"/"OCR" words: the vertical motion as the second component,
        // scaled for the section and exaggerated by the word's digit.
        const char digit = x.w[3];
        const float times = digit >= '1' && digit <= '9' ? static_cast<float>(digit - '0') : 1.0f;
        const bool fits = s.has_room(s.count + 3);
        if (!fits || fetch_into_slot(s, x.name.starts_with("VCR") ? "VVEL" : "OMEG", s.count + 1) !=
                         kNoFailure) {
            std::fill_n(v, s.points(), GMISS);
        } else {
            // A time section has no line: its scale word -9999 counts as
            // 9999 (the record itself is left alone).
            const float length = m.xsect_length == kNoSectionLength ? 9999.0f : m.xsect_length;
            const float k = -(length / 1300.0f) * VV2CMS(x.call.level_pass) * times;
            GMULTC(s.slot(s.count + 1), v, k, s.nx, s.ny, 1, s.nx, 1, s.ny);
        }
    }
    return DiagOutcome::kDone;
}
