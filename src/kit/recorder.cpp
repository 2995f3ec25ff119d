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

} // namespace nimbo
