#include "graphics/grftxt.h"

#include <algorithm>
#include <string>

#include "kit/runlog.h"

// Provisional: the text band is drawn once the pen layer stands; until then
// the row goes to the log only.
void GRFTXT(int32_t row, int32_t, int32_t, std::string_view text, int32_t length) {
    const auto n = static_cast<std::size_t>(std::max<int32_t>(0, length));
    nimbo::runlog::line(text.substr(0, std::min(n, text.size())));
}
