// The work-grid stack of one request and the names of its slots: the
// records the stack operators work on, filled by the command executor and
// the field evaluation.
//
// Every parameter word pushes a grid; operator words combine the grids on
// top. Slot k (1-based) is the k-th grid, NX by NY values, i fastest. The
// count says how many grids are stacked; the slots above the top serve the
// operators and diagnostics as scratch, so the array holds kScratch slots
// more than the executor ever stacks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/format/fixed_text.h"
#include "core/grid/zeroed_floats.h"

namespace nimbo {

struct GrdStk {
    // Grids the executor stacks at most (one named slot each).
    static constexpr int16_t kMaxCount = 20;
    // Slots above the top used as scratch: up to three by the stack
    // operators, up to thirteen by the diagnostics.
    static constexpr int16_t kScratch = 13;
    static constexpr int16_t kSlots = kMaxCount + kScratch;

    int32_t nx = 0, ny = 0;
    int16_t count = 0;  // grids on the stack
    ZeroedFloats grids; // zeros where nothing was written

    // Sizes the stack for grids of nx by ny points; the count restarts at 0.
    void allocate(int32_t nx_, int32_t ny_) {
        nx = nx_ > 0 ? nx_ : 0;
        ny = ny_ > 0 ? ny_ : 0;
        count = 0;
        grids.reset(static_cast<std::size_t>(kSlots) * points());
    }
    void release() {
        grids.reset(0);
        nx = ny = 0;
        count = 0;
    }

    std::size_t points() const {
        return static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    }
    // True when slot k exists.
    bool has_slot(int k) const { return k >= 1 && k <= kSlots && !grids.empty(); }
    // True when slots 1..k exist (k above the top count as scratch).
    bool has_room(int k) const { return k <= 0 || has_slot(k); }

    // The first value of slot k; throws std::out_of_range for a slot that
    // does not exist.
    float* slot(int k) { return grids.data() + offset(k); }
    const float* slot(int k) const { return grids.data() + offset(k); }

  private:
    std::size_t offset(int k) const {
        if (!has_slot(k))
            throw std::out_of_range("work-grid slot " + std::to_string(k) + " does not exist");
        return static_cast<std::size_t>(k - 1) * points();
    }
};

struct WrkNam {
    static constexpr int kNames = 20;
    std::array<C4, kNames> names{}; // entry k-1 names slot k
    // The result status word: 0 while a diagnostic routine runs, 1 once it
    // has ended (field evaluation pauses after a failure only then).
    int32_t result_word = 0;
    int32_t climo = 0;      // request mode: 1 or 2 selects a climatology period
    bool data_open = false; // a data file has been opened
    // The parameter code the stability routines share: 1000 while a point
    // view's sounding is analysed (the helicity step traces it).
    int32_t parameter_code = 0;

    // Of a slot that holds a field fetched as the line named it (not made
    // by an operator from others): whether it is one, and the level the
    // field was read at where that is not the level asked for (blank
    // otherwise). A dump heads such a grid with the level it holds.
    std::array<bool, kNames> fetched{};
    std::array<C4, kNames> read_at{};

    // The name of slot k (blank beyond the named slots).
    C4 name(int k) const { return k >= 1 && k <= kNames ? names[k - 1] : C4(); }
    // Names slot k, which holds no fetched field until the fetch says so;
    // slots beyond the named ones keep no name.
    void set(int k, std::string_view name) {
        if (k < 1 || k > kNames) return;
        names[k - 1] = C4(name);
        fetched[k - 1] = false;
        read_at[k - 1] = C4();
    }
    // Slot k (just named) holds a field fetched as named, read at `at`
    // (blank: at the level asked for).
    void set_fetched(int k, const C4& at) {
        if (k < 1 || k > kNames) return;
        fetched[k - 1] = true;
        read_at[k - 1] = at;
    }
    bool is_fetched(int k) const { return k >= 1 && k <= kNames && fetched[k - 1]; }
    C4 read_level(int k) const { return k >= 1 && k <= kNames ? read_at[k - 1] : C4(); }
};

extern GrdStk GRDSTK;
extern WrkNam WRKNAM;

} // namespace nimbo
