#pragma once
// Bare-text failures. The library reports simple failures by throwing a constant narrow text
// (usually a GUID in braces that names the failure site) as the exception object itself, so
// `catch (const char*)` receives it.
#include "support/iUnknown.h"

namespace bn {

[[noreturn]] void ThrowText(const char* text);

// The trap of a reserved operation: throws "ReservedCall made  Index =" (two blanks), the
// index in decimal and a line break. The index is the one the interface lists for the
// operation, not its place in the order. The object and the interface id are not used.
[[noreturn]] void ReservedCall(IUnknown* object, int index, const IID& iid);

// The same for the call context's operations: "CallRaise made Index =" (one blank).
[[noreturn]] void CallRaise(IUnknown* context, int index, const IID& iid);

} // namespace bn
