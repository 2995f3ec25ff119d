/*
 * Judges from a file's first bytes whether it can be a processed data file, and words the refusal.
 * The GRIB signature is tried first, then the length, then the caller's verdict on the version
 * words, and last the grid size and window of the lead.
 */
#include "gridfile/file_kind.h"

#include <algorithm>

#include "core/io/binio.h"
#include "gridfile/pgdfile.h"

namespace nimbo {

namespace {

// A GRIB message starts with "GRIB" and gives its edition (1 or 2) in its
// eighth octet; a bulletin heading may stand before it.
bool grib_message(std::string_view head) {
    constexpr std::size_t kHeading = 80;
    // Each "GRIB" starting within the first 80 bytes is tried, since a heading may contain the
    // word itself. Found at 21, its edition is byte 28.
    for (std::size_t p = head.find("GRIB"); p != std::string_view::npos && p < kHeading;
         p = head.find("GRIB", p + 1))
        if (p + 7 < head.size() && (head[p + 7] == 1 || head[p + 7] == 2)) return true;
    return false;
}

bool text(std::string_view head) {
    return !head.empty() && std::all_of(head.begin(), head.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u >= 32 && u < 127) || c == '\t' || c == '\r' || c == '\n';
    });
}

} // namespace

std::string foreign_file(std::string_view head, bool version_known) {
    if (grib_message(head)) return "A GRIB FILE: CONVERT IT WITH NGRB2VLM32 FIRST";
    const std::string none =
        std::string("NOT A PROCESSED DATA FILE") + (text(head) ? " - IT HOLDS TEXT" : "");
    if (head.size() < kPgdHeaderLead) return none;
    // A known version settles it, so a damaged lead is left for the caller to report.
    if (version_known) return {};
    const auto* p = reinterpret_cast<const unsigned char*>(head.data());
    if (!lead_fault(get_i32(p + 4), get_i16(p + 8), get_i16(p + 10), get_i16(p + 12),
                    get_i16(p + 14))
             .empty())
        return none;
    return {};
}

std::string version_fault(int32_t v, int32_t w) {
    return "ITS VERSION (WORD 99, BYTES 424-427) IS " + std::to_string(v) +
           " WITH THE SUB-KIND (WORD 100, BYTES 428-431) " + std::to_string(w) +
           ": A DATA FILE HAS VERSION 0, VERSION 1, 3 OR 4 WITH A SUB-KIND, OR VERSION 1 TO 3 "
           "WITH SUB-KIND 0 (OBSERVATIONS)";
}

} // namespace nimbo
