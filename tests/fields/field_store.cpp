/*
 * Replaces the data file and the derivation routines with in-memory answers, so that field code
 * can be tested without either. The constructor installs lambdas in the global field_routes():
 * getit serves what store() put in fields_, and the derivation routes log their arguments through
 * record() and answer what derive_with() set. Tests prepare both, run the code and then inspect
 * fetches_, calls_ or a slot of GRDSTK. The routes and GRDSTK are shared by the whole process, so
 * the destructor puts them back.
 */
#include "field_store.h"

#include <algorithm>

#include "command/records.h"
#include "fields/grdget.h"
#include "fields/records.h"

namespace nimbo::testing {

namespace {

// Used for storing and for fetching, so both sides pad names alike. The level keeps its leading
// blank: TEMP at " 500", hour 0, becomes "TEMP@ 500@0".
std::string key(const std::string& name, const std::string& level, int16_t hour) {
    return C8(name).trimmed() + "@" + C4(level).str() + "@" + std::to_string(hour);
}

} // namespace

FieldStoreTest::FieldStoreTest() {
    GRDSTK.allocate(kNx, kNy);
    SPCBLK.LVL = C4(" 500");
    auto& r = field_routes();
    // Starting from the standard set keeps the routes that are not replaced below working as
    // usual.
    r = FieldRoutes::standard();
    r.getit = [this](const C8& name, float* grid, int32_t nx, int32_t ny, C4& level, int16_t hour,
                     FieldStatus& status) {
        const std::string k = key(name.str(), level.str(), hour);
        // Logged before the lookup, so a test also sees requests that found nothing. Those leave
        // the grid untouched.
        fetches_.push_back(k);
        const auto it = fields_.find(k);
        if (it == fields_.end()) {
            status = kFieldNotFound;
            return;
        }
        // Copies as many values as the caller's grid has points, so the stored vector must hold at
        // least nx * ny.
        std::copy_n(it->second.begin(), nx * ny, grid);
        status = kNoFailure;
    };
    r.theta = [this](float* g, int32_t slot, int32_t, int32_t, const C4& lv, int16_t h,
                     int32_t option, FieldStatus& st) {
        record({"THETA", "", lv.str(), h, slot, 0, option}, g, slot);
        st = derived_status_;
    };
    // This route has no slot argument. It is logged as slot 1, counted from the pointer it was
    // given, and the base worked out in record() tells which stack slot that was.
    r.mixr = [this](float* g, int32_t, int32_t, const C4& lv, int16_t h, const C10& name,
                    FieldStatus& st) {
        record({"MIXR", name.trimmed(), lv.str(), h, 1, 0, 0}, g, 1);
        st = derived_status_;
    };
    r.calcvtemp = [this](float* g, int32_t, int32_t, const C4& lv, int16_t h, FieldStatus& st) {
        record({"CALCVTEMP", "", lv.str(), h, 1, 0, 0}, g, 1);
        st = derived_status_;
    };
    r.calcdensity = [this](float* g, int32_t slot, int32_t, int32_t, const C4& lv, int16_t h,
                           FieldStatus& st) {
        record({"CALCDENSITY", "", lv.str(), h, slot, 0, 0}, g, slot);
        st = derived_status_;
    };
    // The derivations of other families answer the derived status as
    // theirs.
    auto variant_routine = [this]<class Answer>(const char* routine, Answer) {
        return [this, routine](float* g, int32_t slot, int32_t, int32_t, const C4& lv, int16_t h,
                               int32_t variant, Answer& st) {
            record({routine, "", lv.str(), h, slot, 0, variant}, g, slot);
            st = handed_on<Answer>(derived_status_);
        };
    };
    r.condpr = variant_routine("CONDPR", FieldStatus{});
    r.calcwbt = variant_routine("CALCWBT", FieldStatus{});
    r.calcwbz = variant_routine("CALCWBZ", FieldStatus{});
    r.getomegavvel = variant_routine("GETOMEGAVVEL", OmegaStatus{});
    r.getstab = [this](const C10& name, float* g, int32_t slot, int32_t, int32_t, const C4& lv,
                       int16_t h, int32_t variant, FieldStatus& st) {
        record({"GETSTAB", name.trimmed(), lv.str(), h, slot, 0, variant}, g, slot);
        st = derived_status_;
    };
    r.makepv = [this](const C10& name, float* g, int32_t slot, const C4& lv, int16_t kind,
                      int16_t quantity, int16_t h, int32_t, int32_t, IsentropicStatus& err) {
        // Packs two arguments into one number: kind 2 and quantity 3 are logged as 23. This stays
        // unambiguous while quantity is a single digit.
        record({"MAKEPV", name.trimmed(), lv.str(), h, slot, 0, kind * 10 + quantity}, g, slot);
        err = derived_error_;
    };
    r.maktht = [this](const C10& name, float* g, int32_t slot, const C3& theta, int16_t h, int32_t,
                      int32_t, IsentropicStatus& err) {
        // The theta code is logged in the level's place.
        record({"MAKTHT", name.trimmed(), theta.str(), h, slot, 0, 0}, g, slot);
        err = derived_error_;
    };
    auto const_level = [this]<class Answer>(const char* routine, Answer) {
        return [this, routine](const C8& name, float* g, int16_t slot, int32_t, int32_t,
                               const C4& lv, int16_t h, Answer& st) {
            record({routine, name.trimmed(), lv.str(), h, slot, 0, 0}, g, slot);
            st = handed_on<Answer>(derived_status_);
        };
    };
    r.getconsthght = const_level("GETCONSTHGHT", FieldStatus{});
    r.getconstsigma = const_level("GETCONSTSIGMA", SigmaStatus{});
}

FieldStoreTest::~FieldStoreTest() {
    // The lambdas hold a pointer to this fixture and must not stay installed after it is gone.
    field_routes() = FieldRoutes::standard();
    GRDSTK.release();
}

void FieldStoreTest::store(const std::string& name, const std::string& level, int16_t hour,
                           std::vector<float> values) {
    const std::string k = key(name, level, hour);
    // An empty list removes the field, which is how a test makes a later fetch fail.
    if (values.empty()) {
        fields_.erase(k);
        return;
    }
    // A single value is spread over the whole grid; a longer list is stored as given, one value
    // per point.
    if (values.size() == 1) values.assign(kPoints, values[0]);
    fields_[k] = std::move(values);
}

void FieldStoreTest::derive_with(float value, FieldStatus status, IsentropicStatus error) {
    derived_value_ = value;
    derived_status_ = status;
    derived_error_ = error;
}

void FieldStoreTest::record(DerivationCall call, float* grid, int32_t slot) {
    // Turns the pointer into a slot number counted from 1: a grid that starts 2 * kPoints after
    // slot 1 gives 3. It has that meaning only for pointers into GRDSTK.
    call.base = (grid - GRDSTK.slot(1)) / kPoints + 1;
    calls_.push_back(call);
    // Either failure suppresses the fill, whichever of the two the route reports, so a failed
    // derivation leaves the grid as it was. Slot 1 starts at grid itself, slot 2 kPoints further
    // on.
    if (derived_status_ == kNoFailure && derived_error_ == kNoFailure)
        std::fill_n(grid + static_cast<std::ptrdiff_t>(slot - 1) * kPoints, kPoints,
                    derived_value_);
}

// GRDGET takes name, size and status by reference, so it works on local copies that can be
// compared afterwards. The incoming status is the caller's choice, which lets a test see whether
// it is overwritten.
FieldStatus FieldStoreTest::grdget(const std::string& name, int k, FieldStatus status_in) {
    C10 n(name);
    int32_t nx = kNx, ny = kNy;
    FieldStatus status = status_in;
    GRDGET(n, GRDSTK.slot(k), nx, ny, status);
    // Whatever happened, the caller's name and grid size come back.
    EXPECT_EQ(n, C10(name));
    EXPECT_EQ(nx, kNx);
    EXPECT_EQ(ny, kNy);
    return status;
}

std::vector<float> FieldStoreTest::slot(int k) const {
    const float* p = GRDSTK.slot(k);
    // Returns a copy, so the result survives later changes to the stack.
    return std::vector<float>(p, p + kPoints);
}

} // namespace nimbo::testing
