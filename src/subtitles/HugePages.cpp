/*
 * Asks Linux, through madvise, to back a block with huge pages; on other systems it does nothing.
 */
#include "subtitles/HugePages.h"

#include <cstdint>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

namespace HugePages {

void advise(const void *data, qsizetype bytes)
{
#ifdef Q_OS_LINUX
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + Size - 1) & ~std::uintptr_t(Size - 1);
    // Rounding inwards keeps neighbouring memory out of the advice; a block without a whole
    // aligned 2 MiB stretch is left alone.
    const std::uintptr_t last = (begin + std::uintptr_t(bytes)) & ~std::uintptr_t(Size - 1);
    if (bytes > 0 && last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace HugePages
