#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdlib>
#include <new>

// Fresh memory with few page faults, for the large blocks of a subtitle load (the line buffers,
// the list of lines, the rows of the track).
//
// The kernel hands out fresh memory one 4 KiB page at a time, with a fault on first touch; on
// some machines (virtual ones above all) a fault costs 10 µs and more, so the faults of the tens
// of MiB that a 100,000-entry file fills cost more than reading it. Where the system offers
// transparent huge pages on request (Linux "madvise" mode), one fault maps 2 MiB instead.
// Everything here is advice: where it is not offered, memory behaves as it always does.
// Pure functions and an allocator; any thread.
namespace HugePages {

constexpr std::size_t Size = 2 * 1024 * 1024;

// Asks for huge pages for the whole 2 MiB stretches of a block that nothing has touched yet.
void advise(const void *data, qsizetype bytes);

} // namespace HugePages

// An allocator for std::vector whose large blocks start on a 2 MiB boundary and fill whole huge
// pages: the block is then backed by huge pages from its first byte to its last. Small blocks
// come from malloc as usual.
template<typename T> struct HugePageAllocator
{
    using value_type = T;

    HugePageAllocator() = default;
    template<typename U> HugePageAllocator(const HugePageAllocator<U> &) noexcept { }

    T *allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        void *block = nullptr;
        if (bytes >= HugePages::Size) {
            const std::size_t rounded = (bytes + HugePages::Size - 1) & ~(HugePages::Size - 1);
            block = std::aligned_alloc(HugePages::Size, rounded);
            if (block)
                HugePages::advise(block, qsizetype(rounded));
        } else {
            block = std::malloc(bytes > 0 ? bytes : 1);
        }
        if (!block)
            throw std::bad_alloc();
        return static_cast<T *>(block);
    }

    void deallocate(T *block, std::size_t) noexcept { std::free(block); }

    template<typename U> bool operator==(const HugePageAllocator<U> &) const noexcept
    {
        return true;
    }
};
