/*
 * Rounds polylines to whole counts, drops what collapses and appends latitude and longitude pairs
 * to one buffer, which is then padded to whole records. Pairs are written in file order and not
 * patched afterwards. The last point kept outlives the loop because the closing repeat needs it.
 */
#include "mapconvert/outline_writer.h"

#include <cmath>
#include <cstdint>

#include "core/io/binio.h"

namespace nimbo::mapconvert {
namespace {

// With a unit of 0.01 the factor is exactly 100, so 0.125 degrees gives 13 and -0.125 gives -13.
int32_t counts(double degrees, const OutlineForm& form) {
    // Half away from zero; the unit as a whole number of counts per degree.
    return static_cast<int32_t>(std::round(degrees * std::round(1.0 / form.unit)));
}

class Records {
  public:
    explicit Records(const OutlineForm& form) : form_(form) {}
    void pair(int32_t lat, int32_t lon) {
        put(lat);
        put(lon);
    }
    std::vector<unsigned char> finish() {
        const auto length = static_cast<std::size_t>(form_.record_length);
        // Rounds up to whole records: 801 bytes at a length of 800 become 1600. The buffer is
        // moved out, so this must be the last call.
        bytes_.resize((bytes_.size() + length - 1) / length * length, 0);
        return std::move(bytes_);
    }

  private:
    void put(int32_t v) {
        unsigned char b[4];
        if (form_.bytes == 2)
            put_i16(b, static_cast<int16_t>(v));
        else
            put_i32(b, v);
        bytes_.insert(bytes_.end(), b, b + form_.bytes);
    }
    OutlineForm form_;
    std::vector<unsigned char> bytes_;
};

} // namespace

std::vector<unsigned char> outline_file(const std::vector<Polyline>& lines,
                                        const OutlineForm& form) {
    Records out(form);
    if (form.threshold == kTenThousandthsForm.threshold) out.pair(kFineFileMark, 0);
    // The offset moves a latitude away from zero and so keeps its sign: with 1000, 45 becomes 1045
    // and -45 becomes -1045.
    const auto marked = [&](int32_t lat) {
        return lat >= 0 ? lat + form.offset : lat - form.offset;
    };
    RawOutlinePoint last;
    bool any = false;
    for (const Polyline& line : lines) {
        std::vector<RawOutlinePoint> points;
        for (const LonLat& p : line) {
            const RawOutlinePoint q{counts(p.lat, form), counts(-p.lon, form)};
            // The comparison uses rounded counts, so nearby points can merge and leave a polyline
            // too short to write.
            if (points.empty() || q.lat != points.back().lat || q.lon != points.back().lon)
                points.push_back(q);
        }
        if (points.size() < 2) continue;
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
            out.pair(points[k].lat, points[k].lon);
        last = points.back();
        out.pair(marked(last.lat), last.lon);
        any = true;
    }
    if (any) out.pair(marked(last.lat), last.lon);
    out.pair(form.end_marker, 0);
    return out.finish();
}

} // namespace nimbo::mapconvert
