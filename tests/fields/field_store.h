// A fixture for field evaluation without a data file: stored fields live in
// memory, keyed by name, level and hour, and the derivations are doubles
// that record how they were called.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/gridstack.h"
#include "fields/routes.h"
#include "support/kit_state.h"

namespace nimbo::testing {

// One call of a derivation double.
struct DerivationCall {
    std::string routine;
    std::string name;  // the field name handed over, if any
    std::string level; // level code (or the theta text)
    int16_t hour = 0;
    int32_t slot = 0; // slot number (1-based) handed over
    int64_t base = 0; // base pointer as a slot of GRDSTK (1-based)
    int32_t variant = 0;
};

class FieldStoreTest : public KitTest {
  protected:
    static constexpr int32_t kNx = 3, kNy = 2, kPoints = kNx * kNy;

    FieldStoreTest();
    ~FieldStoreTest() override;

    // Stores a field with the given values (all points the same when one
    // value is given; no values removes it).
    void store(const std::string& name, const std::string& level, int16_t hour,
               std::vector<float> values);
    // Every derivation double fills its slot with `value` and answers
    // `status` (refusals: `error`).
    void derive_with(float value, FieldStatus status = kNoFailure,
                     IsentropicStatus error = kNoFailure);

    // GRDGET into slot k of GRDSTK.
    FieldStatus grdget(const std::string& name, int k = 1, FieldStatus status_in = kNoFailure);
    std::vector<float> slot(int k) const;

    std::vector<std::string> fetches_; // "NAME@LEVL@hour" of every stored-field read
    std::vector<DerivationCall> calls_;

  private:
    std::map<std::string, std::vector<float>> fields_;
    float derived_value_ = 0;
    FieldStatus derived_status_;
    IsentropicStatus derived_error_;
    void record(DerivationCall call, float* grid, int32_t slot);
};

} // namespace nimbo::testing
