#pragma once
// The TLS slot that every module of a process shares for its threads' call contexts. Each
// module keeps its own statics, so the slot's index is published in the process environment:
// the variable "BRANNOC_FIXED_TLS_INDEX_V2_<N>" holds the index in lower-case hexadecimal,
// a comma and "{8FE89110-EB6D-11d2-B214-B49763000000}". The first module that needs the slot
// allocates it and sets the variable; the others read it. Slot and variable stay for the life
// of the process.
//
// A child process inherits its parent's environment, so the variable may name a slot that
// this process never allocated. A published index is therefore used only when this process
// allocated it; otherwise (and for a value that does not begin with a hexadecimal number or
// does not fit the 1024-character buffer) a new slot is allocated and the variable rewritten.
#include "support/iUnknown.h"

#include <atomic>
#include <mutex>
#include <optional>

namespace bn {

// What the shared index needs of the system, in the Win32 calls' shape. The default answers
// with the process's own environment and slots; tests hand in their own.
class iTlsIndexSystem {
public:
    virtual DWORD GetEnvironmentVariable(const char* name, char* buffer, DWORD size) = 0;
    virtual BOOL SetEnvironmentVariable(const char* name, const char* value) = 0;
    virtual DWORD TlsAlloc() = 0;
    virtual BOOL TlsFree(DWORD index) = 0;
    virtual bool TlsAllocatedHere(DWORD index) = 0;

protected:
    ~iTlsIndexSystem() = default;
};

iTlsIndexSystem& ProcessTlsIndexSystem();

// One module's knowledge of the shared index for N.
class tSharedTlsIndex {
public:
    explicit tSharedTlsIndex(unsigned n, iTlsIndexSystem& system = ProcessTlsIndexSystem());
    tSharedTlsIndex(const tSharedTlsIndex&) = delete;
    tSharedTlsIndex& operator=(const tSharedTlsIndex&) = delete;
    // Frees nothing: the slot belongs to the process.
    ~tSharedTlsIndex() = default;

    // Finds or allocates the index on the first call and remembers it. Throws the bare text
    // "{A8E127F0-4BBA-11d2-BA2F-364596000000}" when no slot is free, and bnWin32Error
    // ("ChkWin (BOOL) Failed") when the variable cannot be set; either way the new slot is
    // freed, nothing is remembered and the next call starts over.
    DWORD GetIndex();

private:
    DWORD findOrAllocate();

    unsigned m_N;
    iTlsIndexSystem& m_System;
    std::mutex m_Lookup;
    std::atomic<bool> m_Known = false;
    DWORD m_Index = 0;
};

// The number at the start of a published value, read as "%x" reads it: leading white space
// skipped, hexadecimal digits up to the first other character. None without a digit, or when
// the number does not fit 32 bits.
std::optional<DWORD> ReadPublishedTlsIndex(const char* value);

// This module's holder for the shared index N; the library uses N = 0 for the call contexts.
template <unsigned N>
class tFixedToTlsIndex : public tSharedTlsIndex {
public:
    tFixedToTlsIndex() : tSharedTlsIndex(N) { }
    // The index through this module's own holder (tBrannocModule.h), which lives until the
    // module ends.
    static DWORD GetIndex();
};

template <>
DWORD tFixedToTlsIndex<0>::GetIndex();
template <>
DWORD tFixedToTlsIndex<1>::GetIndex();

} // namespace bn
