#pragma once
// The library's per-module statics and their start-up and clean-up. Every module that links
// the library has its own set; they are made on first use and destroyed among the module's
// exit routines in the order: the TLS holder, the module object (releasing what was
// registered with it), then the shared-index holders for 1 and 0. None of them frees the
// shared slot or removes its variable.
#include "support/UnkImpl.h"
#include "support/bnTLS.h"
#include "support/tFixedToTlsIndex.h"

namespace Common_Object_Model_helper {

// A static object with an IUnknown face: answers IUnknown only and counts nothing.
class tDummy : public bn::iOneInterfaceUnkImpl<bn::IUnknown, bn::IUnknown> { };

} // namespace Common_Object_Model_helper

namespace bn {

// Interface references to release when the module ends, last registered first.
class tBrannocModule {
public:
    static constexpr uint32_t kCapacity = 16;

    tBrannocModule() = default;
    ~tBrannocModule();
    tBrannocModule(const tBrannocModule&) = delete;
    tBrannocModule& operator=(const tBrannocModule&) = delete;

    // Takes over one reference of the object; false (and nothing taken) when the table is
    // full or the object is null.
    bool RegisterForRelease(IUnknown* object);
    uint32_t GetCount() const { return m_Count; }

private:
    uint32_t m_Count = 0;
    IUnknown* m_References[kCapacity] = {};
};

// Declared in reverse order of clean-up, so members are destroyed in that order.
struct tModuleStatics {
    tFixedToTlsIndex<0> index0;
    tFixedToTlsIndex<1> index1;
    tBrannocModule module;
    Common_Object_Model_helper::tDummy dummy;
    bnTLS<unsigned int> tls;
};

// This module's statics, made on the first call (thread-safe) and destroyed at module end.
tModuleStatics& ModuleStatics();

} // namespace bn
