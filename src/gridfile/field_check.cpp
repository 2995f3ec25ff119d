/*
 * Looks for one field by passing the request, with its own copy of the level, to the getit1 reader
 * from gridfile_routes(), status pending beforehand.
 */
#include "gridfile/field_check.h"

#include "core/format/fortran_format.h"
#include "gridfile/routes.h"
#include "kit/trace.h"

using namespace nimbo;

void CHEKIT(const C8& param, std::span<float> work, int32_t nx, int32_t ny, const C4& level,
            int16_t hour, FieldStatus& status) {
    trace("chekit start ");
    status = kFieldCheckPending;
    C4 lv = level;
    gridfile_routes().getit1(param, work, nx, ny, lv, hour, status);
    trace((ListLine("chekit end ") << status.number()).str());
}
