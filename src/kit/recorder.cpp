/*
 * Collects reported calls in the Recorder attached last. Each Recorder remembers the one before
 * it, so they nest like a stack and must be destroyed in reverse order of creation.
 */
#include "kit/recorder.h"

namespace nimbo {
Recorder::Recorder() : previous_(attached_recorder) {
    attached_recorder = this;
}

Recorder::~Recorder() {
    attached_recorder = previous_;
}

std::vector<KitCall> Recorder::named(std::string_view name) const {
    std::vector<KitCall> out;
    for (const KitCall& c : calls_)
        if (c.name == name) out.push_back(c);
    return out;
}

std::size_t Recorder::count(std::string_view name) const {
    std::size_t n = 0;
    for (const KitCall& c : calls_)
        if (c.name == name) ++n;
    return n;
}

void record_call_to(Recorder& r, const char* name, std::initializer_list<double> args,
                    std::string_view text) {
    r.add(KitCall{name, args, std::string(text)});
}

void record_points(const char* name, const float* x, const float* y, std::size_t n) {
    Recorder* r = attached_recorder;
    // Without a recorder, x and y are not read.
    if (!r) return;
    KitCall call{name, {}, {}};
    call.args.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // The coordinates are interleaved: points (1, 2) and (3, 4) give args 1, 2, 3, 4.
        call.args.push_back(x[i]);
        call.args.push_back(y[i]);
    }
    r->add(std::move(call));
}

} // namespace nimbo
