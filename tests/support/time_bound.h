// Work that must end at once, such as an open that could wait on a pipe
// planted at a name: run with a time bound, so that a test that finds it
// waiting fails rather than hangs.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace nimbo::testing {

// Runs `work` on a thread of its own and waits at most `limit` for it:
// false where it has not ended by then (the thread is then left to the
// process's end).
inline bool ends_within(std::chrono::seconds limit, std::function<void()> work) {
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread([done, work = std::move(work)] {
        work();
        done->set_value();
    }).detach();
    return ended.wait_for(limit) == std::future_status::ready;
}

} // namespace nimbo::testing
