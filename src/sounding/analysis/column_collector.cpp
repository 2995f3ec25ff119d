#include "sounding/analysis/column_collector.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "core/console/textrows.h"
#include "core/format/fortran_format.h"
#include "core/grid/missing.h"
#include "core/grid/wide_lanes.h"
#include "core/io/reads_kept.h"
#include "core/nav/window_rows.h"
#include "core/state/request.h"
#include "fields/constlevels_work.h"
#include "fields/getit.h"
#include "fields/gridread.h"
#include "gridfile/levellists.h"
#include "kit/allocator.h"
#include "kit/runlog.h"
#include "kit/runlog_held.h"
#include "kit/trace.h"
#include "sounding/library/ingredients.h"
#include "sounding/library/virtual.h"
#include "sounding/records.h"
#include "sounding/statuses.h"

using nimbo::C4;
using nimbo::GMISS;
using nimbo::is_missing;
using nimbo::ListLine;

namespace {

// Heights beyond this are no heights.
constexpr float kHeightLimit = 200000.0f;

void screen_heights(std::span<float> z) {
    for (float& v : z)
        if (std::fabs(v) > kHeightLimit) v = GMISS;
}

// The depth of a boundary-layer code in tens of metres ("B015" is 15), or
// -1 when characters 2 to 4 are not digits.
int32_t layer_depth(const C4& code) {
    int32_t d = 0;
    for (int k = 1; k < 4; ++k) {
        if (code[k] < '0' || code[k] > '9') return -1;
        d = 10 * d + (code[k] - '0');
    }
    return d;
}

// The grids a field fetch may use, the field's first.
constexpr std::size_t kFetchGrids = 8;

// The most work grids' values kept for the next collection (a band's).
constexpr std::size_t kKeptWork = std::size_t(256) << 10;

// The work grids kept on the thread, and whether a collection holds them.
struct KeptWork {
    std::vector<float> grids;
    bool held = false;
};
KeptWork& kept_work() {
    // Work space, filled before it is read and held only while a collection
    // runs: needs no reset.
    thread_local KeptWork work;
    return work;
}

// One level of a column (pressure, height, temperature), the pressure of
// the layer whose level below is sought, and the surface pressure where
// `ground` (the level is above the surface, which it must not be under).
struct LevelBelow {
    const float *p, *z, *t, *p1, *psfc;
    bool ground;
};

// The level as the level below the layer at each point where it is above
// the layer's pressure, not under the ground and nearer than the level
// below found so far (the first of equals kept): its pressure, height and
// number, in lanes.
NIMBO_LANES_COPIES(void, nearer_below,
                   (const LevelBelow& l, float level, float* below_p, float* below_z,
                    float* below_j, std::size_t n),
                   (l, level, below_p, below_z, below_j, n)) {
    using namespace nimbo::lanes;
    constexpr float kHeld = nimbo::kMissingAbove; // at most this: not missing
    std::size_t q = 0;
    for (; q + kLanes <= n; q += kLanes) {
        const Lanes p = load(l.p + q), bp = load(below_p + q);
        IntLanes take = (p > load(l.p1 + q)) & (p < bp);
        // Most levels are above the layer at every point: their heights
        // and temperatures are not read.
        int32_t some = 0;
        for (int k = 0; k < kLanes; ++k)
            some |= take[k];
        if (some == 0) continue;
        take &= (load(l.z + q) <= kHeld) & (load(l.t + q) <= kHeld);
        if (l.ground) {
            const Lanes ps = load(l.psfc + q);
            take &= ~((ps <= kHeld) & (p > ps));
        }
        // The lanes taken from the level, the others as they were, by
        // their bits (a choice of lanes the base instruction set would
        // make lane by lane).
        const IntLanes keep = ~take;
        const IntLanes z = std::bit_cast<IntLanes>(load(l.z + q)),
                       j = std::bit_cast<IntLanes>(splat(level));
        store(below_p + q, std::bit_cast<Lanes>((take & std::bit_cast<IntLanes>(p)) |
                                                (keep & std::bit_cast<IntLanes>(bp))));
        store(below_z + q, std::bit_cast<Lanes>(
                               (take & z) | (keep & std::bit_cast<IntLanes>(load(below_z + q)))));
        store(below_j + q, std::bit_cast<Lanes>(
                               (take & j) | (keep & std::bit_cast<IntLanes>(load(below_j + q)))));
    }
    for (; q < n; ++q) {
        const float p = l.p[q];
        if (!(p > l.p1[q] && p < below_p[q]) || is_missing(l.z[q]) || is_missing(l.t[q]) ||
            (l.ground && !is_missing(l.psfc[q]) && p > l.psfc[q]))
            continue;
        below_p[q] = p, below_z[q] = l.z[q], below_j[q] = level;
    }
}

// Whether any of the n values is missing, in lanes: most grids of a
// column have none, and are passed over whole.
NIMBO_LANES_COPIES(bool, any_missing, (const float* v, std::size_t n), (v, n)) {
    using namespace nimbo::lanes;
    IntLanes missing{};
    std::size_t q = 0;
    for (; q + kLanes <= n; q += kLanes)
        missing |= ~(load(v + q) <= nimbo::kMissingAbove);
    int32_t some = 0;
    for (int k = 0; k < kLanes; ++k)
        some |= missing[k];
    for (; q < n; ++q)
        some |= is_missing(v[q]) ? 1 : 0;
    return some != 0;
}

// One collection: the column array and the work grids of the fetches.
class Collector {
  public:
    // `slots`: the slots of a level in the store (kColumnSlots, or
    // kThermoSlots without the winds).
    Collector(nimbo::ColumnStore& column, std::vector<float>& zsfc, int32_t nx, int32_t ny,
              int32_t levels, bool winds, int32_t slots)
        : column_(column), zsfc_(zsfc), nx_(nx), ny_(ny), n_(levels),
          points_(nimbo::thermo::grid_points(nx, ny)), slots_(slots),
          last_slot_(winds ? nimbo::kColVgrd : nimbo::kColDwpt) {}
    ~Collector() {
        if (&work_ != &kept_.grids) return;
        kept_.held = false;
        // A whole large grid's work grids are not kept.
        if (work_.capacity() > kKeptWork) std::vector<float>().swap(work_);
    }
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    std::span<float> slot(int32_t k, int32_t s) {
        return {nimbo::column_slot(column_, nx_, ny_, k, s, slots_), points_};
    }
    // A grid of scratch while level k is collected: its slot 10 in a store
    // of every slot, else the first grid of the level above (written after
    // it), else the collector's own.
    std::span<float> scratch(int32_t k) {
        if (slots_ == nimbo::kColumnSlots) return slot(k, nimbo::kColumnSlots);
        if (static_cast<std::size_t>(k) * static_cast<std::size_t>(slots_) * points_ + points_ <=
            column_.size())
            return slot(k + 1, 1);
        own_scratch_.resize(points_);
        return own_scratch_;
    }

    // The field at the level into `to`; false when not had (`to` then
    // holds no values). The fetch's scratch grids follow the field: where
    // the store holds them, they are the slots and levels after `to`,
    // which the collection writes later (slots in order, levels bottom
    // first), and the field lands in place without a copy.
    bool fetch(std::string_view name, const C4& level, std::span<float> to) {
        const bool in_place = to.data() + kFetchGrids * points_ <= column_.data() + column_.size();
        if (!in_place && work_.size() < kFetchGrids * points_) work_.resize(kFetchGrids * points_);
        float* into = in_place ? to.data() : work_.data();
        if (nimbo::thermo::fetch_field(name, into, nx_, ny_, level, nimbo::SPCBLK.IFHR) !=
            nimbo::kNoFailure)
            return false;
        if (!in_place) std::copy_n(work_.begin(), points_, to.begin());
        return true;
    }

    // `grids` grids of scratch once the levels are in: the store's room
    // after its levels (the fetches' grids, written already), else the
    // work grids.
    std::span<float> spare(std::size_t grids) {
        const std::size_t used = static_cast<std::size_t>(std::max(n_, 0)) *
                                 static_cast<std::size_t>(slots_) * points_,
                          want = grids * points_;
        if (used + want <= column_.size()) return {column_.data() + used, want};
        if (work_.size() < want) work_.resize(want);
        return {work_.data(), want};
    }

    bool collect_level(int32_t k, const C4& code);
    // The levels collected, once levels without a temperature are left out.
    void keep_levels(int32_t levels) { n_ = levels; }
    // `surface`: the first level is the surface.
    bool fill_gaps(bool surface);
    // `surface`: the first level is the surface.
    void layer_heights(bool surface);
    bool build_heights();

  private:
    void missing_level(std::span<float> to) { std::fill(to.begin(), to.end(), GMISS); }
    void error_line(std::string_view what, int32_t k) {
        nimbo::runlog::line(
            (ListLine("GETPARCEL: ******ERROR GETTING ") << what << " " << k).str());
    }

    nimbo::ColumnStore& column_;
    std::vector<float>& zsfc_;
    int32_t nx_, ny_, n_;
    std::size_t points_;
    int32_t slots_;
    std::vector<float> own_scratch_;
    // The fetches' grids where the store has no room after the field (the
    // top levels): the thread's kept ones, from one collection to the next
    // (a band's as the next band's: fresh memory is dear where a process
    // meets it), else, where a fetch collects columns in turn, its own.
    KeptWork& kept_ = kept_work();
    std::vector<float> own_work_;
    std::vector<float>& work_ = kept_.held ? own_work_ : (kept_.held = true, kept_.grids);
    int32_t last_slot_; // the slots collected: 1 to this
    // By level (1..N): a layer above the ground whose height is built.
    std::vector<bool> layer_;
};

// The virtual temperature (C) of a level, its temperature where the dew
// point is missing.
float level_virtual(float t, float td, float p) {
    return is_missing(td) ? t : TV(t, td, p);
}

// The height at p1 from the height z0 at p0 (the hypsometric equation with
// the mean of the two levels' virtual temperatures, C).
float hypsometric(float z0, float p0, float tv0, float p1, float tv1) {
    return z0 + 29.27f * (0.5f * (tv0 + tv1) + 273.15f) * std::log(p0 / p1);
}

// False when the file holds none of the column's fields at the level (a
// layer of convective fields alone, say): it is no level of the column,
// where a level that lacks some of them has them filled from its neighbours.
bool Collector::collect_level(int32_t k, const C4& code) {
    const bool surface = code == " SFC";
    bool held = surface;
    auto pres = slot(k, nimbo::kColPres);
    if (!fetch("PRES", code, pres)) {
        error_line("PRESSURE", k);
        missing_level(pres);
    }

    auto hght = slot(k, nimbo::kColHght);
    layer_.resize(static_cast<std::size_t>(k) + 1);
    layer_[static_cast<std::size_t>(k)] = false;
    if (fetch("HGHT", code, hght)) {
        held = true;
        screen_heights(hght);
        if (surface) std::copy(hght.begin(), hght.end(), zsfc_.begin());
    } else if (code[0] == 'B' && layer_depth(code) >= 0) {
        // A layer above the ground: its height from the levels below it
        // once all are in (layer_heights).
        layer_[static_cast<std::size_t>(k)] = true;
        missing_level(hght);
    } else if (surface) {
        // The surface level stands at the surface height.
        std::copy(zsfc_.begin(), zsfc_.end(), hght.begin());
    } else {
        missing_level(hght);
    }

    auto temp = slot(k, nimbo::kColTemp);
    if (fetch("TEMP", code, temp)) {
        held = true;
    } else {
        error_line("TEMP", k);
        if (!(surface && fetch("TEMP", C4("B015"), temp))) missing_level(temp);
    }

    auto dwpt = slot(k, nimbo::kColDwpt);
    if (fetch("DWPT", code, dwpt)) {
        held = true;
        // A near-surface dew point more than 5 above the surface's is taken.
        auto near = scratch(k);
        if (surface && (fetch("DWPT", C4("  2M"), near) || fetch("DWPT", C4(" 10M"), near))) {
            for (std::size_t p = 0; p < points_; ++p)
                if (!is_missing(near[p]) && (is_missing(dwpt[p]) || near[p] > dwpt[p] + 5.0f))
                    dwpt[p] = near[p];
        }
    } else if (surface) {
        if (!fetch("DWPT", C4("B015"), dwpt)) missing_level(dwpt);
    } else {
        error_line("DWPT", k);
        missing_level(dwpt);
    }

    for (const auto& [name, s] :
         {std::pair{"UGRD", nimbo::kColUgrd}, std::pair{"VGRD", nimbo::kColVgrd}}) {
        if (s > last_slot_) break;
        auto wind = slot(k, s);
        if (fetch(name, code, wind)) {
            held = true;
            continue;
        }
        error_line(name, k);
        if (!(surface && fetch(name, C4(" 10M"), wind))) missing_level(wind);
    }
    return held;
}

// Gaps of one or two levels are interpolated in the level index between the
// levels around them; where no level within two above can close a gap the
// temperature and wind stay missing and the dew point is the temperature
// less 30. The bottom level is never filled. With the surface first, a
// level of the list that lies under the ground at a point (a pressure
// level below a mountain's surface, its values made up beneath it) closes
// no gap of a level above the ground there: the gap stays missing, and the
// analyses take the levels above and below it in pressure, as they do a
// level that lacks a value. True when anything is missing.
bool Collector::fill_gaps(bool surface) {
    bool any = false;
    const std::span<const float> psfc = slot(1, nimbo::kColPres);
    // Level j (1..N) lies under the ground at point p.
    const auto underground = [&](int32_t j, std::size_t p) {
        if (!surface || j == 1 || is_missing(psfc[p])) return false;
        const float pj = slot(j, nimbo::kColPres)[p];
        return !is_missing(pj) && pj > psfc[p];
    };
    for (int32_t s = nimbo::kColTemp; s <= last_slot_; ++s) {
        for (int32_t k = 2; k <= n_; ++k) {
            auto v = slot(k, s);
            if (!any_missing(v.data(), points_)) continue;
            auto below = slot(k - 1, s);
            for (std::size_t p = 0; p < points_; ++p) {
                if (!is_missing(v[p])) continue;
                any = true;
                int32_t gap = 0;
                if (!is_missing(below[p])) {
                    if (k + 1 <= n_ && !is_missing(slot(k + 1, s)[p]))
                        gap = 2;
                    else if (k + 2 <= n_ && !is_missing(slot(k + 2, s)[p]))
                        gap = 3;
                }
                if (gap > 0 && !underground(k, p) &&
                    (underground(k - 1, p) || underground(k - 1 + gap, p)))
                    continue;
                if (gap > 0) {
                    const float lo = below[p], hi = slot(k - 1 + gap, s)[p];
                    for (int32_t j = 1; j < gap; ++j)
                        slot(k - 1 + j, s)[p] =
                            lo + (hi - lo) * static_cast<float>(j) / static_cast<float>(gap);
                } else if (s == nimbo::kColDwpt) {
                    const float t = slot(k, nimbo::kColTemp)[p];
                    v[p] = is_missing(t) ? GMISS : t - 30.0f;
                }
            }
        }
    }
    if (!any) {
        for (int32_t s = nimbo::kColTemp; s <= last_slot_ && !any; ++s) {
            any = any_missing(slot(1, s).data(), points_);
        }
    }
    return any;
}

// The heights of the layers above the ground, each from the level next
// below it in pressure (the surface, a pressure level above the ground or a
// shallower layer) by the hypsometric equation, so that height rises as
// pressure falls through the column. The layers come by depth, shallowest
// first; a point without such a level keeps its height missing.
void Collector::layer_heights(bool surface) {
    if (std::find(layer_.begin(), layer_.end(), true) == layer_.end()) return;
    // Each point's level below: its pressure, height and number; and the
    // virtual temperature of the layer built last (NaN where it was not
    // formed), which is most points' level below the next layer.
    const std::span<float> room = spare(4);
    const std::span<float> below_p = room.first(points_), below_z = room.subspan(points_, points_),
                           below_j = room.subspan(2 * points_, points_),
                           last_tv = room.subspan(3 * points_, points_);
    std::fill(last_tv.begin(), last_tv.end(), std::numeric_limits<float>::quiet_NaN());
    int32_t last_layer = 0;
    const float* psfc = slot(1, nimbo::kColPres).data();
    for (int32_t k = 2; k <= n_; ++k) {
        if (!layer_[static_cast<std::size_t>(k)]) continue;
        const auto p1 = slot(k, nimbo::kColPres);
        std::fill(below_p.begin(), below_p.end(), GMISS);
        for (int32_t j = 1; j <= n_; ++j) {
            if (j == k) continue;
            const float* p = slot(j, nimbo::kColPres).data();
            const float* z = slot(j, nimbo::kColHght).data();
            const float* t = slot(j, nimbo::kColTemp).data();
            nearer_below({p, z, t, p1.data(), psfc, j > 1 && surface}, static_cast<float>(j),
                         below_p.data(), below_z.data(), below_j.data(), points_);
        }
        const auto z1 = slot(k, nimbo::kColHght);
        const auto t1 = slot(k, nimbo::kColTemp), td1 = slot(k, nimbo::kColDwpt);
        for (std::size_t q = 0; q < points_; ++q) {
            const float known = last_tv[q];
            last_tv[q] = std::numeric_limits<float>::quiet_NaN();
            if (is_missing(below_p[q]) || is_missing(p1[q]) || is_missing(t1[q]) || !(p1[q] > 0.0f))
                continue;
            const auto j = static_cast<int32_t>(below_j[q]);
            // The layer built last is the level below with its own values.
            const float tv0 = j == last_layer && !std::isnan(known)
                                  ? known
                                  : level_virtual(slot(j, nimbo::kColTemp)[q],
                                                  slot(j, nimbo::kColDwpt)[q], below_p[q]);
            last_tv[q] = level_virtual(t1[q], td1[q], p1[q]);
            z1[q] = hypsometric(below_z[q], below_p[q], tv0, p1[q], last_tv[q]);
        }
        last_layer = k;
    }
}

// Missing heights from the level below by the hypsometric equation with the
// mean virtual temperature of the two levels (the temperature where the dew
// point is missing). True when any height was missing.
bool Collector::build_heights() {
    bool any = false;
    for (int32_t k = 2; k <= n_; ++k) {
        auto z = slot(k, nimbo::kColHght);
        if (!any_missing(z.data(), points_)) continue;
        auto z0 = slot(k - 1, nimbo::kColHght);
        auto p1 = slot(k, nimbo::kColPres), p0 = slot(k - 1, nimbo::kColPres);
        auto t1 = slot(k, nimbo::kColTemp), t0 = slot(k - 1, nimbo::kColTemp);
        auto d1 = slot(k, nimbo::kColDwpt), d0 = slot(k - 1, nimbo::kColDwpt);
        for (std::size_t p = 0; p < points_; ++p) {
            if (!is_missing(z[p])) continue;
            any = true;
            if (is_missing(z0[p]) || is_missing(p0[p]) || is_missing(p1[p]) || is_missing(t0[p]) ||
                is_missing(t1[p]) || p0[p] <= 0.0f || p1[p] <= 0.0f)
                continue;
            z[p] = hypsometric(z0[p], p0[p], level_virtual(t0[p], d0[p], p0[p]), p1[p],
                               level_virtual(t1[p], d1[p], p1[p]));
        }
    }
    return any;
}

} // namespace

namespace nimbo {

namespace {

// Stores below this size are left to the heap as they come and go.
constexpr std::size_t kKeptStore = std::size_t(512) << 10;

KeptBlocks& kept_store() {
    // Memory kept for the next store, which fills it: needs no reset.
    static KeptBlocks* kept = new KeptBlocks(1); // lives past the stores freed at exit
    return *kept;
}

// The block of a large store: whole huge pages. A tail on small pages
// (0.7 of the 6.7 MiB a NAM run's columns take) costs a page fault for
// each of them as the collection first writes it, more than the huge page
// it would have filled.
std::size_t kept_store_bytes(std::size_t bytes) {
    const std::size_t huge = page_sizes().huge;
    return huge == 0 ? bytes : (bytes + huge - 1) / huge * huge;
}

} // namespace

void* column_store_allocate(std::size_t bytes) {
    if (bytes < kKeptStore) return ::operator new(bytes);
    // A large store is a block of its own on huge pages: the first
    // collection of a run writes it fresh, a page fault every huge page
    // rather than every small one.
    void* p = kept_store().take(kept_store_bytes(bytes));
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void column_store_free(void* p, std::size_t bytes) noexcept {
    if (bytes < kKeptStore)
        ::operator delete(p);
    else
        kept_store().give_back(p, kept_store_bytes(bytes));
}

void release_kept_column_store() noexcept {
    kept_store().release();
}

} // namespace nimbo

namespace {

// The level list, ordered (mode 1: the surface, the boundary layers by
// depth and the pressure levels; else the pressure levels only). ierr:
// kNoFailure; kColumnLevelsUnreadable the list cannot be had;
// kColumnTooFewLevels fewer than 5 levels.
nimbo::ColumnStatus order_levels(int16_t mode, nimbo::LevelColumn& codes, int32_t& n) {
    char saved = '0';
    SAVLVTM(saved);
    std::vector<C4> list;
    // A level list that cannot be had is said in the message row as well
    // as in the run log.
    if (const std::string failure = nimbo::constlevels::read_level_list_quietly(list);
        !failure.empty()) {
        WTVLMLN(0, failure);
        return nimbo::kColumnLevelsUnreadable;
    }
    int32_t nsfcbl = 0;
    const auto count = static_cast<int32_t>(list.size());
    if (mode == 1) {
        ORDERLEVEL(list, count, codes, n, nsfcbl);
    } else {
        nimbo::LevelValues values{};
        ORDERLEVELNONBL(list, count, codes, values, n, nsfcbl);
    }
    nimbo::runlog::line((ListLine("GETPARCEL: LEVEL COUNT = ") << n).str());
    if (n < 5) return nimbo::kColumnTooFewLevels;
    for (int32_t k = 0; k < n; ++k)
        nimbo::runlog::line((ListLine("GETPARCEL: LEVEL = ") << codes[k].str()).str());
    return nimbo::kNoFailure;
}

// Collects the columns of the window SUBWIN holds (nx by ny points) at the
// ordered levels `codes` (n of them), `slots` slots a level, leaving in
// `codes` and `n` the levels held. `tail`: the store holds the fetches'
// grids after its levels, so that no fetch needs grids of its own (a
// band's store on huge pages has room for them, where the work grids would
// be fresh small pages). `announce`: the message row says that data are being collected.
// ierr kNoFailure, or kColumnTooFewLevels when fewer than 5 levels are
// held. SPCBLK's level and hour are as they were.
nimbo::ColumnStatus collect_window(nimbo::ColumnStore& column, int32_t& n,
                                   nimbo::LevelColumn& codes, std::vector<float>& zsfc, int32_t nx,
                                   int32_t ny, bool winds, int32_t slots, bool tail,
                                   bool announce) {
    // The reads' lines reach the run log together.
    const nimbo::runlog::HeldLines held;
    auto& spc = nimbo::SPCBLK;
    auto& pcl = nimbo::PCLBLK;
    const C4 kept_level = spc.LVL;
    const int16_t kept_hour = spc.IFHR;
    const std::size_t points = nimbo::thermo::grid_points(nx, ny);

    // The surface height, from the analysis hour.
    zsfc.assign(points, GMISS);
    nimbo::FieldStatus status;
    GETIT(nimbo::C8("HGHT"), zsfc, C4(" SFC"), 0, status);
    const bool have_surface = status == nimbo::kNoFailure;
    if (have_surface)
        screen_heights(zsfc);
    else
        std::fill(zsfc.begin(), zsfc.end(), GMISS);
    pcl.surface_height = have_surface ? 1 : 0;
    pcl.column_estimated = have_surface ? 0 : 1;

    if (announce) WTVLMLN(0, "COLLECTING DATA - PLEASE WAIT...");

    // Every slot a collection reads is written by it first.
    column.resize(points * (static_cast<std::size_t>(slots) * static_cast<std::size_t>(n) +
                            (tail ? kFetchGrids : 0)));
    Collector collector(column, zsfc, nx, ny, n, winds, slots);
    int32_t kept = 0;
    for (int32_t k = 1; k <= n; ++k) {
        const C4 code = codes[static_cast<std::size_t>(k - 1)];
        spc.LVL = code;
        if (collector.collect_level(kept + 1, code)) codes[static_cast<std::size_t>(kept++)] = code;
    }
    n = kept;
    collector.keep_levels(n);
    pcl.column_levels = codes;
    nimbo::runlog::line((ListLine("GETPARCEL: # LEVELs = ") << n).str());
    if (n < 5) {
        spc.LVL = kept_level;
        spc.IFHR = kept_hour;
        return nimbo::kColumnTooFewLevels;
    }

    const bool surface = n > 0 && codes[0] == " SFC";
    if (collector.fill_gaps(surface)) pcl.column_estimated = 1;
    collector.layer_heights(surface);
    if (collector.build_heights()) pcl.column_estimated = 1;

    spc.LVL = kept_level;
    spc.IFHR = kept_hour;
    return nimbo::kNoFailure;
}

} // namespace

void GETPARCEL(nimbo::ColumnStore& column, int32_t& n, nimbo::LevelColumn& codes,
               std::vector<float>& zsfc, int32_t nx, int32_t ny, int16_t mode,
               nimbo::ColumnStatus& ierr, bool winds) {
    nimbo::trace("GETPARCEL start");
    // Every field at every level: the directory and the data file opened
    // once.
    const nimbo::ReadsKept reads;
    n = 0;
    ierr = order_levels(mode, codes, n);
    if (ierr == nimbo::kNoFailure)
        ierr =
            collect_window(column, n, codes, zsfc, nx, ny, winds, nimbo::kColumnSlots, false, true);
    nimbo::trace((ListLine("GETPARCEL end ") << ierr.number()).str());
}

namespace nimbo {

bool collect_by_bands(int32_t nx, int32_t ny) {
    const int32_t s = std::max(SUBWIN.ISBSKP, 1);
    return nx > 0 && ny > 0 && reads_rows_of_window() && nx == (SUBWIN.i2 - SUBWIN.i1) / s + 1 &&
           ny == (SUBWIN.j2 - SUBWIN.j1) / s + 1;
}

ColumnStatus collect_column_bands(int32_t nx, int32_t ny, int16_t mode, bool winds,
                                  std::size_t band_bytes,
                                  const std::function<void(const ColumnBand&)>& analyse) {
    nimbo::trace("GETPARCEL start");
    // Each band reads every field again: the directory's records and the
    // data file are had once for all of them.
    const ReadsKept reads;
    LevelColumn ordered{};
    int32_t levels = 0;
    ColumnStatus ierr = order_levels(mode, ordered, levels);
    ColumnBand band;
    band.slots = winds ? kColumnSlots : kThermoSlots;
    bool estimated = false;
    RowsOfWindow window;
    // The rows whose store at every level of the list fills the bytes.
    const std::size_t row_bytes = static_cast<std::size_t>(std::max(nx, 1)) *
                                  static_cast<std::size_t>(band.slots) *
                                  static_cast<std::size_t>(std::max(levels, 1)) * sizeof(float);
    const auto most = static_cast<int32_t>(std::clamp<std::size_t>(
        band_bytes / row_bytes, 1, static_cast<std::size_t>(std::max(ny, 1))));
    // As many bands as the rows need at most rows each, their rows shared
    // out evenly: the store is as small as that many bands allow, and the
    // process meets fewer fresh pages for it.
    const int32_t bands = (std::max(ny, 1) + most - 1) / most;
    const int32_t step = (std::max(ny, 1) + bands - 1) / bands;
    for (int32_t first = 0; ierr == kNoFailure && first < ny; first += step) {
        const int32_t rows = std::min(step, ny - first);
        window.narrow(first, rows);
        band.codes = ordered;
        band.nlev = levels;
        ierr = collect_window(band.column, band.nlev, band.codes, band.zsfc, nx, rows, winds,
                              band.slots, true, first == 0);
        window.restore();
        if (ierr != kNoFailure) break;
        estimated = estimated || PCLBLK.column_estimated != 0;
        band.first = static_cast<std::size_t>(first) * static_cast<std::size_t>(std::max(nx, 0));
        band.points = thermo::grid_points(nx, rows);
        band.last = first + rows >= ny;
        analyse(band);
    }
    if (ierr == kNoFailure) PCLBLK.column_estimated = estimated ? 1 : 0;
    nimbo::trace((ListLine("GETPARCEL end ") << ierr.number()).str());
    return ierr;
}

} // namespace nimbo
