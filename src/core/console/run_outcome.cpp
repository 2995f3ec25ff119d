/*
 * Collects what went wrong or was worth telling during a command line, in one shared record that
 * clear() empties. Reasons, failures and notices are tidied and kept once each, while listings
 * stay as given. A caller can take a mark, which is simply a list's size at that moment, and later
 * drop, merge or read what was added behind it. The failed flag is separate from the reasons, so
 * removing reasons does not undo a failure.
 */
#include "core/console/run_outcome.h"
#include "kit/file_steps.h"
#include "kit/record_resets.h"

#include <algorithm>
#include <utility>

namespace nimbo::outcome {

namespace {

struct Noted {
    std::vector<std::string> reasons, listings;
    std::vector<std::string> unwritten; // the failures of fail_for_write_failures
    std::vector<std::pair<About, std::string>> notices;
    std::vector<std::pair<int, std::string>> ingredients; // depth, text
    bool failed = false;
};

Noted& noted() {
    static Noted n;
    return n;
}
NIMBO_RECORD_RESET(run_outcome, noted() = Noted{});

// The text without its framing ("---- HGHT  500   0  NOT FOUND ----")
// and with single blanks.
std::string tidy(std::string_view text) {
    // Drops leading blanks and shortens each run of blanks to one, then strips blanks, dashes and
    // asterisks from both ends. The example above becomes "HGHT 500 0 NOT FOUND"; a text of
    // framing alone becomes empty.
    std::string out;
    for (const char c : text) {
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    const auto frame = [](char c) { return c == ' ' || c == '-' || c == '*'; };
    while (!out.empty() && frame(out.back()))
        out.pop_back();
    std::size_t k = 0;
    while (k < out.size() && frame(out[k]))
        ++k;
    return out.substr(k);
}

// Compares the tidied texts, so two that differ only in framing or spacing count as one, and the
// first keeps its place in the list. Empty texts are not added.
void add(std::vector<std::string>& list, std::string_view text) {
    std::string t = tidy(text);
    if (!t.empty() && std::find(list.begin(), list.end(), t) == list.end())
        list.push_back(std::move(t));
}

} // namespace

void reason(std::string_view text) {
    add(noted().reasons, text);
}

void failure(std::string_view text) {
    add(noted().reasons, text);
    noted().failed = true;
}

void fail_for_write_failures() {
    for (const WriteFailure& f : take_write_failures()) {
        failure(failure_words(f));
        // Kept as worded, neither tidied nor checked for repeats, unlike the entry among the
        // reasons.
        noted().unwritten.push_back(failure_words(f));
    }
}

void notice(std::string_view text, About about) {
    std::string t = tidy(text);
    auto& list = noted().notices;
    // A repeated text is dropped even when its `about` differs; the first one's subject stands,
    // and forget_notices() goes by that.
    if (t.empty() ||
        std::any_of(list.begin(), list.end(), [&](const auto& n) { return n.second == t; }))
        return;
    list.emplace_back(about, std::move(t));
}

void forget_notices(About about) {
    std::erase_if(noted().notices, [&](const auto& n) { return n.first == about; });
}

void listing(std::string_view line) {
    noted().listings.emplace_back(line);
}

void missing_ingredient(int depth, std::string_view text) {
    // Only an unattended run forgets them line by line: a session keeps at
    // most this many.
    constexpr std::size_t kMost = 10000;
    if (noted().ingredients.size() < kMost) noted().ingredients.emplace_back(depth, tidy(text));
}

std::size_t ingredient_mark() {
    return noted().ingredients.size();
}

std::string missing_ingredients(std::size_t mark) {
    const auto& all = noted().ingredients;
    if (mark >= all.size()) return {};
    // Only the smallest depth behind the mark is reported. With TEMP at depth 2 and DWPT and MIXR
    // at depth 1, the result is ": NOT FOUND DWPT, MIXR".
    int shallowest = all[mark].first;
    for (std::size_t k = mark; k < all.size(); ++k)
        shallowest = std::min(shallowest, all[k].first);
    std::vector<std::string> names;
    for (std::size_t k = mark; k < all.size(); ++k)
        if (all[k].first == shallowest) add(names, all[k].second);
    std::string text = ": NOT FOUND ";
    for (std::size_t k = 0; k < names.size(); ++k)
        text += (k ? ", " : "") + names[k];
    return text;
}

std::size_t reason_mark() {
    return noted().reasons.size();
}

// Cuts the list back to the mark; a mark at or past the end changes nothing. The failed flag and
// the unwritten list stay as they are.
void forget_reasons(std::size_t mark) {
    auto& r = noted().reasons;
    if (mark < r.size()) r.resize(mark);
}

void gather_reasons(std::size_t mark, std::string_view head, bool failed) {
    auto& r = noted().reasons;
    if (failed) noted().failed = true;
    // A reason already in the list before the mark was not added again, so it does not count as a
    // new one here.
    if (mark >= r.size()) {
        if (failed) add(r, head);
        return;
    }
    std::string text = tidy(head) + ":";
    for (std::size_t k = mark; k < r.size(); ++k)
        text += (k > mark ? "; " : " ") + r[k];
    // The joined text is built before the single reasons are cut off, since it is made from them.
    // Two reasons A and B under head H leave the one entry "H: A; B".
    r.resize(mark);
    add(r, text);
}

void clear(bool keep_notices) {
    // The notices are moved out first because the next line replaces the whole record.
    auto notices = std::move(noted().notices);
    noted() = Noted{};
    if (keep_notices) noted().notices = std::move(notices);
}

std::vector<std::string> reasons() {
    return noted().reasons;
}

std::vector<std::string> unwritten() {
    return noted().unwritten;
}

std::vector<std::string> notices() {
    std::vector<std::string> out;
    for (const auto& n : noted().notices)
        out.push_back(n.second);
    return out;
}

std::vector<std::string> listings() {
    return noted().listings;
}

bool failed() {
    return noted().failed;
}

} // namespace nimbo::outcome
