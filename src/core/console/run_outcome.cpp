#include "core/console/run_outcome.h"

#include <algorithm>
#include <utility>

namespace nimbo::outcome {

namespace {

struct Noted {
    std::vector<std::string> reasons, notices, listings;
    std::vector<std::pair<int, std::string>> ingredients; // depth, text
    bool failed = false;
};

Noted& noted() {
    static Noted n;
    return n;
}

// The text without its framing ("---- HGHT  500   0  NOT FOUND ----")
// and with single blanks.
std::string tidy(std::string_view text) {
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

void notice(std::string_view text) {
    add(noted().notices, text);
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

void clear() {
    noted() = Noted{};
}

std::vector<std::string> reasons() {
    return noted().reasons;
}

std::vector<std::string> notices() {
    return noted().notices;
}

std::vector<std::string> listings() {
    return noted().listings;
}

bool failed() {
    return noted().failed;
}

} // namespace nimbo::outcome
