#include <QImage>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

#include "kit/allocator.h"
#include "kit/picture_memory.h"

namespace {

using nimbo::PageSizes;

constexpr std::size_t KiB = 1024, MiB = 1024 * KiB;

// True when no page of [data, data + size) is mapped.
bool unmapped(const void* data, std::size_t size) {
    const std::size_t small = nimbo::page_sizes().small;
    for (std::size_t at = 0; at < size; at += small) {
        errno = 0;
        if (msync(const_cast<char*>(static_cast<const char*>(data)) + at, small, MS_ASYNC) == 0 ||
            errno != ENOMEM)
            return false;
    }
    return true;
}

// The process's mapped memory (KiB), read without taking any memory.
long mapped_kib() {
    char text[8192];
    const int fd = open("/proc/self/status", O_RDONLY);
    if (fd < 0) return -1;
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return -1;
    text[n] = 0;
    const char* at = std::strstr(text, "VmSize:");
    return at ? std::strtol(at + 7, nullptr, 10) : -1;
}

TEST(AllocatorTest, PageSizesAreTheSystems) {
    const PageSizes& pages = nimbo::page_sizes();
    EXPECT_EQ(pages.small, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)));
    if (pages.huge != 0) {
        EXPECT_GT(pages.huge, pages.small);
        EXPECT_EQ(pages.huge % pages.small, 0u);
    }
}

// Whole small pages, and whole huge pages only where the last would be at
// least 15/16 used, for the page sizes of the machines the program meets.
TEST(AllocatorTest, BlockSizesFollowThePages) {
    const struct {
        PageSizes pages;
        std::size_t bytes, size;
    } cases[] = {
        {{4 * KiB, 2 * MiB}, 1, 4 * KiB},
        {{4 * KiB, 2 * MiB}, 1 * MiB + 1, 1 * MiB + 4 * KiB},
        {{4 * KiB, 2 * MiB}, 2 * MiB, 2 * MiB},
        // A 1300 x 800 picture: its tail nearly fills the second huge page.
        {{4 * KiB, 2 * MiB}, 1300 * 800 * 4, 4 * MiB},
        {{4 * KiB, 2 * MiB}, 2 * MiB + 1920 * KiB - 1, 4 * MiB - 128 * KiB},
        {{4 * KiB, 2 * MiB}, 2 * MiB + 1920 * KiB, 4 * MiB},
        {{16 * KiB, 32 * MiB}, 1 * MiB + 1, 1 * MiB + 16 * KiB},
        {{16 * KiB, 32 * MiB}, 31 * MiB, 32 * MiB},
        {{64 * KiB, 512 * MiB}, 100000, 128 * KiB},
        {{64 * KiB, 512 * MiB}, 4160000, 4160000 - 4160000 % (64 * KiB) + 64 * KiB},
        {{64 * KiB, 0}, 2 * MiB - 1, 2 * MiB},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nimbo::huge_block_size(c.bytes, c.pages), c.size)
            << c.bytes << " bytes on pages of " << c.pages.small << " and " << c.pages.huge;
}

// A block is aligned to the huge page, writable to its last byte, and
// holds the memory of its size alone: nothing of the mapping it was cut
// from stays behind, nor anything of it once it is given back.
TEST(AllocatorTest, MappedBlocksLeaveNothingBehind) {
    const PageSizes& pages = nimbo::page_sizes();
    for (const std::size_t bytes : {std::size_t{1}, 1 * MiB + 1, std::size_t{1300 * 800 * 4}}) {
        const std::size_t size = nimbo::huge_block_size(bytes);
        const long before = mapped_kib();
        auto* data = static_cast<unsigned char*>(nimbo::map_huge_block(size));
        const long during = mapped_kib();
        ASSERT_NE(data, nullptr) << bytes;
        ASSERT_GE(before, 0) << "no /proc/self/status";
        EXPECT_EQ(during - before, static_cast<long>(size / KiB)) << bytes;
        if (pages.huge != 0) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % pages.huge, 0u);
        }
        data[0] = 1;
        data[size - 1] = 2;
        EXPECT_TRUE(nimbo::unmap_huge_block(data, size));
        EXPECT_EQ(mapped_kib(), before) << bytes;
        EXPECT_TRUE(unmapped(data, size)) << bytes;
    }
}

// Fresh zero pages: zeros to their last byte, and nothing of them left once
// given back. A block the system refuses to unmap (here one given back at
// an address that is no page's) is counted, and the program goes on.
TEST(AllocatorTest, ZeroedBlocksAndRefusedUnmaps) {
    const std::size_t bytes = 1 * MiB + 123;
    const long before = mapped_kib();
    auto* data = static_cast<unsigned char*>(nimbo::map_zeroed_block(bytes));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data[0], 0);
    EXPECT_EQ(data[bytes - 1], 0);
    data[bytes / 2] = 7;
    const std::size_t refused = nimbo::refused_unmaps();
    nimbo::give_back_block(data + 1, bytes - 1);
    EXPECT_EQ(nimbo::refused_unmaps(), refused + 1);
    EXPECT_EQ(data[bytes / 2], 7); // refused: the block is still there
    nimbo::give_back_block(data, bytes);
    EXPECT_EQ(nimbo::refused_unmaps(), refused + 1);
    EXPECT_EQ(mapped_kib(), before);
    EXPECT_TRUE(unmapped(data, bytes));
    EXPECT_EQ(nimbo::map_zeroed_block(0), nullptr);
}

// A block given back comes out again for its size; past the number kept,
// the longest waiting goes back to the system, and release() gives back
// every one.
TEST(AllocatorTest, KeptBlocksAreHandedOutAgain) {
    nimbo::KeptBlocks kept(2);
    const std::size_t bytes = 3 * MiB;
    void* a = kept.take(bytes);
    void* b = kept.take(bytes);
    void* c = kept.take(bytes);
    ASSERT_TRUE(a && b && c);
    kept.give_back(a, bytes);
    kept.give_back(b, bytes);
    kept.give_back(c, bytes);
    EXPECT_EQ(kept.waiting(), 2u);
    EXPECT_TRUE(unmapped(a, nimbo::huge_block_size(bytes)));
    void* again = kept.take(bytes);
    EXPECT_TRUE(again == b || again == c);
    void* other = kept.take(5 * MiB);
    EXPECT_NE(other, b);
    EXPECT_NE(other, c);
    kept.give_back(other, 5 * MiB);
    kept.give_back(again, bytes);
    kept.release();
    EXPECT_EQ(kept.waiting(), 0u);
    EXPECT_TRUE(unmapped(b, nimbo::huge_block_size(bytes)));
    EXPECT_TRUE(unmapped(c, nimbo::huge_block_size(bytes)));
}

// A whole-window picture's memory serves the next picture of its size,
// and a field's values take a block of their own where they are large.
TEST(AllocatorTest, PicturesAndFieldsUseTheKeptBlocks) {
    const uchar* first = nullptr;
    {
        QImage picture = nimbo::new_picture(1300, 800, QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull());
        picture.fill(0xff102030u);
        first = picture.constBits();
        const QImage copy = nimbo::copy_picture(picture);
        EXPECT_EQ(copy, picture);
        EXPECT_NE(copy.constBits(), first);
    }
    bool reused = false;
    // (Blocks of other pictures of the size may wait before it.)
    for (int k = 0; k < 6 && !reused; ++k) {
        const QImage next = nimbo::new_picture(1300, 800, QImage::Format_RGB32);
        reused = next.constBits() == first;
    }
    EXPECT_TRUE(reused);

    const nimbo::FieldMemory small = nimbo::new_field_memory(1000);
    EXPECT_EQ(small.get_deleter().mapped, 0u);
    const nimbo::FieldMemory large = nimbo::new_field_memory(400 * 300);
    EXPECT_GE(large.get_deleter().mapped, 400u * 300u * sizeof(float));
    large[400 * 300 - 1] = 1.0f;
}

} // namespace
