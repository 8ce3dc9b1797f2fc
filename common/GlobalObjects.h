#pragma once
// The library's five global objects. A client calls their members without creating an object:
// each client thread gets one hidden instance of each, made on the thread's first use and kept
// as long as the thread (com::resetGlobalObjects drops them). FontObject is not a global object.
//
//   TNCommon362::globalObject<TNCommon362::StringFunctions>()->RemoveAnsiNulls(text);
#include "common/CommonDialogs.h"
#include "common/FormFunctions.h"
#include "common/MathFunctions.h"
#include "common/RegistryFunctions.h"
#include "common/StringFunctions.h"
#include "platform/com/GlobalObjects.h"

#include <memory>
#include <type_traits>

namespace TNCommon362 {

template <class T>
concept GlobalClass = std::is_same_v<T, FormFunctions> || std::is_same_v<T, MathFunctions> || std::is_same_v<
    T, RegistryFunctions> || std::is_same_v<T, StringFunctions> || std::is_same_v<T, CommonDialogs>;

template <GlobalClass T>
std::shared_ptr<T> globalObject()
{
    return com::globalObject<T>();
}

} // namespace TNCommon362
