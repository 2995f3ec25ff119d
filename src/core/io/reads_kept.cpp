#include "core/io/reads_kept.h"

#include <utility>
#include <vector>

namespace nimbo {

namespace {

// The scopes standing and the releases due when the last one goes.
struct Kept {
    int depth = 0;
    std::vector<std::function<void()>> releases;
};

Kept& kept() {
    // Back to no scope and no release as every scope ends: needs no reset.
    static Kept k;
    return k;
}

} // namespace

ReadsKept::ReadsKept() {
    ++kept().depth;
}

ReadsKept::~ReadsKept() {
    Kept& k = kept();
    if (--k.depth > 0) return;
    std::vector<std::function<void()>> due;
    due.swap(k.releases);
    for (auto& release : due)
        release();
}

bool reads_kept() {
    return kept().depth > 0;
}

void when_reads_released(std::function<void()> release) {
    if (reads_kept()) kept().releases.push_back(std::move(release));
}

} // namespace nimbo
