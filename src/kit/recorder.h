// A recorder of the kit's drawing calls. While a Recorder lives it sees
// every drawing call of the kit (name, numeric arguments, text), so tests can
// check geometry on the calls instead of on pixels.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace nimbo {

struct KitCall {
    std::string name;         // "IGrLineTo", "WindowClear", ...
    std::vector<double> args; // numeric arguments in call order
    std::string text;         // text or file name argument, if any
};

class Recorder {
  public:
    // Attaches itself; the recorder attached before it is restored when it
    // goes.
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    const std::vector<KitCall>& calls() const { return calls_; }
    void clear() { calls_.clear(); }
    // The calls of one name, in order.
    std::vector<KitCall> named(std::string_view name) const;
    std::size_t count(std::string_view name) const;

    void add(KitCall call) { calls_.push_back(std::move(call)); }

  private:
    std::vector<KitCall> calls_;
    Recorder* previous_ = nullptr;
};

// The attached recorder, or null (read on every kit call: kept inline).
// Attached by a test and taken back by it: needs no reset.
inline Recorder* attached_recorder = nullptr;
inline Recorder* kit_recorder() {
    return attached_recorder;
}

// Reports a call to the attached recorder (kit internals). The check is
// inline so that a call costs nothing while no recorder is attached.
void record_call_to(Recorder& r, const char* name, std::initializer_list<double> args,
                    std::string_view text);
inline void record_call(const char* name, std::initializer_list<double> args,
                        std::string_view text = {}) {
    if (Recorder* r = attached_recorder) [[unlikely]]
        record_call_to(*r, name, args, text);
}

// Reports a call whose arguments are the points (x[i], y[i]), i < n, in
// turn.
void record_points(const char* name, const float* x, const float* y, std::size_t n);

} // namespace nimbo
