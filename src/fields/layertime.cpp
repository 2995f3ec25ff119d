/*
 * Turns a request's time and layer words into the hours and levels to fetch, then merges two
 * fetched grids into the first one. The word that chose the operands must also choose the merge,
 * so both steps read the same request. Separately, it appends a label line per field to a scratch
 * file and mirrors the last label in CNTBLK; FieldLabelsKept saves and restores both.
 */
#include "fields/layertime.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "core/format/fortran_format.h"
#include "core/grid/gridops.h"
#include "core/io/binio.h"
#include "core/io/reads_kept.h"
#include "core/nav/records.h"
#include "core/state/request.h"
#include "gridfile/records.h"
#include "gridfile/statuses.h"
#include "gridfile/stepping.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"

namespace nimbo {

namespace {

// The hour after `hour` in the file's hour list; at the end of the list the
// last hour itself.
int16_t next_listed_hour(int16_t hour) {
    nimbo::StepStatus status;
    SETFHR('+', 1, hour, status);
    // At the end of the list the step leaves the last hour, as wanted.
    ignore_status(status);
    return hour;
}

int16_t w16(int32_t v) {
    return static_cast<int16_t>(v);
}

} // namespace

// Words 1 and 2 pick HR1 or HR2 alone, 3 to 9 pair HR1 with HR2, and words above 10 pair IFHR with
// the next listed hour. With word 14, IFHR 6 and a next listed hour of 12, the result is first 6,
// second 12, count 2. The second hour is filled in even when the count is 1.
OperatorHours operator_hours(const SpcBlk& req) {
    const int16_t tw = req.time_word;
    OperatorHours h;
    const int16_t next = tw > 10 ? next_listed_hour(req.IFHR) : req.IFHR;
    if (tw == 1 || (tw >= 3 && tw <= 9))
        h.first = req.HR1;
    else if (tw == 2)
        h.first = req.HR2;
    else
        h.first = req.IFHR;
    h.count = tw > 2 ? 2 : 1;
    if (tw >= 3 && tw <= 9)
        h.second = req.HR2;
    else if (tw > 10)
        h.second = next;
    else
        h.second = req.IFHR;
    return h;
}

// Words of zero or below fall through to the plain level LVL.
C4 first_layer_level(const SpcBlk& req) {
    const int16_t lw = req.layer_word;
    if (lw == 2) return req.LVL2;
    if (lw == 1 || lw > 2) return req.LVL1;
    return req.LVL;
}

bool layer_has_second_level(const SpcBlk& req) {
    return req.layer_word > 2;
}

// The result overwrites the first grid; for LAVE the sum is then halved. The bounds narrow to 16
// bits, so nx and ny must fit an int16_t.
void combine_levels(const SpcBlk& req, float* first, const float* second, int32_t nx, int32_t ny) {
    const int16_t lw = req.layer_word;
    const int16_t iop = lw == LDIF ? int16_t{-1} : int16_t{1};
    GSUMDF(second, first, first, iop, nx, ny, 1, w16(nx), 1, w16(ny));
    if (lw == LAVE) GMULTC(first, first, 0.5f, nx, ny, 1, nx, 1, ny);
}

// Words 4, 5, 14 and 15 difference the grids and the others add them, with 3 and 13 halving the
// sum to a mean.
void combine_hours(const SpcBlk& req, float* first, const float* second, int32_t nx, int32_t ny) {
    const int16_t tw = req.time_word;
    const bool difference = tw == 4 || tw == 5 || tw == 14 || tw == 15;
    GSUMDF(second, first, first, difference ? int16_t{-1} : int16_t{1}, nx, ny, 1, w16(nx), 1,
           w16(ny));
    if (tw == 3 || tw == 13) GMULTC(first, first, 0.5f, nx, ny, 1, nx, 1, ny);
    if (tw == 5) {
        // An hour of -1 counts as hour 0.
        const int32_t h1 = req.HR1 == -1 ? 0 : req.HR1;
        const int32_t h2 = req.HR2 == -1 ? 0 : req.HR2;
        const float dt = static_cast<float>(h2 - h1) * 3600.0f;
        // Word 5 gives a rate per second: hours 6 and 12 make dt 21600. Equal hours keep the
        // factor at 1 rather than dividing by zero.
        const float factor = std::fabs(dt) <= 0.001f ? 1.0f : 1.0f / dt;
        GMULTC(first, first, factor, nx, ny, 1, nx, 1, ny);
    }
}

namespace {

// The label file while reads are kept.
nimbo::OwnFile& kept_labels() {
    // Closed as the scope that keeps it ends: needs no reset.
    static nimbo::OwnFile kept;
    return kept;
}

} // namespace

void write_field_label(bool previous_fetch_was_pres) {
    const bool due = !CNTBLK.FLDRSW || (CNTBLK.param_word1 == 0 && CNTBLK.param_word2 == 0);
    if (!due) return;
    // After a pressure fetch, a section size above 1 suppresses the label. Returning before FLDRSW
    // is set leaves a first label still due at the next call.
    if (previous_fetch_was_pres && !(MODBLK.xsect_size <= 1 && MODBLK.tsect_size <= 1)) return;
    CNTBLK.FLDRSW = true;
    const auto packed = [](const C4& c) {
        return get_i32(reinterpret_cast<const unsigned char*>(c.data()));
    };
    CNTBLK.FLDREC = {CNTBLK.label_hour1, CNTBLK.label_hour2, packed(CNTBLK.label_level1),
                     packed(CNTBLK.label_level2), CNTBLK.label_file};
    const std::string record = fmt_i(CNTBLK.label_hour1, 4) + " " + fmt_i(CNTBLK.label_hour2, 4) +
                               " " + CNTBLK.label_level1.str() + " " + CNTBLK.label_level2.str() +
                               " " + fmt_i(CNTBLK.label_file, 4);
    if (reads_kept()) {
        // Kept open for the scope, its records written out as it ends (or
        // as the records are read, by FieldLabelsKept).
        nimbo::OwnFile& kept = kept_labels();
        // Opening and registering the close happen together, so each opening has one release.
        if (!kept.is_open()) {
            kept.clear();
            kept.open(resolve("NIMBL1.TMP"), std::ios::app);
            when_reads_released([] { kept_labels().close(); });
        }
        kept << record << '\n';
        return;
    }
    nimbo::OwnFile out(resolve("NIMBL1.TMP"), std::ios::app);
    out << record << '\n';
}

FieldLabelsKept::FieldLabelsKept()
    : written_(CNTBLK.FLDRSW), last_word_(CNTBLK.STGRSW), last_record_(CNTBLK.FLDREC) {
    // Pushes buffered labels to disk so that the snapshot includes them.
    if (kept_labels().is_open()) kept_labels().flush();
    FileReader in(resolve("NIMBL1.TMP"), std::ios::binary);
    records_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

FieldLabelsKept::~FieldLabelsKept() {
    // Flushed before the truncation, otherwise lines still buffered could land after the restored
    // contents.
    if (kept_labels().is_open()) kept_labels().flush();
    nimbo::OwnFile(resolve("NIMBL1.TMP"), std::ios::binary | std::ios::trunc) << records_;
    CNTBLK.FLDRSW = written_;
    CNTBLK.STGRSW = last_word_;
    CNTBLK.FLDREC = last_record_;
}

} // namespace nimbo
