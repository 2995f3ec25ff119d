// Thinned (quasi-regular) rows expanded to full rows.
#include <algorithm>
#include <vector>

#include "gempak/grib2/unpack.h"

namespace {

// Work buffers kept from call to call, grown and never shrunk, so that a
// series of fields of one grid needs no new ones.
std::vector<double>& weights_buffer() {
    // Work space, filled by each call: needs no reset.
    static std::vector<double> w;
    return w;
}
std::vector<float>& work_row() {
    // Work space, filled by each call: needs no reset.
    static std::vector<float> r;
    return r;
}

} // namespace

void g2_qrrow(std::span<const float> row, int32_t n, std::span<float> out, int32_t KX,
              std::span<const double> weights) {
    if (n == 1) {
        std::fill_n(out.begin(), KX, row[0]);
        return;
    }
    const int64_t span = KX - 1;
    for (int64_t k = 0; k < KX; ++k) {
        // Output point k lies at x = k (n-1) / (KX-1): m its whole part, j / (KX-1)
        // its fraction; on an input point other than the first the pair below is
        // taken with fraction 1.
        const int64_t pos = k * (n - 1);
        int64_t m = pos / span, j = pos % span;
        if (j == 0 && m > 0) {
            --m;
            j = span;
        }
        const double v = weights[static_cast<std::size_t>(j)] * row[static_cast<std::size_t>(m)] +
                         weights[static_cast<std::size_t>(span - j)] *
                             (j == 0 ? 0.0 : row[static_cast<std::size_t>(m + 1)]);
        out[static_cast<std::size_t>(k)] = static_cast<float>(v);
    }
}

void g2_qrexp(int32_t R, std::span<const int32_t> starts, std::span<const float> thinned,
              int32_t KX, int32_t KY, std::span<float> out) {
    auto& w = weights_buffer();
    auto& work = work_row();
    if (w.size() < static_cast<std::size_t>(KX)) w.resize(static_cast<std::size_t>(KX));
    if (work.size() < static_cast<std::size_t>(KX)) work.resize(static_cast<std::size_t>(KX));
    for (int32_t k = 0; k < KX; ++k)
        w[static_cast<std::size_t>(k)] = static_cast<double>(KX - 1 - k) / (KX - 1);
    const auto row = [&](int64_t l) {
        const auto a = static_cast<std::size_t>(starts[static_cast<std::size_t>(l)]);
        const auto b = static_cast<std::size_t>(starts[static_cast<std::size_t>(l + 1)]);
        return thinned.subspan(a, b - a);
    };
    for (int64_t r = 0; r < KY; ++r) {
        std::span<float> o =
            out.subspan(static_cast<std::size_t>(r * KX), static_cast<std::size_t>(KX));
        const int64_t l = (int64_t{R - 1} * r) / (KY - 1);
        const auto rl = row(l);
        g2_qrrow(rl, static_cast<int32_t>(rl.size()), o, KX, w);
        if (int64_t{KY - 1} * l == int64_t{R - 1} * r) continue;
        const auto rn = row(l + 1);
        g2_qrrow(rn, static_cast<int32_t>(rn.size()), work, KX, w);
        const double W =
            1.0 - (static_cast<double>(r) * (R - 1) / (KY - 1) - static_cast<double>(l));
        for (int32_t i = 0; i < KX; ++i)
            o[static_cast<std::size_t>(i)] = static_cast<float>(
                W * o[static_cast<std::size_t>(i)] + (1.0 - W) * work[static_cast<std::size_t>(i)]);
    }
}
