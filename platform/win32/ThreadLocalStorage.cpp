#include "platform/win32/ThreadLocalStorage.h"

#include "platform/win32/LastError.h"

#include <array>
#include <atomic>
#include <mutex>

namespace win32 {

namespace {

// Each index has a generation: odd while allocated, bumped on every allocation and free. A
// thread's value counts only under the generation it was set in, so a value set before the
// index was freed never shows through a later allocation of the same index.
std::array<std::atomic<uint32_t>, TLS_SLOT_COUNT> g_generation{};
std::mutex g_allocation;

struct ThreadValue {
    uint32_t generation = 0;
    void* value = nullptr;
};
thread_local std::array<ThreadValue, TLS_SLOT_COUNT> t_values{};

bool isAllocated(uint32_t generation)
{
    return (generation & 1u) != 0;
}

// The generation of an allocated index; 0 (never allocated) otherwise, with the last error.
uint32_t liveGeneration(DWORD index)
{
    if (index < TLS_SLOT_COUNT) {
        const uint32_t generation = g_generation[index].load(std::memory_order_acquire);
        if (isAllocated(generation))
            return generation;
    }
    SetLastError(error::INVALID_PARAMETER);
    return 0;
}

} // namespace

DWORD TlsAlloc()
{
    std::lock_guard lock(g_allocation);
    for (DWORD index = 0; index < TLS_SLOT_COUNT; ++index) {
        auto& generation = g_generation[index];
        if (!isAllocated(generation.load(std::memory_order_relaxed))) {
            generation.fetch_add(1, std::memory_order_release);
            return index;
        }
    }
    SetLastError(error::NO_MORE_ITEMS);
    return TLS_OUT_OF_INDEXES;
}

BOOL TlsFree(DWORD index)
{
    std::lock_guard lock(g_allocation);
    if (!liveGeneration(index))
        return FALSE_;
    g_generation[index].fetch_add(1, std::memory_order_release);
    return TRUE_;
}

void* TlsGetValue(DWORD index)
{
    const uint32_t generation = liveGeneration(index);
    if (!generation)
        return nullptr;
    SetLastError(error::SUCCESS);
    const ThreadValue& slot = t_values[index];
    return slot.generation == generation ? slot.value : nullptr;
}

BOOL TlsSetValue(DWORD index, void* value)
{
    const uint32_t generation = liveGeneration(index);
    if (!generation)
        return FALSE_;
    t_values[index] = {generation, value};
    return TRUE_;
}

bool TlsAllocatedHere(DWORD index)
{
    return index < TLS_SLOT_COUNT && isAllocated(g_generation[index].load(std::memory_order_acquire));
}

} // namespace win32
