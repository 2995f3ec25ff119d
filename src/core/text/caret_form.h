// Text with its control characters made visible: a NUL byte as "^@", a
// tab as "^I", DEL as "^?", so that nothing after them is lost when the
// text is shown or printed.
#pragma once

#include <string>
#include <string_view>

namespace nimbo {

std::string caret_form(std::string_view text);

} // namespace nimbo
