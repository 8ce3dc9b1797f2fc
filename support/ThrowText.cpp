#include "support/ThrowText.h"

#include <set>
#include <string>

namespace bn {

namespace {

// A composed text must outlive the throw until the handler is done with it. Interning keeps
// each distinct text for the life of the thread: there are only as many as there are
// indexes, and a trap raised while a handler still reads an earlier text cannot overwrite it.
const char* internText(std::string text)
{
    thread_local std::set<std::string> interned;
    return interned.insert(std::move(text)).first->c_str();
}

} // namespace

void ThrowText(const char* text)
{
    throw text;
}

void ReservedCall(IUnknown*, int index, const IID&)
{
    ThrowText(internText("ReservedCall made  Index =" + std::to_string(index) + "\n"));
}

void CallRaise(IUnknown*, int index, const IID&)
{
    ThrowText(internText("CallRaise made Index =" + std::to_string(index) + "\n"));
}

} // namespace bn
