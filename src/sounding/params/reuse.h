// Results of the sounding parameter library kept for one analysis of one
// profile: while a `SoundingReuse` lives, a parcel lifted from the same start,
// the effective inflow layer with the same thresholds and the supercell
// motions' layer winds are computed once and then handed out again, PCLREC
// included. The holder keeps SNDBLK's levels unchanged meanwhile. Nothing is
// kept while the trace switch is on (each routine then writes its lines).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "sounding/params/profile.h"
#include "sounding/records.h"

namespace nimbo::snd {

class SoundingReuse {
  public:
    SoundingReuse();
    ~SoundingReuse();
    SoundingReuse(const SoundingReuse&) = delete;
    SoundingReuse& operator=(const SoundingReuse&) = delete;
};

// One kept result: the inputs it was computed for, its outputs, and PCLREC as
// the computation left it (fields it never wrote marked).
struct KeptResult {
    std::vector<float> key;
    std::vector<float> out;
    PclRec pclrec{};
};

// Runs `compute` (which writes `out`) unless a result kept for `key` under
// the same `kind` exists, and leaves `out` and PCLREC as `compute` would
// have. Without a live SoundingReuse, or while tracing, just runs it.
void reuse_or_compute(int kind, std::initializer_list<float> key, std::vector<float>& out,
                      const std::function<void()>& compute);

// The first result kept under `kind` whose key begins with `prefix`;
// nullptr when none is (or without a live SoundingReuse, or while tracing).
const KeptResult* kept_result(int kind, std::initializer_list<float> prefix);
// PCLREC with the fields a kept result's computation wrote.
void restore_pclrec(const PclRec& kept);

// True while results are kept (a SoundingReuse lives, not tracing).
bool keeping_results();
// Whether a PCLREC field holds the mark of a field a kept result's
// computation never wrote.
bool unwritten_field(float v);
// Forgets the kept results whose PCLREC `drop` picks.
void forget_kept(const std::function<bool(const PclRec&)>& drop);

// A value of (a, b, c) kept under `kind` while a SoundingReuse lives;
// nullptr when none is kept. keep_value keeps one (when nothing is kept,
// or while tracing, it does nothing).
const float* kept_value(int kind, float a, float b, float c);
void keep_value(int kind, float a, float b, float c, float value);
template <class Compute> float reuse_value(int kind, float a, float b, float c, Compute compute) {
    if (const float* v = kept_value(kind, a, b, c)) return *v;
    const float v = compute();
    keep_value(kind, a, b, c, v);
    return v;
}

// The snapshot of SNDBLK's profile a live SoundingReuse keeps (taken on first
// use); nullptr without one, or while tracing.
const Profile* kept_profile();

// AGL(I_HGHT(p, 0)) and I_PRES(MSL(h)), read from the kept snapshot when
// one is kept (the same values, without scanning the profile).
float height_above_ground(float p);
float pressure_above_ground(float h);

// SNDBLK's profile as a routine reads it: the kept snapshot, else one of its
// own.
class ProfileView {
  public:
    ProfileView();
    const Profile& operator*() const { return *p_; }

  private:
    std::optional<Profile> own_;
    const Profile* p_;
};

// The kinds of kept results.
enum ReuseKind : int {
    kReuseParcel,
    kReuseInflowLayer,
    kReuseSupercellLayer,
    kReuseWetBulbTheta, // of a point (p, t, td)
};

} // namespace nimbo::snd
