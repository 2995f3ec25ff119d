/*
 * Decodes a file by handing ranges of its messages to a caller-supplied scan and narrowing down on
 * the message a child died on. The work list starts as one open-ended range; each such death
 * replaces a range by up to three pieces, and the loop goes on with the first of them. Results
 * reach `parts` only after every piece is done, so a false return leaves `parts` as it was.
 */
#include "pieces.h"

#include <iterator>
#include <limits>
#include <utility>

#include "gribload.h"

namespace nimbo::converters {

bool wants_eccodes(const ChildOutcome& child) {
    return !child.finished && child.signal == 0 && !child.timed_out &&
           child.exit_status == kEccodesUnusable;
}

bool decode_in_pieces(const std::string& name, bool pack, const ChildScan& scan,
                      std::vector<FileScan>& parts, std::string& stopped) {
    struct Piece {
        long first = 1, last = std::numeric_limits<long>::max();
        bool done = false;
        FileScan scan;
    };
    std::vector<Piece> pieces(1);
    // k moves on only past a done piece. If the child for 1..max dies on message 5, the list
    // becomes 1..4, 5 (done) and 6..max, and 1..4 is scanned next at the same k. A split takes one
    // message out of the open ranges, so none is tried twice as the culprit.
    for (std::size_t k = 0; k < pieces.size();) {
        if (pieces[k].done) {
            ++k;
            continue;
        }
        // Where the child stands: the message it decodes, and its offset.
        ChildMark mark;
        const ScanRequest request{
            .pack = pack,
            .messages = {},
            .first = pieces[k].first,
            .last = pieces[k].last,
            .at_message = [&mark](long number, int64_t offset) { mark.set(number, offset); }};
        ChildOutcome child;
        FileScan s;
        if (scan(request, s, stopped, child)) {
            pieces[k].scan = std::move(s);
            pieces[k].done = true;
            continue;
        }
        const long m = static_cast<long>(mark.first());
        // No other child would do better: one that wants an ecCodes that
        // cannot be used, or overran its time.
        if (child.timed_out || wants_eccodes(child) || m < pieces[k].first || m > pieces[k].last)
            return false;
        // The messages before it, it alone, and those after it.
        std::vector<Piece> split;
        split.reserve(3);
        if (m > pieces[k].first) split.push_back({pieces[k].first, m - 1, false, {}});
        Piece& alone = split.emplace_back(Piece{m, m, true, {}});
        alone.scan.messages = alone.scan.skipped = 1;
        alone.scan.notes.push_back(
            {NoteKind::Failure, name + ": message " + std::to_string(m) + " at offset " +
                                    std::to_string(mark.second()) +
                                    " skipped: its decoding ended the decoder (" + stopped +
                                    "); the messages around it are decoded without it"});
        // The comparison also keeps m + 1 from overflowing when m is the largest long. The bounds
        // are read from pieces[k], so the split must be complete before the erase.
        if (m < pieces[k].last) split.push_back({m + 1, pieces[k].last, false, {}});
        const auto at = pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(k));
        pieces.insert(at, std::make_move_iterator(split.begin()),
                      std::make_move_iterator(split.end()));
    }
    for (Piece& p : pieces)
        parts.push_back(std::move(p.scan));
    return true;
}

} // namespace nimbo::converters
