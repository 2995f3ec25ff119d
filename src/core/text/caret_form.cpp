/*
 * Copies text byte by byte, writing a control byte as a caret and that byte with bit 0x40 flipped.
 */
#include "core/text/caret_form.h"

namespace nimbo {

std::string caret_form(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            (out += '^') += static_cast<char>(u ^ 0x40);
        else
            out += c;
    }
    return out;
}

} // namespace nimbo
