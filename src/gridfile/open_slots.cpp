#include "gridfile/open_slots.h"

#include <vector>

#include "core/io/binio.h"
#include "gridfile/records.h"
#include "gridfile/workdir.h"

namespace nimbo {

namespace {
// Calls f(n, slot record) for each readable slot record until f returns true.
template <class F> void each_slot(F f) {
    if (!DIRBUILD.started) return; // the slots are cleared by the first build
    DirectFile dir;
    if (!open_directory_file(dir)) return;
    std::vector<unsigned char> rec(kSlotRecordBytes);
    for (int32_t n = 1; n <= kMaxSlots; ++n) {
        if (!dir.read(static_cast<std::size_t>(n), rec)) return;
        if (f(n, unpack_slot(rec))) return;
    }
}
} // namespace

int32_t slots_in_use() {
    int32_t count = 0;
    each_slot([&](int32_t, const SlotRecord& s) {
        if (!s.name.blank()) ++count;
        return false;
    });
    return count;
}

int32_t slot_holding(const C45& name) {
    int32_t found = 0;
    each_slot([&](int32_t n, const SlotRecord& s) {
        if (!s.name.blank() && C45(s.name.view().substr(0, 45)) == name) found = n;
        return found != 0;
    });
    return found;
}

} // namespace nimbo
