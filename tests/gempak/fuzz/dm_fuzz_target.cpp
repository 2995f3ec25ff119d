// Fuzz target over the data-management reader: the input is a whole file.
// It is opened, and every record of every row, column and part is read (at
// most 20,000 of them), with the walk, the column headers and the file
// headers; then it is opened as a grid file and its grids are listed by
// number and read by name (at most 2,000), each grid read with a size of
// its own (no side below 1) that its values filled. Built with libFuzzer (NIMBO_FUZZ, clang) for
// long runs by hand, and with dm_fuzz_main.cpp for the bounded run of the tests.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gempak/dm/access.h"
#include "gempak/dm/record.h"
#include "gempak/dm/search.h"
#include "gempak/fuzz/fuzz_input.h"
#include "gempak/grid/gd_file.h"
#include "gempak/records.h"
#include "gempak/statuses.h"
#include "kit/paths.h"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The file and the GRIB2 trace go to a folder of this process.
    static const std::filesystem::path file = [] {
        const auto& dir = nimbo::fuzz::input_folder("nimbo_dm_fuzz");
        nimbo::set_program_folder(dir, false);
        return dir / "input.grd";
    }();
    nimbo::fuzz::write_input(file, data, size);
    int32_t iflno = 0, iftype = 0, ifsrce = 0, nrow = 0, ncol = 0, nprt = 0, nfhdrs = 0;
    nimbo::GempakStatus iret;
    DM_OPEN(file.string(), false, false, iflno, iftype, ifsrce, nrow, ncol, nprt, nfhdrs, iret);
    check(!iret.warning());
    if (iret != nimbo::kNoFailure) return 0;
    static std::vector<float> values(1 << 20);
    static std::vector<int32_t> header(256);
    const auto& parts = DMTBLK.file(1).parts;
    int64_t reads = 0;
    for (int32_t row = 1; row <= nrow && reads < 20000; ++row)
        for (int32_t col = 1; col <= ncol && reads < 20000; ++col)
            for (const auto& part : parts) {
                int32_t count = -1;
                DM_RDTR(1, row, col, part.name.view(), header, values, count, iret);
                check(!iret.warning() && count >= 0 &&
                      count <= static_cast<int32_t>(values.size()));
                check(iret == nimbo::kNoFailure || count == 0);
                ++reads;
            }
    int32_t row = 0, col = 0, steps = 0;
    std::array<int32_t, 12> keys{};
    for (DM_NEXT(1, row, col, iret); iret == nimbo::kNoFailure && steps < 20000;
         DM_NEXT(1, row, col, iret)) {
        DM_RCLH(1, col, keys, iret);
        check(iret == nimbo::kNoFailure);
        ++steps;
    }
    for (const auto& h : DMTBLK.file(1).file_headers) {
        int32_t n = -1;
        DM_RFHR(1, h.name.view(), std::span(values).first(300), n, iret);
        check(!iret.warning() && n >= 0 && n <= 300);
    }
    DM_CLOS(1, iret);

    GDTBLK = {};
    int32_t access = 0, maxgrd = 0;
    GD_OPEN(file.string(), false, 128, 256, access, std::span(values).first(128),
            std::span(values).first(256), maxgrd, iret);
    check(!iret.warning());
    if (iret != nimbo::kNoFailure) return 0;
    int32_t ngrid = 0;
    std::string first, last;
    GD_NGRD(access, ngrid, first, last, iret);
    check(iret == nimbo::kNoFailure && ngrid >= 0);
    for (int32_t n = 1; n <= std::min(ngrid, 2000); ++n) {
        nimbo::gd::GridTimes times;
        nimbo::gd::GridLevels levels{};
        int32_t vcoord = 0, igx = 0, igy = 0;
        std::string parm;
        GD_GIDN(access, n, times, levels, vcoord, parm, iret);
        check(iret == nimbo::kNoFailure || iret == nimbo::kGdGridWithoutTime);
        if (iret != nimbo::kNoFailure) continue;
        GD_RDAT(access, times, levels, vcoord, parm, values, igx, igy, header, iret);
        check(iret == nimbo::kNoFailure || iret == nimbo::kGdGridUnreadable ||
              iret == nimbo::kGdNoSuchGrid);
        // A grid read has a size of its own that its values filled.
        check(iret != nimbo::kNoFailure ||
              (igx >= 1 && igy >= 1 && int64_t{igx} * igy <= static_cast<int64_t>(values.size())));
    }
    GD_CLOS(access, iret);
    return 0;
}
