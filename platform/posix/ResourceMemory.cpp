#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include "platform/Resources.h"

namespace platform {

void ReleaseResourceMemory(std::span<const std::uint8_t> bytes) {
    const long nPageSize = sysconf(_SC_PAGESIZE);
    if (bytes.empty() || nPageSize <= 0) return;
    const auto nPage = static_cast<std::uintptr_t>(nPageSize);
    // Whole pages inside the resource only: its neighbours in the file stay as they are.
    const std::uintptr_t nBegin = (reinterpret_cast<std::uintptr_t>(bytes.data()) + nPage - 1) & ~(nPage - 1);
    const std::uintptr_t nEnd = (reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.size()) & ~(nPage - 1);
    if (nEnd <= nBegin) return;
    // The bytes are read-only pages of the program file, never written: dropping them loses
    // nothing, and the next read maps them again from the file (usually still cached).
    madvise(reinterpret_cast<void*>(nBegin), nEnd - nBegin, MADV_DONTNEED);
}

}  // namespace platform
