// The default call context's configuration values by group path and name, kept in the
// registry: the expanded group path is a key path whose first component names the root key.
#include "support/tDefaultBaseCallContext.h"

#include "support/RegistryEntry.h"
#include "support/RegistryPathWalk.h"
#include "support/ThrowText.h"
#include "support/tGetConfigValOpts.h"
#include "support/tRegStringValue.h"

namespace bn {

namespace {

using Microsoft_Windows_helper::tHKEY;

// A group path and a value name expanded through the context's ExpandConfigText, with the
// path cut into its components and its root key found.
class tConfigEntry {
public:
    // Throws the caller's invalidRoot text when the first path component names no root key, so a
    // constructed entry has a usable root. Each operation passes a text with its own name.
    tConfigEntry(iCallContext& context, iVirtStr* groupPath, iVirtStr* valueName, const char* invalidRoot)
        : m_Path(context.ExpandConfigText(groupPath, 0, 0, 0)),
          m_Name(context.ExpandConfigText(valueName, 0, 0, 0)),
          m_Segments(RegistryPathSegments(m_Path->GetNarrow())),
          m_Root(RootKeyFromName(m_Segments.front().c_str()))
    {
        if (m_Root == kNoKey)
            ThrowText(invalidRoot);
    }

    iVirtStr* Name() const { return m_Name.Get(); }
    // A false result means that the key could not be opened, which the reading operations answer
    // with the default.
    bool OpenForReading(tHKEY& key) const { return OpenRegistryPathForReading(m_Root, m_Segments, key); }
    void CreateForWriting(tHKEY& key) const { CreateRegistryPath(m_Root, m_Segments, key); }

private:
    // Members are initialised in this order, whatever the initialiser list says: the segments are
    // cut from m_Path and the root is looked up from m_Segments. Moving one of them up would read
    // a member not yet constructed.
    ValidRetPtr<iVirtStr> m_Path;
    ValidRetPtr<iVirtStr> m_Name;
    std::vector<std::string> m_Segments;
    HKEY m_Root;
};

} // namespace

uint32_t tDefaultBaseCallContext::GetGroupFlagsByIndex(int32_t, int32_t, int32_t)
{
    // The answer is the same for every group and matches GetGroupFlagsByString, so both ways of
    // naming a group agree.
    return 8;
}

uint32_t tDefaultBaseCallContext::GetValueFlagsByIndex(int32_t, int32_t, int32_t, int32_t)
{
    return 12;
}

uint32_t tDefaultBaseCallContext::GetGroupFlagsByString(iVirtStr*, int32_t, int32_t)
{
    return 8;
}

uint32_t tDefaultBaseCallContext::GetValueFlagsByString(iVirtStr*, iVirtStr*, int32_t, int32_t)
{
    // Kept equal to GetValueFlagsByIndex, whichever way the value is named.
    return 12;
}

ValidRetPtr<iVirtStr> tDefaultBaseCallContext::GetStrConfigValByIndex(int32_t, int32_t, int32_t, int32_t)
{
    // Nothing is looked up by index: this and the number form below throw for any arguments.
    ThrowText("iConfigValByIndex}");
}

int32_t tDefaultBaseCallContext::GetInt32ConfigValByIndex(int32_t, int32_t, int32_t, int32_t)
{
    ThrowText("iConfigValByIndex}");
}

ValidRetPtr<iVirtStr> tDefaultBaseCallContext::GetStrConfigVal(iVirtStr* groupPath, iVirtStr* valueName,
                                                               tGetIntfConfigValOpts<iVirtStr>* options, int32_t)
{
    // An invalid root is reported before the options are looked at, so it takes precedence over a
    // missing default.
    const tConfigEntry entry(*this, groupPath, valueName, "GetStrConfigVal - invalid root entry");
    tHKEY key;
    const bool opened = entry.OpenForReading(key);
    // The default is taken before the value is read, so a missing default fails every read.
    if (!options || options->m_Default.IsEmpty())
        ThrowText("{A16C5BE0-E0A8-11d2-B1D9-92BFA5000000}");
    // The clone gives the caller a string separate from the options object. It must also stay
    // alive during the read below, which uses its narrow text as the default.
    ValidRetPtr<iVirtStr> fallback = options->m_Default->Clone();
    if (!opened)
        return fallback;
    const Microsoft_Windows_helper::tRegStringValue<char> value(key.Get(), entry.Name()->GetNarrow(),
                                                                fallback->GetNarrow());
    // The length is passed along with the text, so the new string does not depend on a search for
    // its end.
    return CreateVirtStr(value.Get(), static_cast<uint32_t>(value.GetLength()));
}

int32_t tDefaultBaseCallContext::GetInt32ConfigVal(iVirtStr* groupPath, iVirtStr* valueName,
                                                   tGetConfigValOpts<int>* options, int32_t)
{
    const tConfigEntry entry(*this, groupPath, valueName, "GetInt32ConfigVal - invalid root entry");
    tHKEY key;
    // Unlike the string form, this one does not test options for null; the caller must supply
    // them.
    if (!entry.OpenForReading(key))
        return options->m_Default;
    // The default travels as an unsigned 32-bit number and is cast back: -1 goes in as 0xFFFFFFFF
    // and returns as -1.
    return static_cast<int32_t>(
        GetRegistryDWord(key.Get(), entry.Name()->GetNarrow(), static_cast<DWORD>(options->m_Default)));
}

bool tDefaultBaseCallContext::GetBoolConfigVal(iVirtStr* groupPath, iVirtStr* valueName,
                                               tGetConfigValOpts<bool>* options, int32_t further)
{
    // The bool default becomes 1 or 0, so a missing value gives the same bool back, while a stored
    // 2 reads as true.
    tGetConfigValOpts<int> numberOptions(options->m_Default);
    // The qualified name bypasses virtual dispatch, so an override of the number form does not
    // affect bools. An invalid root is therefore reported under the name GetInt32ConfigVal.
    return tDefaultBaseCallContext::GetInt32ConfigVal(groupPath, valueName, &numberOptions, further) != 0;
}

int32_t tDefaultBaseCallContext::SetStrConfigVal(iVirtStr* groupPath, iVirtStr* valueName, iVirtStr* value, int32_t,
                                                 int32_t)
{
    const tConfigEntry entry(*this, groupPath, valueName, "SetStrConfigVal - invalid root entry");
    tHKEY key;
    // The root was checked when the entry was built, so a bad path throws before any key is
    // created. The keys must exist before the value can be set.
    entry.CreateForWriting(key);
    SetRegistryString(key.Get(), entry.Name(), value);
    return 0;
}

int32_t tDefaultBaseCallContext::SetInt32ConfigVal(iVirtStr* groupPath, iVirtStr* valueName, int32_t value, int32_t,
                                                   int32_t)
{
    const tConfigEntry entry(*this, groupPath, valueName, "SetInt32ConfigVal - invalid root entry");
    tHKEY key;
    entry.CreateForWriting(key);
    SetRegistryDWord(key.Get(), entry.Name(), static_cast<DWORD>(value));
    return 0;
}

int32_t tDefaultBaseCallContext::SetBoolConfigVal(iVirtStr* groupPath, iVirtStr* valueName, bool value,
                                                  int32_t further1, int32_t further2)
{
    // True is stored as 1 and false as 0, the form GetBoolConfigVal reads back. An invalid root is
    // reported as SetInt32ConfigVal.
    return tDefaultBaseCallContext::SetInt32ConfigVal(groupPath, valueName, value ? 1 : 0, further1, further2);
}

} // namespace bn
