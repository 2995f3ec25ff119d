// The reference values of the shared test soundings
// (soundings/reference_values.csv): each row a sounding, a parcel ("all"
// for the values of no parcel), a quantity and the two reference
// libraries' values.
#pragma once

#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixtures.h"

namespace nimbo::testing {

struct ReferenceValue {
    std::string sounding, parcel, quantity;
    std::optional<float> metpy, sharppy; // empty: no such value; NaN: not defined
};

// A cell of the file: empty, "nan" or "masked" (not defined), or a number.
inline std::optional<float> reference_cell(const std::string& text) {
    if (text.empty()) return std::nullopt;
    if (text == "nan" || text == "masked") return std::nanf("");
    return std::stof(text);
}

// Every row of the file, the header left out.
inline std::vector<ReferenceValue> reference_values() {
    std::vector<ReferenceValue> out;
    std::ifstream in(shared_data("soundings") / "reference_values.csv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> f;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            f.push_back(cell);
        f.resize(5);
        out.push_back({f[0], f[1], f[2], reference_cell(f[3]), reference_cell(f[4])});
    }
    return out;
}

} // namespace nimbo::testing
