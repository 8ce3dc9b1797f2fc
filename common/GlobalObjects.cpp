/*
 * Keeps one lazily made instance of each global class per thread, so state such as the dialogs'
 * custom colours is not shared between threads. Each accessor passes its own slot to instance,
 * which fills it on first use and returns a shared pointer to it.
 */
#include "common/GlobalObjects.h"

namespace TNCommon362 {

namespace {

struct ThreadGlobals {
    std::shared_ptr<FormFunctions> formFunctions;
    std::shared_ptr<MathFunctions> mathFunctions;
    std::shared_ptr<RegistryFunctions> registryFunctions;
    std::shared_ptr<StringFunctions> stringFunctions;
    std::shared_ptr<CommonDialogs> commonDialogs;
};

ThreadGlobals& threadGlobals()
{
    thread_local ThreadGlobals globals;
    return globals;
}

template <class T>
std::shared_ptr<T> instance(std::shared_ptr<T>& slot)
{
    if (!slot)
        slot = std::make_shared<T>();
    return slot;
}

} // namespace

template <>
std::shared_ptr<FormFunctions> globalObject<FormFunctions>() { return instance(threadGlobals().formFunctions); }
template <>
std::shared_ptr<MathFunctions> globalObject<MathFunctions>() { return instance(threadGlobals().mathFunctions); }
template <>
std::shared_ptr<RegistryFunctions> globalObject<RegistryFunctions>() { return instance(threadGlobals().registryFunctions); }
template <>
std::shared_ptr<StringFunctions> globalObject<StringFunctions>() { return instance(threadGlobals().stringFunctions); }
template <>
std::shared_ptr<CommonDialogs> globalObject<CommonDialogs>() { return instance(threadGlobals().commonDialogs); }

void resetGlobalObjects()
{
    // Empties the slots before the old objects are destroyed at the end of the function, so a
    // destructor that asks for a global object does not meet a half-destroyed one.
    auto old = std::move(threadGlobals());
    threadGlobals() = {};
}

} // namespace TNCommon362
