/*
 * Ranks a list of names by how closely each resembles a wanted one, comparing upper-cased copies
 * but returning the original spellings. Each name gets two measures from small dynamic-programming
 * tables, the longest common substring and the edit distance. A stable sort then puts the longest
 * shared run first and uses the edit distance between equals.
 */
#include "core/text/nearest_names.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace nimbo {

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::size_t longest_shared_run(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1, 0), next(b.size() + 1, 0);
    std::size_t best = 0;
    for (char ca : a) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            // A match extends the run that ended one character earlier in both texts, held in the
            // previous row; a mismatch resets to 0, so only unbroken runs count.
            next[j + 1] = ca == b[j] ? row[j] + 1 : 0;
            best = std::max(best, next[j + 1]);
        }
        std::swap(row, next);
    }
    return best;
}

std::size_t edits(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i + 1;
        for (std::size_t j = 0; j < b.size(); ++j) {
            // The old cell is saved before it is overwritten, because the next column needs it as
            // its diagonal; that lets one row stand for the whole table.
            const std::size_t up = row[j + 1];
            row[j + 1] = std::min({up + 1, row[j] + 1, diagonal + (a[i] == b[j] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

} // namespace

std::vector<std::string> nearest_names(std::string_view wanted, const std::vector<std::string>& names,
                                       std::size_t count) {
    const std::string w = upper(wanted);
    struct Scored {
        std::size_t shared, edits, index;
    };
    std::vector<Scored> scored;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string n = upper(names[k]);
        scored.push_back({longest_shared_run(w, n), edits(w, n), k});
    }
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        return a.shared != b.shared ? a.shared > b.shared : a.edits < b.edits;
    });
    std::vector<std::string> out;
    for (std::size_t k = 0; k < scored.size() && k < count; ++k)
        out.push_back(names[scored[k].index]);
    return out;
}

} // namespace nimbo
