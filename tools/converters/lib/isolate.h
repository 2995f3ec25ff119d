// Work that may crash or hang on outside data, run in a child process of
// its own (fork, nothing executed): whatever the child does, the caller
// goes on.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace nimbo::converters {

struct ChildOutcome {
    bool finished = false;             // the work returned and the child exited with status 0
    bool timed_out = false;            // the child overran its time and was killed
    int signal = 0;                    // the signal that ended the child
    int exit_status = 0;               // the child's exit status when it exited
    std::vector<unsigned char> output; // what the work wrote to its descriptor
    // For a child that did not finish: "signal N", "time limit" or
    // "exit status N".
    std::string stopped() const;
};

// Two numbers in memory shared with the child processes forked after it
// is made: what a child writes there its parent reads once the child has
// ended, however it ended (where the work stood). 0, 0 where the memory
// cannot be had.
class ChildMark {
  public:
    ChildMark();
    ~ChildMark();
    ChildMark(const ChildMark&) = delete;
    ChildMark& operator=(const ChildMark&) = delete;

    void set(int64_t first, int64_t second);
    int64_t first() const;
    int64_t second() const;

  private:
    std::atomic<int64_t>* words_ = nullptr;
};

// Runs `work` in a child process and gives it at most `seconds` of processor
// time (a child that waits without working: ten times that and a second of
// wall time), so that a busy machine does not stop a good decode. The
// work writes its result to the descriptor it is given and returns the
// child's exit status; the child then ends without running the parent's
// exit handlers. A caller killed while it waits takes its child with it.
ChildOutcome run_in_child(const std::function<int(int out)>& work, double seconds);

} // namespace nimbo::converters
