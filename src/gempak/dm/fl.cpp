/*
 * Puts positioned reads and writes on files behind small unit numbers. FL_DOPN takes an entry with
 * FL_GLUN, looks the name up with FL_INQR and opens the file in that entry; the read and write
 * routines then turn record or word numbers into byte offsets for DmUnit. The entries live in the
 * shared DMTBLK.units, where the taken mark is kept apart from the open file, so an entry can be
 * taken without holding one.
 */
#include "gempak/dm/fl.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "gempak/records.h"
#include "kit/own_files.h"
#include "kit/paths.h"
#include "kit/read_files.h"
#include "kit/trace.h"

namespace nimbo::dm {

// This unit's own file is closed first, and the source is left at -1, so its close() cannot close
// the file under the new owner.
DmUnit& DmUnit::operator=(DmUnit&& o) noexcept {
    if (this != &o) {
        close();
        fd_ = std::exchange(o.fd_, -1);
        size_ = std::exchange(o.size_, 0);
        taken = std::exchange(o.taken, false);
    }
    return *this;
}

bool DmUnit::open(const char* path, bool write) {
    close();
    // Only a file is opened, never a pipe; one opened for writing is the
    // program's own, never written through a link planted at its name.
    const int fd =
        write ? nimbo::open_own_file(std::filesystem::path(path), nimbo::OwnWrite::Update, true)
              : nimbo::open_to_read(path);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    size_ = st.st_size;
    return true;
}

// The taken mark is left alone, so open() can call this on an entry that FL_GLUN has just handed
// out; FL_FLUN clears the mark itself.
void DmUnit::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

bool DmUnit::read(int64_t offset, void* buffer, int64_t bytes) const {
    // bytes is compared with size_ - offset because offset + bytes could overflow.
    if (fd_ < 0 || offset < 0 || bytes < 0 || offset > size_ || bytes > size_ - offset)
        return false;
    auto* p = static_cast<char*>(buffer);
    while (bytes > 0) {
        // pread may return fewer bytes than asked, so the loop goes on from where it stopped; on
        // false the buffer may be partly filled.
        const ssize_t got = ::pread(fd_, p, static_cast<std::size_t>(bytes), offset);
        if (got <= 0) return false;
        p += got;
        offset += got;
        bytes -= got;
    }
    return true;
}

bool DmUnit::write(int64_t offset, const void* buffer, int64_t bytes) {
    if (fd_ < 0 || offset < 0 || bytes < 0) return false;
    const auto* p = static_cast<const char*>(buffer);
    while (bytes > 0) {
        const ssize_t put = ::pwrite(fd_, p, static_cast<std::size_t>(bytes), offset);
        if (put <= 0) return false;
        p += put;
        offset += put;
        bytes -= put;
        // The size grows with each piece written, so it stays right even when a later piece fails.
        size_ = std::max(size_, offset);
    }
    return true;
}

namespace {

DmUnit* unit_of(int32_t lun) {
    if (lun < 11 || lun > 10 + kUnits) return nullptr;
    return &DMTBLK.units[static_cast<std::size_t>(lun - 11)];
}

} // namespace

bool fl_read_words(int32_t lun, int64_t first, void* out, int64_t nword) {
    const DmUnit* u = unit_of(lun);
    if (u == nullptr || first < 1 || nword < 0) return false;
    // A file of 10 bytes has 2 whole words: word 2 can be read (1 > 2 - 1 is false), word 3
    // cannot. An nword above the file's size makes the right side negative and is refused too.
    if (first - 1 > u->size() / 4 - nword) return false; // whole words only
    return u->read((first - 1) * 4, out, nword * 4);
}

int64_t fl_words(int32_t lun) {
    const DmUnit* u = unit_of(lun);
    return u == nullptr ? 0 : u->size() / 4;
}

} // namespace nimbo::dm

using nimbo::dm::DmUnit;

void FL_GLUN(int32_t& lun, nimbo::GempakStatus& iret) {
    nimbo::trace("FL_GLUN start");
    lun = -1;
    iret = nimbo::kFlNoFreeUnit;
    for (int32_t k = 0; k < nimbo::dm::kUnits; ++k) {
        DmUnit& u = DMTBLK.units[static_cast<std::size_t>(k)];
        if (!u.taken) {
            u.taken = true;
            lun = 11 + k;
            iret = nimbo::kNoFailure;
            break;
        }
    }
    nimbo::trace("FL_GLUN end");
}

void FL_FLUN(int32_t lun, nimbo::GempakStatus& iret) {
    iret = nimbo::kNoFailure;
    if (DmUnit* u = nimbo::dm::unit_of(lun)) {
        u->close();
        u->taken = false;
    }
}

void FL_INQR(std::string_view filnam, bool& exist, std::string& newfil, nimbo::GempakStatus& iret) {
    nimbo::trace("FL_INQR start");
    iret = nimbo::kNoFailure;
    if (!filnam.empty() && filnam.front() == '^') filnam.remove_prefix(1);
    while (!filnam.empty() && (filnam.back() == ' ' || filnam.back() == '\0'))
        filnam.remove_suffix(1);
    newfil.assign(filnam);
    exist = false;
    if (!filnam.empty()) {
        const std::filesystem::path p = nimbo::resolve(filnam);
        std::error_code ec;
        // A folder or a missing file leaves exist false and the trimmed name in newfil.
        if (std::filesystem::is_regular_file(p, ec)) {
            exist = true;
            newfil = p.string();
        }
    }
    nimbo::trace("FL_INQR end");
}

void FL_DOPN(std::string_view filnam, int32_t reclen, bool wrtflg, int32_t& lun,
             nimbo::GempakStatus& iret) {
    nimbo::trace("FL_DOPN start");
    FL_GLUN(lun, iret);
    if (iret == nimbo::kNoFailure) {
        bool exist = false;
        std::string full;
        nimbo::GempakStatus ier;
        FL_INQR(filnam, exist, full, ier);
        if (!exist || !nimbo::dm::unit_of(lun)->open(full.c_str(), wrtflg)) {
            // The entry must go back when the open fails, or repeated failures would use up the
            // table.
            FL_FLUN(lun, ier);
            lun = 0;
            iret = nimbo::kFlNotOpened;
        }
        nimbo::ignore_status(ier); // a name not found is a file that does not exist
    } else {
        lun = 0;
        iret = nimbo::kFlNotOpened;
    }
    nimbo::trace("FL_DOPN end, iret = " + std::to_string(iret.number()));
}

void FL_SOPN(std::string_view filnam, int32_t& lun, nimbo::GempakStatus& iret) {
    FL_DOPN(filnam, 1, false, lun, iret);
}

void FL_READ(int32_t lun, int32_t irec, int32_t nword, std::span<int32_t> words,
             nimbo::GempakStatus& iret) {
    iret = nimbo::kFlReadFailed;
    const DmUnit* u = nimbo::dm::unit_of(lun);
    if (u == nullptr || irec < 1 || nword < 0 || static_cast<std::size_t>(nword) > words.size())
        return;
    // The record length is the nword of this call, so irec means the same place only while nword
    // stays the same. With irec 3 and nword 128 the start is byte 1024; a file of 1100 bytes gives
    // 76 bytes and the other 436 stay zero.
    const int64_t start = (int64_t{irec} - 1) * nword * 4;
    if (start >= u->size()) return;
    const int64_t bytes = std::min<int64_t>(int64_t{nword} * 4, u->size() - start);
    std::fill(words.begin(), words.begin() + nword, 0);
    if (u->read(start, words.data(), bytes)) iret = nimbo::kNoFailure;
}

void FL_WRIT(int32_t lun, int32_t irec, int32_t nword, std::span<const int32_t> words,
             nimbo::GempakStatus& iret) {
    nimbo::trace("FL_WRIT start");
    iret = nimbo::kFlWriteFailed;
    DmUnit* u = nimbo::dm::unit_of(lun);
    if (u != nullptr && irec >= 1 && nword >= 0 &&
        static_cast<std::size_t>(nword) <= words.size() &&
        u->write((int64_t{irec} - 1) * nword * 4, words.data(), int64_t{nword} * 4))
        iret = nimbo::kNoFailure;
    nimbo::trace("FL_WRIT end");
}

void FL_CLOS(int32_t lun, nimbo::GempakStatus& iret) {
    nimbo::trace("FL_CLOS start");
    DmUnit* u = nimbo::dm::unit_of(lun);
    // Looked at before FL_FLUN closes the file; an entry taken without a file is freed as well.
    iret = (u != nullptr && u->is_open()) ? nimbo::kNoFailure : nimbo::kFlNotOpen;
    nimbo::GempakStatus ier;
    FL_FLUN(lun, ier);
    nimbo::ignore_status(ier); // giving the unit back cannot fail
    nimbo::trace("FL_CLOS end");
}
