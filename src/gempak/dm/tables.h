// The tables of the data-management layer: per file number the label, keys,
// row and column headers, parts, file headers and search; the block cache;
// the unit table with the open files; the packing slots of packed-real
// parts. One instance for the run (DMTBLK, gempak/records.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/format/fixed_text.h"
#include "core/grid/missing.h"

namespace nimbo::dm {

// Table limits: a file whose label or tables ask for more is refused.
inline constexpr int32_t kMaxFiles = 8;       // file numbers 1 .. 8
inline constexpr int32_t kMaxHeaders = 32000; // rows plus columns
inline constexpr int32_t kMaxKeys = 12;       // keys of one kind
inline constexpr int32_t kMaxParts = 20;
inline constexpr int32_t kMaxParams = 44; // parameters of one part
inline constexpr int32_t kMaxFileHeaders = 10;
inline constexpr int32_t kMaxFree = 62;         // free-space entries
inline constexpr int32_t kMaxRecord = 10000000; // words of one data record
inline constexpr int32_t kBlockWords = 128;
inline constexpr int32_t kCacheSlots = 8;
inline constexpr int32_t kUnits = 10;
inline constexpr int32_t kPackSlots = 160;

inline constexpr int32_t kImiss = -9999;
inline constexpr float kRmiss = kGempakMissing; // core/grid/missing.h

// Label words 8 to 25.
struct DmLabel {
    int32_t version = 0;
    int32_t nfhdrs = 0, pfhdr = 0; // file headers and their directory
    int32_t nrow = 0, nrkeys = 0, prkeys = 0, prowh = 0;
    int32_t ncol = 0, nckeys = 0, pckeys = 0, pcolh = 0;
    int32_t nprt = 0, pprt = 0;
    int32_t pdmg = 0, ndmg = 0; // data-management block
    int32_t pdata = 0;          // data pointers
    int32_t ftype = 0, fsrce = 0;
};

// A row or column header: the flag word (-9999: not in use), then the keys.
using DmHeader = std::array<int32_t, 1 + kMaxKeys>;

// One part. Type 4 parts also hold their packing slot and words per record.
struct DmPart {
    C4 name;
    int32_t lenhdr = 0, type = 0, nparm = 0;
    std::array<C4, kMaxParams> params{};
    std::array<int32_t, kMaxParams> scale{}, offset{}, nbits{};
    int32_t pack_slot = 0, words_per_record = 0;
};

struct DmFileHeader {
    C4 name;
    int32_t length = 0, type = 0;
};

struct DmCondition {
    int32_t key = 0; // key position (from 1)
    int32_t low = 0, high = 0;
};

// The primary search and the walk position.
struct DmSearch {
    bool on = false;
    int32_t nrow = 0, ncol = 0; // conditions in use
    std::array<DmCondition, kMaxKeys> rows{}, cols{};
    int32_t row = 0, col = 0;
};

struct DmFile {
    int32_t unit = 0;   // 0: no file
    bool write = false; // opened for writing
    int64_t words = 0;  // whole words in the file
    int32_t kind = 0;   // machine kind (word 26)
    bool little = true; // the file's words are in this machine's (little-endian) order
    int32_t imiss = kImiss;
    float rmiss = kRmiss;
    DmLabel label;
    std::array<C4, kMaxKeys> row_keys{}, col_keys{};
    // Slot k-1 is row k (1 .. nrow), slot nrow + c - 1 is column c.
    std::vector<DmHeader> headers;
    int32_t last_row = 0, last_col = 0;
    std::vector<DmPart> parts;
    std::vector<DmFileHeader> file_headers;
    std::array<int32_t, 4> dmg_words{}; // words 1 to 4 of the data-management block
    std::vector<std::pair<int32_t, int32_t>> free_entries;
    DmSearch search;
};

struct DmCacheSlot {
    int32_t file = 0, block = 0; // file number 0 matches no file
    bool pending = false;        // never set: nothing is written
    std::array<int32_t, kBlockWords> words{};
};

// An open file of the unit table (a direct-access connection).
class DmUnit {
  public:
    DmUnit() = default;
    DmUnit(const DmUnit&) = delete;
    DmUnit& operator=(const DmUnit&) = delete;
    DmUnit(DmUnit&& o) noexcept { *this = std::move(o); }
    DmUnit& operator=(DmUnit&& o) noexcept;
    ~DmUnit() { close(); }

    bool open(const char* path, bool write);
    void close();
    bool is_open() const { return fd_ >= 0; }
    int64_t size() const { return size_; }
    // Reads bytes at a byte offset; false unless all of them were read.
    bool read(int64_t offset, void* buffer, int64_t bytes) const;
    bool write(int64_t offset, const void* buffer, int64_t bytes);

    bool taken = false; // the entry is in use (a file may not be open in it)

  private:
    int fd_ = -1;
    int64_t size_ = 0;
};

struct DpSlot {
    bool used = false;
    int32_t nparm = 0, words_per_record = 0;
    std::array<int32_t, kMaxParams> offset{}, nbits{}, mask{}, word{}, bit{};
    std::array<float, kMaxParams> scale{};
};

struct DmTblk {
    std::array<DmFile, kMaxFiles> files;
    std::array<DmCacheSlot, kCacheSlots> cache;
    int32_t next_slot = 0; // round-robin pointer 0 .. 8
    std::array<DmUnit, kUnits> units;
    // The packing slots, kPackSlots of them once the first is taken (a run
    // that reads no packed GEMPAK data keeps none).
    std::vector<DpSlot> pack_slots;
    bool machine_little = true; // this machine stores integers little-endian
    bool machine_vax = false;   // this machine uses VAX reals
    // The missing value the last GRIB2 record was unpacked with (written
    // where its bit map is off), for readers that mark missing points their
    // own way.
    float grib2_missing = kRmiss;
    // Why the last grid record read was refused as damaged ("ITS PACKING'S
    // REFERENCE VALUE IS NOT A NUMBER"), empty when it was not; and how
    // many points of the last unpacked grid held no number (read as
    // missing).
    std::string refused_grid;
    int64_t non_numbers = 0;
    // Why the label of the file opened last was refused (its missing real
    // no missing value), empty when it was not.
    std::string refused_label;

    DmFile& file(int32_t iflno) { return files[static_cast<std::size_t>(iflno - 1)]; }
};

} // namespace nimbo::dm
