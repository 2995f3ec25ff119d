// The layer and time operators of field evaluation: which hours and levels a
// request means, how the fields of a layer or a time range are combined, and
// the label record of each display.
//
// SPCBLK's layer word: 0 single level, 1 first layer level, 2 second layer
// level, 3 mean, 4 difference (second minus first), 5 sum. Time word: 0
// current hour, 1 HR1, 2 HR2, 3 mean, 4 difference (HR2 minus HR1), 5
// tendency per second, 6 sum; 10-16 pair the current hour with the next
// hour of the file's hour list (13 mean, 14 and 15 difference, others sum).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/format/fixed_text.h"
#include "core/state/request.h"

namespace nimbo {

struct OperatorHours {
    int16_t first = 0;  // hour of the first field
    int16_t second = 0; // hour of the second field (when count is 2)
    int count = 1;
};

// Each function reads the words of `req`, the request as it stood when the
// fetch began (nested fetches may change SPCBLK meanwhile).

// The hours of the request (the next listed hour from CURRTIM.DSP for time
// words above 10).
OperatorHours operator_hours(const SpcBlk& req);

// The level of the first field of a layer: the second layer level for
// layer word 2, the first for 1 and above 2, else the current level.
C4 first_layer_level(const SpcBlk& req);
// True when the layer word asks for a second level.
bool layer_has_second_level(const SpcBlk& req);

// Combines the second level (`second`) into the first (`first`) over the
// whole grid: difference or sum, halved for the mean.
void combine_levels(const SpcBlk& req, float* first, const float* second, int32_t nx, int32_t ny);
// Combines the second hour into the first: difference or sum, halved for the
// mean, divided by the seconds between HR1 and HR2 for the tendency.
void combine_hours(const SpcBlk& req, float* first, const float* second, int32_t nx, int32_t ny);

// Appends the label record of the display (hours, level labels and file
// index of CNTBLK) to NIMBL1.TMP when this display has none yet; after a
// pressure fetch only in plan view.
void write_field_label(bool previous_fetch_was_pres);

// The field label records of the picture being built (NIMBL1.TMP and the
// record switches of CNTBLK) as they stood when the object was made, put
// back when it goes: fetches that make no picture of their own (a point
// view's profile, a mask) leave no level or hour for the next title.
class FieldLabelsKept {
  public:
    FieldLabelsKept();
    ~FieldLabelsKept();
    FieldLabelsKept(const FieldLabelsKept&) = delete;
    FieldLabelsKept& operator=(const FieldLabelsKept&) = delete;

  private:
    std::string records_;
    bool written_ = false, last_word_ = false;
    std::array<int32_t, 5> last_record_{};
};

} // namespace nimbo
