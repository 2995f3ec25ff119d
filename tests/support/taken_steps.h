// The steps of the file layer (kit/file_steps.h) as a test sees them: each
// step taken on a file, once, with an answer of the test's.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "kit/file_steps.h"

namespace nimbo::testing {

struct TakenStep {
    FileStep step;
    std::filesystem::path file;
    bool operator==(const TakenStep&) const = default;
};

// Runs `work` with `act` asked the first time each step is taken on a
// file: 0 lets it run, an error number fails it. The flushes do not wait
// for the disk (what reaches it before a kill is the same).
inline void with_taken_steps(const std::function<void()>& work,
                             const std::function<int(const TakenStep&)>& act) {
    std::vector<TakenStep> seen;
    set_file_step_hook([&](FileStep step, const std::filesystem::path& file) {
        const TakenStep s{step, file};
        const bool first = std::find(seen.begin(), seen.end(), s) == seen.end();
        if (first) seen.push_back(s);
        const int answer = first ? act(s) : 0;
        return answer == 0 && step == FileStep::Flush ? kStepTakenAsDone : answer;
    });
    work();
    set_file_step_hook({});
}

} // namespace nimbo::testing
