// The heap settings every program of the system starts with (nimboscan and
// its converters): blocks of several MB, such as whole-window pictures or a
// decoded field's values, come and go many times in a run; kept on the heap
// and handed out again rather than mapped afresh each time, which costs a
// page fault for every 4 KiB of each new block.
#pragma once

namespace nimbo {

// Sets the allocator's thresholds; once, before the first large block.
void keep_large_blocks();

} // namespace nimbo
