// Fuzz target over the GRIB converters' per-message path: the input is one
// GRIB message, cut into fields, checked against its declared sizes and
// decoded (and packed) exactly as the converter's decoding child does
// (values stored nowhere). Built with libFuzzer (NIMBO_FUZZ, clang) for long runs by hand,
// and with grib_message_fuzz_main.cpp for the bounded run of the tests.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

#include "gribdecode.h"
#include "gribtable.h"

using namespace nimbo::converters;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const GribTable table = [] {
        GribTable t;
        std::string error;
        if (!t.load(std::filesystem::path(NIMBO_RESOURCE_DIR) / "DATA" / "GRIBPARM.DAT", error))
            std::fprintf(stderr, "grib message fuzz: %s\n", error.c_str());
        return t;
    }();
    ScanRequest request;
    request.pack = true;
    MessageDecoder d(
        table, Converter::Grib, "", [](std::span<const std::byte>) { return 0; }, request);
    d.decode(std::span<const unsigned char>(data, size), 1, "fuzz");
    return 0;
}
