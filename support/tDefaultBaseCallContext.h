#pragma once
// The library's call context: one per thread, made on the heap by the first tCallContext on
// the thread and kept in the shared TLS slot while call contexts are in use there. It expands
// tokens, reads registry values behind two in-memory override maps, creates objects, shows
// the message box, hands text to the debug-output sink, names the company key and the owner
// window, and keeps configuration values by group path and name in the registry. The log is
// the interface's own; every other operation keeps the interface's default.
//
// Registry paths are one text: a root name (long or short form), then the sub-keys,
// separated by backslashes. Paths and value names may hold tokens, which are expanded before
// a key is opened. Its reference count is a plain integer: the object belongs to its thread.
#include "support/UnkImpl.h"
#include "support/iCallContext.h"

#include <map>
#include <string>

namespace bn {

class tDefaultBaseCallContext : public tOneInterfaceUnkImpl<iCallContext, iCallContext> {
public:
    // Count 0, the text override map seeded with its one entry.
    tDefaultBaseCallContext();

    // A new in-process object; bnCOMError "CoCreateInstanceX Failed" on failure.
    ValidRetPtr<IUnknown> CreateObject(const CLSID& clsid, const IID& iid) override;

    // Expands the buffer's text in place, storing it back even when unchanged; answers
    // whether it changed. The number is not read.
    bool ExpandTextBuf(iFillTextBufWithDefault<char>* buffer, int32_t number) override;
    bool ExpandTextBufW(iFillTextBufWithDefault<char16_t>* buffer, int32_t number) override;

    // Sets the buffer to the string value, or leaves its text: a root name that is not one,
    // a key that cannot be opened or a missing value is no failure. A value that is not a
    // string throws. The text override map answers first. The numbers are not read.
    void GetRegStrValue(const char* keyPath, const char* valueName, int32_t number1, int32_t number2,
                        iFillTextBufWithDefault<char>* buffer) override;
    void GetRegStrValueW(const char16_t* keyPath, const char16_t* valueName, int32_t number1, int32_t number2,
                         iFillTextBufWithDefault<char16_t>* buffer) override;

    // The 32-bit value, or the default where GetRegStrValue keeps the text. The path
    // "$BrannocValues(Security)", in any letter case, stands for the testing key of the
    // library's security values.
    uint32_t GetRegDWordValue(const char* keyPath, const char* valueName, int32_t number1, int32_t number2,
                              uint32_t defaultValue) override;
    uint32_t GetRegDWordValueW(const char16_t* keyPath, const char16_t* valueName, int32_t number1, int32_t number2,
                               uint32_t defaultValue) override;

    // A new string of the expanded text, or a clone of `text` when nothing changed.
    ValidRetPtr<iVirtStr> ExpandText(iVirtStr* text, int32_t further1, int32_t further2, int32_t further3) override;
    // Both expand through ExpandText.
    ValidRetPtr<iVirtStr> ExpandTokensText(iVirtStr* text, int32_t further1, int32_t further2,
                                           int32_t further3) override;
    ValidRetPtr<iVirtStr> ExpandConfigText(iVirtStr* text, int32_t further1, int32_t further2,
                                           int32_t further3) override;

    // Configuration values by group path and name (the further arguments are not read).
    // The group path and the name are expanded with ExpandConfigText; the path's first
    // component names the root key. A root name that is not one throws the bare text
    // "<operation> - invalid root entry". Reads answer the option object's default for a
    // missing key or value; writes create missing keys and answer 0.
    uint32_t GetGroupFlagsByIndex(int32_t a, int32_t b, int32_t c) override;
    uint32_t GetValueFlagsByIndex(int32_t a, int32_t b, int32_t c, int32_t d) override;
    uint32_t GetGroupFlagsByString(iVirtStr* a, int32_t b, int32_t c) override;
    uint32_t GetValueFlagsByString(iVirtStr* a, iVirtStr* b, int32_t c, int32_t d) override;
    ValidRetPtr<iVirtStr> GetStrConfigValByIndex(int32_t a, int32_t b, int32_t c, int32_t d) override;
    int32_t GetInt32ConfigValByIndex(int32_t a, int32_t b, int32_t c, int32_t d) override;
    // Without a default string in the options this throws
    // "{A16C5BE0-E0A8-11d2-B1D9-92BFA5000000}", also when the value exists.
    ValidRetPtr<iVirtStr> GetStrConfigVal(iVirtStr* groupPath, iVirtStr* valueName,
                                          tGetIntfConfigValOpts<iVirtStr>* options, int32_t further) override;
    int32_t GetInt32ConfigVal(iVirtStr* groupPath, iVirtStr* valueName, tGetConfigValOpts<int>* options,
                              int32_t further) override;
    // Stored as a 32-bit number; any value but 0 reads as true.
    bool GetBoolConfigVal(iVirtStr* groupPath, iVirtStr* valueName, tGetConfigValOpts<bool>* options,
                          int32_t further) override;
    int32_t SetStrConfigVal(iVirtStr* groupPath, iVirtStr* valueName, iVirtStr* value, int32_t further1,
                            int32_t further2) override;
    int32_t SetInt32ConfigVal(iVirtStr* groupPath, iVirtStr* valueName, int32_t value, int32_t further1,
                              int32_t further2) override;
    int32_t SetBoolConfigVal(iVirtStr* groupPath, iVirtStr* valueName, bool value, int32_t further1,
                             int32_t further2) override;

    // The system message box's answer, its own failure result (0) included.
    int32_t MessageBox(iVirtStr* text, iVirtStr* caption, uint32_t style, int32_t further1, int32_t further2,
                       int32_t further3, HWND owner) override;
    // Hands the text to the debug-output sink; answers 0.
    int32_t DebugOutput(iVirtStr* text, int32_t further1, int32_t further2, int32_t further3, int32_t further4,
                        int32_t further5) override;
    // "Quorvane", a new string each call.
    ValidRetPtr<iVirtStr> GetCompanyKeyName(int32_t a, int32_t b) override;
    // The window with the keyboard focus on the calling thread, possibly none.
    HWND GetOwnerWindow(int32_t a) override;

    ~tDefaultBaseCallContext() override;

private:
    std::string expand(const char* text);

    std::map<std::string, std::string> m_TextOverrides;
    std::map<std::string, uint32_t> m_NumberOverrides;
};

} // namespace bn
