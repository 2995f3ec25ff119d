// JPEG 2000 packing: the packed integers are the one component of a JPEG
// 2000 code stream, decoded by OpenJPEG, then scaled like simple packing.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include <openjpeg.h>

#include "gempak/grib2/data.h"

using namespace nimbo::grib2;

namespace {

// The code stream as an OpenJPEG input stream over memory.
struct Source {
    G2Bytes bytes;
    std::size_t pos = 0;
};

OPJ_SIZE_T source_read(void* out, OPJ_SIZE_T n, void* user) {
    auto& s = *static_cast<Source*>(user);
    if (s.pos >= s.bytes.size()) return static_cast<OPJ_SIZE_T>(-1);
    n = std::min<OPJ_SIZE_T>(n, s.bytes.size() - s.pos);
    std::memcpy(out, s.bytes.data() + s.pos, n);
    s.pos += n;
    return n;
}

OPJ_OFF_T source_skip(OPJ_OFF_T n, void* user) {
    auto& s = *static_cast<Source*>(user);
    const auto size = static_cast<OPJ_OFF_T>(s.bytes.size());
    const OPJ_OFF_T to = std::clamp<OPJ_OFF_T>(static_cast<OPJ_OFF_T>(s.pos) + n, 0, size);
    const OPJ_OFF_T moved = to - static_cast<OPJ_OFF_T>(s.pos);
    s.pos = static_cast<std::size_t>(to);
    return moved;
}

OPJ_BOOL source_seek(OPJ_OFF_T to, void* user) {
    auto& s = *static_cast<Source*>(user);
    if (to < 0 || to > static_cast<OPJ_OFF_T>(s.bytes.size())) return OPJ_FALSE;
    s.pos = static_cast<std::size_t>(to);
    return OPJ_TRUE;
}

// The first error OpenJPEG reports, for the refusal's line.
void keep_error(const char* text, void* user) {
    auto& first = *static_cast<std::string*>(user);
    if (!first.empty()) return;
    first = text;
    while (!first.empty() && (first.back() == '\n' || first.back() == ' '))
        first.pop_back();
}

void quiet(const char*, void*) {}

struct CodecFree {
    void operator()(opj_codec_t* c) const { opj_destroy_codec(c); }
};
struct StreamFree {
    void operator()(opj_stream_t* s) const { opj_stream_destroy(s); }
};
struct ImageFree {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};

// The code stream's format from its first octets: a bare code stream (as
// GRIB2 stores it) or one wrapped in a JP2 file.
bool stream_format(G2Bytes data, OPJ_CODEC_FORMAT& format) {
    static constexpr unsigned char kCodestream[] = {0xFF, 0x4F, 0xFF, 0x51};
    static constexpr unsigned char kJp2[] = {0x00, 0x00, 0x00, 0x0C, 0x6A, 0x50, 0x20, 0x20};
    if (data.size() >= sizeof kCodestream &&
        std::equal(std::begin(kCodestream), std::end(kCodestream), data.begin())) {
        format = OPJ_CODEC_J2K;
        return true;
    }
    if (data.size() >= sizeof kJp2 && std::equal(std::begin(kJp2), std::end(kJp2), data.begin())) {
        format = OPJ_CODEC_JP2;
        return true;
    }
    return false;
}

// Decodes the one component of ndpts samples into ints; 0 or kG2Damaged
// with the reason in the trace.
nimbo::Grib2Status decode_stream(G2Trace& trace, G2Bytes data, int32_t ndpts,
                                 std::vector<uint32_t>& ints) {
    OPJ_CODEC_FORMAT format{};
    if (!stream_format(data, format))
        return trace.damaged("jpcunpack: no JPEG 2000 code stream in section 7");
    std::unique_ptr<opj_codec_t, CodecFree> codec(opj_create_decompress(format));
    std::unique_ptr<opj_stream_t, StreamFree> stream(
        opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, 1));
    if (!codec || !stream) return nimbo::kG2NoList;
    std::string error;
    opj_set_error_handler(codec.get(), keep_error, &error);
    opj_set_warning_handler(codec.get(), quiet, nullptr);
    opj_set_info_handler(codec.get(), quiet, nullptr);
    opj_dparameters_t params;
    opj_set_default_decoder_parameters(&params);
    // A code stream cut short is refused, not decoded as far as it goes.
    if (!opj_setup_decoder(codec.get(), &params) || !opj_decoder_set_strict_mode(codec.get(), 1))
        return trace.damaged("jpcunpack: decoder not set up");

    Source source{data};
    opj_stream_set_user_data(stream.get(), &source, nullptr);
    opj_stream_set_user_data_length(stream.get(), data.size());
    opj_stream_set_read_function(stream.get(), source_read);
    opj_stream_set_skip_function(stream.get(), source_skip);
    opj_stream_set_seek_function(stream.get(), source_seek);

    opj_image_t* raw = nullptr;
    const bool header = opj_read_header(stream.get(), codec.get(), &raw);
    std::unique_ptr<opj_image_t, ImageFree> image(raw);
    if (!header || !image)
        return trace.damaged("jpcunpack: code stream header not read: %s", error.c_str());
    // Only a single component of exactly ndpts samples is a field; checked
    // before the decoder sizes anything by the header.
    const int64_t width = int64_t{image->x1} - image->x0, height = int64_t{image->y1} - image->y0;
    if (image->numcomps != 1 || image->comps[0].dx != 1 || image->comps[0].dy != 1 ||
        width * height != ndpts)
        return trace.damaged("jpcunpack: %u components of %lld x %lld samples for ndpts %d",
                             image->numcomps, static_cast<long long>(width),
                             static_cast<long long>(height), ndpts);
    if (image->comps[0].prec < 1 || image->comps[0].prec > 31 || image->comps[0].sgnd)
        return trace.damaged("jpcunpack: samples of %u bits, signed %u", image->comps[0].prec,
                             image->comps[0].sgnd);
    if (!opj_decode(codec.get(), stream.get(), image.get()) ||
        !opj_end_decompress(codec.get(), stream.get()))
        return trace.damaged("jpcunpack: code stream not decoded: %s", error.c_str());
    const opj_image_comp_t& c = image->comps[0];
    if (!c.data || int64_t{c.w} * c.h != ndpts)
        return trace.damaged("jpcunpack: decoded component of %u x %u samples", c.w, c.h);
    ints.assign(c.data, c.data + ndpts);
    return nimbo::kNoFailure;
}

} // namespace

nimbo::Grib2Status jpcunpack(G2Trace& trace, G2Bytes data, std::span<const int32_t> drt,
                             int32_t ndpts, std::span<float> values) {
    return decoded_unpack(trace, data, drt, ndpts, values, decode_stream,
                          "GRIB2 JPEG 2000 CODE STREAM NOT DECODED");
}
