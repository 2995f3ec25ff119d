#include "kit/recorder.h"

namespace nimbo {
namespace {
Recorder*& attached() {
    static Recorder* r = nullptr;
    return r;
}
} // namespace

Recorder::Recorder() : previous_(attached()) {
    attached() = this;
}

Recorder::~Recorder() {
    attached() = previous_;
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

Recorder* kit_recorder() {
    return attached();
}

} // namespace nimbo
