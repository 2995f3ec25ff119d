/*
 * Answers a repeated request with bit-identical inputs from results already worked out on the
 * calling thread. The outermost SoundingReuse empties the store on entry and again on exit; in
 * between it gathers whole results with their PCLREC, single values and one profile snapshot.
 * Lookups need a live holder and the trace switch off, and otherwise callers compute as usual.
 * Nothing here notices a change of the levels, so they must stay as they are while a holder lives.
 */
#include "sounding/params/reuse.h"

#include <bit>
#include <cstring>

#include "kit/record_resets.h"
#include "kit/trace.h"
#include "sounding/params/access.h"

namespace {

struct ReuseState {
    int depth = 0;
    std::vector<std::pair<int, nimbo::snd::KeptResult>> kept;
    std::optional<nimbo::snd::Profile> profile;
    struct Value {
        int kind;
        std::array<float, 3> key;
        float value;
    };
    std::vector<Value> values;
};

thread_local ReuseState state;
// The calling thread's; a test or a benchmark resets from the thread that
// analyses.
NIMBO_RECORD_RESET(sounding_reuse, state = ReuseState{});

// Marks the PCLREC fields a computation never writes: a NaN no routine forms.
constexpr uint32_t kUnwritten = 0x7fc0'5eedu;

// Compared as bits because a NaN is unequal even to itself, so == would miss the mark.
bool unwritten(float v) {
    return std::bit_cast<uint32_t>(v) == kUnwritten;
}

// Bitwise, so a NaN matches the same NaN, while 0 and -0 count as different keys.
bool same_bits(const std::vector<float>& a, std::initializer_list<float> b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.begin(), a.size() * sizeof(float)) == 0);
}

// PCLREC with the kept fields written, the caller's elsewhere.
void restore(const nimbo::PclRec& kept) {
    for (std::size_t f = 0; f < kept.size(); ++f)
        if (!unwritten(kept[f])) nimbo::SNDBLK.pclrec[f] = kept[f];
}

} // namespace

nimbo::snd::SoundingReuse::SoundingReuse() {
    // Two nested holders take the depth through 0, 1, 2, 1, 0, and only the first and last steps
    // clear, so the inner one shares the outer one's results.
    if (state.depth++ == 0) {
        state.kept.clear();
        state.values.clear();
        state.profile.reset();
    }
}

nimbo::snd::SoundingReuse::~SoundingReuse() {
    if (--state.depth == 0) {
        state.kept.clear();
        state.values.clear();
        state.profile.reset();
    }
}

bool nimbo::snd::keeping_results() {
    return state.depth > 0 && !TRCFLG;
}

bool nimbo::snd::unwritten_field(float v) {
    return unwritten(v);
}

void nimbo::snd::forget_kept(const std::function<bool(const PclRec&)>& drop) {
    std::erase_if(state.kept, [&drop](const auto& k) { return drop(k.second.pclrec); });
}

const nimbo::snd::Profile* nimbo::snd::kept_profile() {
    if (state.depth == 0 || TRCFLG) return nullptr;
    if (!state.profile) state.profile.emplace();
    return &*state.profile;
}

float nimbo::snd::height_above_ground(float p) {
    if (const Profile* profile = kept_profile()) return profile->agl(profile->hght(p));
    return AGL(I_HGHT(p, 0));
}

float nimbo::snd::pressure_above_ground(float h) {
    if (const Profile* profile = kept_profile()) return profile->pres(profile->msl(h));
    return I_PRES(MSL(h));
}

nimbo::snd::ProfileView::ProfileView() : p_(kept_profile()) {
    if (!p_) p_ = &own_.emplace();
}

void nimbo::snd::reuse_or_compute(int kind, std::initializer_list<float> key,
                                  std::vector<float>& out, const std::function<void()>& compute) {
    if (state.depth == 0 || TRCFLG) {
        compute();
        return;
    }
    for (const auto& [k, r] : state.kept)
        if (k == kind && same_bits(r.key, key)) {
            out = r.out;
            restore(r.pclrec);
            return;
        }
    // Computed on a marked PCLREC, so that the fields it leaves alone are
    // known; the caller's values go back into those.
    const PclRec entry = SNDBLK.pclrec;
    SNDBLK.pclrec.fill(std::bit_cast<float>(kUnwritten));
    compute();
    // Saved while the marks still show what `compute` left alone. If the caller had 5 in a skipped
    // field and 7 in one set to 9, the kept record holds the mark and 9, and the caller ends with
    // 5 and 9.
    KeptResult r{std::vector<float>(key), out, SNDBLK.pclrec};
    SNDBLK.pclrec = entry;
    restore(r.pclrec);
    state.kept.emplace_back(kind, std::move(r));
}

// The pointer leads into the vector, so use it before another result is kept or forgotten.
const nimbo::snd::KeptResult* nimbo::snd::kept_result(int kind,
                                                      std::initializer_list<float> prefix) {
    if (state.depth == 0 || TRCFLG) return nullptr;
    for (const auto& [k, r] : state.kept)
        if (k == kind && r.key.size() >= prefix.size() &&
            std::memcmp(r.key.data(), prefix.begin(), prefix.size() * sizeof(float)) == 0)
            return &r;
    return nullptr;
}

void nimbo::snd::restore_pclrec(const PclRec& kept) {
    restore(kept);
}

const float* nimbo::snd::kept_value(int kind, float a, float b, float c) {
    if (state.depth == 0 || TRCFLG) return nullptr;
    const std::array<float, 3> key{a, b, c};
    for (const auto& v : state.values)
        if (v.kind == kind && std::memcmp(v.key.data(), key.data(), sizeof key) == 0)
            return &v.value;
    return nullptr;
}

// Appends without looking for the key, and kept_value returns the first match, so a second value
// for one key would not be seen.
void nimbo::snd::keep_value(int kind, float a, float b, float c, float value) {
    if (state.depth == 0 || TRCFLG) return;
    state.values.push_back({kind, {a, b, c}, value});
}
