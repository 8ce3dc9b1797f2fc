/*
 * Holds objects until the module object is destroyed, then releases them in reverse order of
 * registration.
 */
#include "support/tBrannocModule.h"

namespace bn {

tBrannocModule::~tBrannocModule()
{
    while (m_Count > 0) {
        IUnknown* object = m_References[--m_Count];
        m_References[m_Count] = nullptr;
        object->Release();
    }
}

bool tBrannocModule::RegisterForRelease(IUnknown* object)
{
    // On false the caller keeps its reference; on success it passes to the module without an
    // AddRef.
    if (!object || m_Count == kCapacity)
        return false;
    m_References[m_Count++] = object;
    return true;
}

tModuleStatics& ModuleStatics()
{
    static tModuleStatics statics;
    return statics;
}

} // namespace bn
