// The built-in GRIB2 template tables (grid definition, product definition,
// data representation) and the rules that lengthen a template whose length
// depends on the values already read. One table per kind; the utility
// modules (template_modules.h) are a second slot order over the same rows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "gempak/grib2/gb2fld.h"

namespace nimbo::grib2 {

// One row of a table: template number, extension flag, widths in octets.
struct TemplateRow {
    int32_t number;
    bool extension;
    std::span<const int32_t> widths;
};

// The rows of the table of a kind (3, 4 or 5) in table order; empty for any
// other kind.
std::span<const TemplateRow> template_table(int32_t kind);
// A description of the template, without a message when it is absent.
std::optional<G2Template> find_template(int32_t kind, int32_t number);

} // namespace nimbo::grib2

// Position of the template number in the table of the kind (first match),
// or -1.
int32_t g2_tplidx(int32_t kind, int32_t number);

// A new description of the template (extension count 0), or none; an absent
// number writes "getgridtemplate: GDT Template 3.<n> not defined." (and the
// like) to the run log.
std::optional<G2Template> getgridtemplate(int32_t number);
std::optional<G2Template> getpdstemplate(int32_t number);
std::optional<G2Template> getdrstemplate(int32_t number);

// The description lengthened for the values already read. The extension may
// need at most max_octets octets; a longer one (or a count that is not a
// count) gives none, before anything is allocated.
std::optional<G2Template> g2_tplext(const G2Template& base, std::span<const int32_t> values,
                                    int64_t max_octets);
