// Map outline files for tests: the files the build converted from Natural
// Earth, copied into the program folder's MAPFIL\, and small hand-made ones.
#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

#include "core/io/binio.h"
#include "kit/paths.h"
#include "maps/outlines.h"

namespace nimbo::testing {

// False when the build made no outline files (their packages were not
// fetched).
inline bool copy_converted_maps() {
    namespace fs = std::filesystem;
    const fs::path from = generated_folder() / "MAPFIL";
    std::error_code ec;
    if (!fs::exists(from / "WORLD.MAP", ec)) return false;
    fs::create_directories(resolve("MAPFIL"), ec);
    fs::copy(from, resolve("MAPFIL"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    return !ec;
}

// (latitude, longitude) integers as they stand in an outline file.
using RawPairs = std::vector<std::pair<int32_t, int32_t>>;

// Writes MAPFIL\<name> in `form`: the pairs as given, 250 to a record, the
// last record filled up with zeros.
inline void write_outline_file(const std::string& name, const OutlineForm& form,
                               const RawPairs& pairs) {
    std::vector<unsigned char> bytes;
    for (const auto& [lat, lon] : pairs) {
        for (const int32_t v : {lat, lon}) {
            unsigned char b[4];
            if (form.bytes == 2)
                put_i16(b, static_cast<int16_t>(v));
            else
                put_i32(b, v);
            bytes.insert(bytes.end(), b, b + form.bytes);
        }
    }
    const auto length = static_cast<std::size_t>(form.record_length);
    bytes.resize((bytes.size() + length - 1) / length * length, 0);
    std::filesystem::create_directories(resolve("MAPFIL"));
    std::ofstream(resolve("MAPFIL\\" + name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

// Writes MAPFIL\<name> in the classic form: one closed square from 35 to
// 45 N and 95 to 105 W.
inline void write_square_outline(const std::string& name) {
    write_outline_file(
        name, kClassicForm,
        {{350, 950}, {350, 1050}, {450, 1050}, {450, 950}, {5350, 950}, {5350, 950}, {6666, 0}});
}

} // namespace nimbo::testing

// Skips the current test when the converted map outlines are absent.
#define NIMBO_REQUIRE_CONVERTED_MAPS()                                                             \
    do {                                                                                           \
        if (!nimbo::testing::copy_converted_maps())                                                \
            GTEST_SKIP() << "the converted map outlines are absent (tools/install-deps "           \
                            "fetches their npm packages; the build converts them)";                \
    } while (0)
