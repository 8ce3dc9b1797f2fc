/*
 * Serves registry reads, token expansion and a few system services for a thread's call context.
 * Text expansion ends in expand, which passes this object on to ExpandContextTokens, so the
 * expansion works with the same context. Registry reads expand the path and the name first, then
 * consult an override map, and open a key only when the map has no entry. The wide forms convert
 * to narrow text, call the narrow form and convert a text result back.
 */
#include "support/tDefaultBaseCallContext.h"

#include "support/ComHelpers.h"
#include "support/ContextTokenExpansion.h"
#include "support/CreateVirtStr.h"
#include "support/CsConv.h"
#include "support/RegistryEntry.h"
#include "support/RegistryPathWalk.h"
#include "support/SystemHelpers.h"
#include "support/TextFunctions.h"
#include "support/tRegStringValue.h"
#include "support/tStackTextBuf.h"

namespace bn {

namespace {

using Microsoft_Windows_helper::tHKEY;
using Microsoft_Windows_helper::tRegStringValue;

constexpr const char* kSecurityAlias = "$BrannocValues(Security)";
constexpr const char* kSecurityKey =
    "HKEY_CURRENT_USER\\Software\\QuorVAne\\Brannoc\\1.0\\Dev\\Testing\\BrannocValues\\Security";

// Lengths are compared first, because snicmp looks at no more than b's length: "abcd" would
// otherwise equal "abc".
bool equalsNoCase(const char* a, const char* b)
{
    const uint32_t length = slen(b);
    return slen(a) == length && snicmp(a, b, length) == 0;
}

// Turns null into an empty text, so that the conversions below always receive a valid pointer.
const char16_t* wideOrEmpty(const char16_t* text)
{
    return text ? text : u"";
}

// A key path and a value name, each expanded in place through the context's ExpandTextBuf.
class tExpandedEntry {
public:
    // The buffers hold the entry's own text, so expansion does not touch the caller's strings.
    // Both are expanded here, so Path, Name and OverrideKey deliver expanded text only.
    tExpandedEntry(iCallContext& context, const char* keyPath, const char* valueName)
        : m_Path(keyPath),
          m_Name(valueName)
    {
        context.ExpandTextBuf(&m_Path, 0);
        context.ExpandTextBuf(&m_Name, 0);
    }

    const char* Path() const { return m_Path.GetStoredText(); }
    const char* Name() const { return m_Name.GetStoredText(); }
    // How the override maps know the entry: compared exactly, byte by byte.
    std::string OverrideKey() const { return std::string(Path()) + "\\" + Name(); }

    // Holds the key the path names, opened for reading; false when the first component names
    // no root key or a sub-key cannot be opened.
    bool OpenKey(tHKEY& key) const
    {
        // front() relies on the split yielding at least one component. The root is tested before
        // the path is walked, so an unknown root name ends in false without a key being opened.
        const std::vector<std::string> segments = RegistryPathSegments(Path());
        const HKEY root = RootKeyFromName(segments.front().c_str());
        return root != kNoKey && OpenRegistryPathForReading(root, segments, key);
    }

private:
    tStackTextBuf<char> m_Path;
    tStackTextBuf<char> m_Name;
};

} // namespace

tDefaultBaseCallContext::tDefaultBaseCallContext()
{
    // The map key has the form OverrideKey builds: key path, backslash, value name, here FontFace.
    // A request whose expanded text matches it in exact letter case gets this text, and the
    // registry is not opened.
    m_TextOverrides.emplace("HKEY_CURRENT_USER\\Software\\Microsoft\\DevStudio\\5.0\\Format\\Source Window\\FontFace",
                            "Tahoma Narrow");
}

tDefaultBaseCallContext::~tDefaultBaseCallContext() = default;

ValidRetPtr<IUnknown> tDefaultBaseCallContext::CreateObject(const CLSID& clsid, const IID& iid)
{
    return ValidRetPtr<IUnknown>(CoCreateInstanceX(clsid, iid), true);
}

std::string tDefaultBaseCallContext::expand(const char* text)
{
    // Null counts as an empty text.
    return ExpandContextTokens(text ? text : "", *this);
}

bool tDefaultBaseCallContext::ExpandTextBuf(iFillTextBufWithDefault<char>* buffer, int32_t)
{
    // The old text is copied before SetText replaces the buffer's content, since it is still
    // needed for the comparison at the end.
    const std::string before = buffer->GetText();
    const std::string after = expand(before.c_str());
    buffer->SetText(after.c_str(), static_cast<uint32_t>(after.size()));
    return after != before;
}

bool tDefaultBaseCallContext::ExpandTextBufW(iFillTextBufWithDefault<char16_t>* buffer, int32_t number)
{
    const CsConv<char> narrow(wideOrEmpty(buffer->GetText()));
    tStackTextBuf<char> narrowBuffer(narrow.Get());
    // The narrow form does the expansion and decides whether anything changed. The wide buffer is
    // written back in either case.
    const bool changed = ExpandTextBuf(&narrowBuffer, number);
    const CsConv<char16_t> wide(narrowBuffer.GetStoredText());
    buffer->SetText(wide.Get());
    return changed;
}

void tDefaultBaseCallContext::GetRegStrValue(const char* keyPath, const char* valueName, int32_t, int32_t,
                                             iFillTextBufWithDefault<char>* buffer)
{
    const tExpandedEntry entry(*this, keyPath, valueName);
    // The lookup follows the expansion, so a path written with tokens can still reach an override
    // entry.
    const auto found = m_TextOverrides.find(entry.OverrideKey());
    if (found != m_TextOverrides.end()) {
        buffer->SetText(found->second.c_str());
        return;
    }
    tHKEY key;
    if (!entry.OpenKey(key))
        return;
    // The buffer's present text serves as the default, so a missing value writes back what was
    // already there.
    const tRegStringValue<char> value(key.Get(), entry.Name(), buffer->GetText());
    buffer->SetText(value.Get());
}

void tDefaultBaseCallContext::GetRegStrValueW(const char16_t* keyPath, const char16_t* valueName, int32_t number1,
                                              int32_t number2, iFillTextBufWithDefault<char16_t>* buffer)
{
    const CsConv<char> path(wideOrEmpty(keyPath));
    const CsConv<char> name(wideOrEmpty(valueName));
    // The wide buffer's text is carried into the narrow one because it is the default: if nothing
    // is found, it comes back converted instead of being lost.
    const CsConv<char> current(wideOrEmpty(buffer->GetText()));
    tStackTextBuf<char> narrowBuffer(current.Get());
    GetRegStrValue(path.Get(), name.Get(), number1, number2, &narrowBuffer);
    const CsConv<char16_t> wide(narrowBuffer.GetStoredText());
    buffer->SetText(wide.Get());
}

uint32_t tDefaultBaseCallContext::GetRegDWordValue(const char* keyPath, const char* valueName, int32_t number1,
                                                   int32_t number2, uint32_t defaultValue)
{
    // The alias is tested on the raw path, before its "$" text could be expanded as a token. The
    // call then repeats with the full key path, which is not the alias, so it recurses only once.
    // A null path skips the test.
    if (keyPath && equalsNoCase(keyPath, kSecurityAlias))
        return GetRegDWordValue(kSecurityKey, valueName, number1, number2, defaultValue);

    const tExpandedEntry entry(*this, keyPath, valueName);
    const auto found = m_NumberOverrides.find(entry.OverrideKey());
    // An override wins even when the registry holds the value; the default is used only after both
    // have failed to answer.
    if (found != m_NumberOverrides.end())
        return found->second;
    tHKEY key;
    if (!entry.OpenKey(key))
        return defaultValue;
    return GetRegistryDWord(key.Get(), entry.Name(), defaultValue);
}

uint32_t tDefaultBaseCallContext::GetRegDWordValueW(const char16_t* keyPath, const char16_t* valueName, int32_t number1,
                                                    int32_t number2, uint32_t defaultValue)
{
    const CsConv<char> path(wideOrEmpty(keyPath));
    const CsConv<char> name(wideOrEmpty(valueName));
    // The default is a number and needs no conversion, so only the path and the name are narrowed.
    return GetRegDWordValue(path.Get(), name.Get(), number1, number2, defaultValue);
}

ValidRetPtr<iVirtStr> tDefaultBaseCallContext::ExpandText(iVirtStr* text, int32_t, int32_t, int32_t)
{
    const char* narrow = text->GetNarrow();
    const uint32_t length = text->GetNarrowLength();
    const std::string expanded = expand(narrow);
    // Size and content must both match for the text to count as unchanged. With "abc" expanding to
    // "abc" the caller gets a clone, which leaves the copying to the string object itself. The
    // text must not be null.
    if (expanded.size() == length && sncmp(expanded.data(), narrow, length) == 0)
        return text->Clone();
    return CreateVirtStr(expanded.data(), static_cast<uint32_t>(expanded.size()));
}

ValidRetPtr<iVirtStr> tDefaultBaseCallContext::ExpandTokensText(iVirtStr* text, int32_t further1, int32_t further2,
                                                                int32_t further3)
{
    // This call is virtual, so a derived class that overrides ExpandText changes the token and
    // configuration forms as well.
    return ExpandText(text, further1, further2, further3);
}

ValidRetPtr<iVirtStr> tDefaultBaseCallContext::ExpandConfigText(iVirtStr* text, int32_t further1, int32_t further2,
                                                                int32_t further3)
{
    return ExpandText(text, further1, further2, further3);
}

int32_t tDefaultBaseCallContext::MessageBox(iVirtStr* text, iVirtStr* caption, uint32_t style, int32_t, int32_t,
                                            int32_t, HWND owner)
{
    // Text and caption are both dereferenced, so neither may be null; the owner window is passed
    // on as it is.
    return win32::MessageBoxA(owner, text->GetNarrow(), caption->GetNarrow(), style);
}

int32_t tDefaultBaseCallContext::DebugOutput(iVirtStr* text, int32_t, int32_t, int32_t, int32_t, int32_t)
{
    DebugOutputText(text->GetNarrow());
    return 0;
}

ValidRetPtr<iVirtStr> tDefaultBaseCallContext::GetCompanyKeyName(int32_t, int32_t)
{
    return CreateVirtStr("Quorvane");
}

HWND tDefaultBaseCallContext::GetOwnerWindow(int32_t)
{
    return win32::GetFocus();
}

} // namespace bn
