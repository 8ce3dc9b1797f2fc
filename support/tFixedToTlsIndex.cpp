/*
 * Lets the separate modules of a process agree on one thread-local slot by passing its index
 * through an environment variable. GetIndex answers from a remembered value once a lookup has
 * succeeded; before that it takes a lock and calls findOrAllocate, which tries the published index
 * first and otherwise allocates a slot and publishes it. The system calls go through
 * iTlsIndexSystem, whose default implementation here forwards to the Win32 wrappers.
 */
#include "support/tFixedToTlsIndex.h"

#include "support/ChkHelpers.h"
#include "support/ThrowText.h"
#include "support/tBrannocModule.h"

#include "platform/win32/EnvironmentVariables.h"
#include "platform/win32/ThreadLocalStorage.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace bn {

namespace {

constexpr const char* kNoFreeSlot = "{A8E127F0-4BBA-11d2-BA2F-364596000000}";
constexpr const char* kValueTag = ",{8FE89110-EB6D-11d2-B214-B49763000000}";
constexpr DWORD kValueBufferSize = 1024;

class tProcessTlsIndexSystem final : public iTlsIndexSystem {
public:
    DWORD GetEnvironmentVariable(const char* name, char* buffer, DWORD size) override
    {
        return win32::GetEnvironmentVariableA(name, buffer, size);
    }
    BOOL SetEnvironmentVariable(const char* name, const char* value) override
    {
        return win32::SetEnvironmentVariableA(name, value);
    }
    DWORD TlsAlloc() override { return win32::TlsAlloc(); }
    BOOL TlsFree(DWORD index) override { return win32::TlsFree(index); }
    bool TlsAllocatedHere(DWORD index) override { return win32::TlsAllocatedHere(index); }
};

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

iTlsIndexSystem& ProcessTlsIndexSystem()
{
    static tProcessTlsIndexSystem system;
    return system;
}

std::optional<DWORD> ReadPublishedTlsIndex(const char* value)
{
    // std::from_chars does not skip white space itself. A value of " 1a,{...}" is read as 0x1a,
    // which is 26, and reading stops at the comma.
    while (isSpace(*value))
        ++value;
    DWORD number = 0;
    if (std::from_chars(value, value + std::strlen(value), number, 16).ec != std::errc())
        return std::nullopt; // no digit, or more than 32 bits
    return number;
}

tSharedTlsIndex::tSharedTlsIndex(unsigned n, iTlsIndexSystem& system) : m_N(n), m_System(system)
{
}

DWORD tSharedTlsIndex::GetIndex()
{
    if (m_Known.load(std::memory_order_acquire))
        return m_Index;
    // A thread that waited here may find the index already set, hence the second test. Relaxed
    // order is enough for it because the lock orders the accesses.
    std::lock_guard lock(m_Lookup);
    if (!m_Known.load(std::memory_order_relaxed)) {
        m_Index = findOrAllocate();
        // Set after m_Index with release order, so a thread that sees true on the path without the
        // lock also sees the finished index.
        m_Known.store(true, std::memory_order_release);
    }
    return m_Index;
}

DWORD tSharedTlsIndex::findOrAllocate()
{
    const std::string name = "BRANNOC_FIXED_TLS_INDEX_V2_" + std::to_string(m_N);

    char value[kValueBufferSize];
    const DWORD length = m_System.GetEnvironmentVariable(name.c_str(), value, kValueBufferSize);
    // A length of 0 means there is no value to read, and one that reaches the buffer size means
    // the value did not fit, so the buffer is not looked at in either case.
    if (length != 0 && length < kValueBufferSize) {
        const auto published = ReadPublishedTlsIndex(value);
        if (published && m_System.TlsAllocatedHere(*published))
            return *published;
    }

    const DWORD index = m_System.TlsAlloc();
    if (index == win32::TLS_OUT_OF_INDEXES)
        ThrowText(kNoFreeSlot);
    char text[16];
    std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(index));
    const std::string published = text + std::string(kValueTag);
    try {
        ChkWin(m_System.SetEnvironmentVariable(name.c_str(), published.c_str()));
    } catch (...) {
        // A slot that could not be published would stay unknown to the other modules, and a retry
        // would allocate yet another.
        m_System.TlsFree(index);
        throw;
    }
    return index;
}

template <>
DWORD tFixedToTlsIndex<0>::GetIndex()
{
    // The qualified name picks the base's member function. On a tFixedToTlsIndex object a plain
    // GetIndex would name this static function again and recurse.
    return ModuleStatics().index0.tSharedTlsIndex::GetIndex();
}

template <>
DWORD tFixedToTlsIndex<1>::GetIndex()
{
    return ModuleStatics().index1.tSharedTlsIndex::GetIndex();
}

} // namespace bn
