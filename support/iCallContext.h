/*
 * Describes an interface as one macro table and expands it twice: in the class, where the kind of
 * an entry picks the declaration or body of its virtual function, and in an assertion that counts
 * the entries. The kinds are macro arguments, so the same rows can also generate other code, such
 * as forwarders. The position of a row decides its place in the virtual function table, while its
 * text or index decides what the default reports. A new operation therefore needs a row that
 * leaves the existing ones in place, and a new total in the assertion.
 */
#pragma once
// The call context: how library code reaches the services of the context it runs in (the
// log, object creation, token expansion, registry-backed values, configuration values by
// group and name, a message box, debug output, the company key name and the owner window).
// One context object per thread serves every module of the process, so the operation order,
// the argument lists and the reserved places at the end are a contract between separately
// built modules.
//
// Every operation after IUnknown's carries a default: most throw the bare text that names
// them (ThrowText.h), some answer a constant, some raise "CallRaise made Index =" with their
// own number, and the reserved places raise "ReservedCall made  Index =" with their reserved
// index (which is not their place in the order). An implementation overrides what it offers.
// Operations named Op<order> are places that nothing in this system implements or calls.
#include "support/InterfaceId.h"
#include "support/InterfaceTable.h"
#include "support/RetPtr.h"
#include "support/iFillTextBuf.h"
#include "support/iVirtStr.h"

#include "platform/win32/WindowHooks.h"

#include <cstdint>

namespace bn {

using win32::CLSID;
using win32::HWND;

// Plain bases without operations, shared with the option objects.
struct stCallContext { };
// Both structs are empty and have no virtual functions, so as bases of iCallContext they add
// nothing to the order of operations. A virtual function added to either would give the context a
// further table pointer, and a data member would change the object's layout. Modules built
// separately against the earlier layout would then disagree with this one about the same object.
struct stConfig { };

// Option objects of the configuration reads (tGetConfigValOpts.h).
template <class T>
class tGetConfigValOpts;
// Declarations are enough here because the table passes option objects by pointer and its default
// bodies do not look inside them. An implementation that reads the options has to include their
// definitions. The two templates are distinct types: GetStrConfigVal takes this one with iVirtStr,
// while GetInt32ConfigVal and GetBoolConfigVal take tGetConfigValOpts with int and bool.
// Exchanging them in a row would change the signature that overrides have to match.
template <class T>
class tGetIntfConfigValOpts;

// The operations in order, one entry each (the comment gives the order):
//   UNKNOWN(name)                              QueryInterface, AddRef, Release
//   RESERVED(index)                            raises ReservedCall with the index
//   VALUE(type, name, params, args, value)     answers the expression; reads no argument but
//                                              the one the expression names
//   THROWS(type, name, params, args, text)     throws the bare text
//   CALLRAISE(type, name, params, args, index) raises CallRaise with the index
//   OP(type, name, params, args)               the interface's own implementation
//   KEPT(type, name, params, text)             throws the bare text; a forwarding context
//                                              keeps it rather than forwarding it
// `args` repeats the parameter names so that forwarders can be generated from the table.
// clang-format off
#define BN_ICALLCONTEXT_OPERATIONS(UNKNOWN, RESERVED, VALUE, THROWS, CALLRAISE, OP, KEPT) \
    UNKNOWN(QueryInterface) UNKNOWN(AddRef) UNKNOWN(Release) \
    /*   3 */ RESERVED(0) \
    /*   4 */ VALUE(int32_t, Op4, (int32_t a, int32_t b), (a, b), 0) \
    /*   5 */ VALUE(bool, Op5, (int32_t a, int32_t b, int32_t c), (a, b, c), true) \
    /*   6 */ OP(void, LogW, (const char16_t* message, int32_t number, const char16_t* text1, const char16_t* text2, int32_t number2), (message, number, text1, text2, number2)) \
    /*   7 */ OP(void, Log, (const char* message, int32_t number, const char* text1, const char* text2, int32_t number2), (message, number, text1, text2, number2)) \
    /*   8 */ VALUE(int32_t, OverrideInt32, (uint8_t code, int32_t value), (code, value), value) \
    /*   9 */ VALUE(uint8_t, OverrideByte, (uint8_t code, uint8_t value), (code, value), value) \
    /*  10 */ VALUE(RetPtr<IUnknown>, OverrideObject, (uint8_t code, IUnknown* object), (code, object), RetPtr<IUnknown>(object)) \
    /*  11 */ VALUE(int64_t, OverrideInt64, (uint8_t code, int64_t value), (code, value), value) \
    /*  12 */ THROWS(ValidRetPtr<IUnknown>, Op12, (int32_t a, int32_t b), (a, b), "{90CDD980-5854-11d2-BA44-121A64000000}") \
    /*  13 */ THROWS(ValidRetPtr<IUnknown>, Op13, (int32_t a, int32_t b), (a, b), "{90CDD981-5854-11d2-BA44-121A64000000}") \
    /*  14 */ THROWS(ValidRetPtr<IUnknown>, Op14, (int32_t a, int32_t b), (a, b), "{90CDD982-5854-11d2-BA44-121A64000000}") \
    /*  15 */ THROWS(ValidRetPtr<IUnknown>, Op15, (int32_t a, int32_t b), (a, b), "{90CDD983-5854-11d2-BA44-121A64000000}") \
    /*  16 */ THROWS(ValidRetPtr<IUnknown>, Op16, (int32_t a, int32_t b), (a, b), "{987301B2-BA86-11d2-ACEE-283D20524153}") \
    /*  17 */ THROWS(ValidRetPtr<IUnknown>, CreateObject, (const CLSID& clsid, const IID& iid), (clsid, iid), "{58C72622-BA87-11d2-ACEE-283D20524153}") \
    /*  18 */ THROWS(ValidRetPtr<IUnknown>, Op18, (int32_t a, int32_t b), (a, b), "{567C7FA2-BA88-11d2-ACEE-283D20524153}") \
    /*  19 */ KEPT(void, Op19, (), "{8553239F-4BAC-11d2-BA2F-364596000000}") \
    /*  20 */ VALUE(bool, ExpandTextBuf, (iFillTextBufWithDefault<char>* buffer, int32_t number), (buffer, number), false) \
    /*  21 */ VALUE(bool, ExpandTextBufW, (iFillTextBufWithDefault<char16_t>* buffer, int32_t number), (buffer, number), false) \
    /*  22 */ VALUE(void, GetRegStrValue, (const char* keyPath, const char* valueName, int32_t number1, int32_t number2, iFillTextBufWithDefault<char>* buffer), (keyPath, valueName, number1, number2, buffer), void()) \
    /*  23 */ VALUE(void, GetRegStrValueW, (const char16_t* keyPath, const char16_t* valueName, int32_t number1, int32_t number2, iFillTextBufWithDefault<char16_t>* buffer), (keyPath, valueName, number1, number2, buffer), void()) \
    /*  24 */ VALUE(uint32_t, GetRegDWordValue, (const char* keyPath, const char* valueName, int32_t number1, int32_t number2, uint32_t defaultValue), (keyPath, valueName, number1, number2, defaultValue), defaultValue) \
    /*  25 */ VALUE(uint32_t, GetRegDWordValueW, (const char16_t* keyPath, const char16_t* valueName, int32_t number1, int32_t number2, uint32_t defaultValue), (keyPath, valueName, number1, number2, defaultValue), defaultValue) \
    /*  26 */ VALUE(int32_t, Op26, (int32_t a), (a), 0) \
    /*  27 */ VALUE(void, Op27, (uint8_t a, int32_t b), (a, b), void()) \
    /*  28 */ VALUE(void, Op28, (uint8_t a, int32_t b), (a, b), void()) \
    /*  29 */ THROWS(ValidRetPtr<IUnknown>, Op29, (int32_t a, int32_t b, int32_t c), (a, b, c), "{195D8FB2-B9C2-11d2-A93B-704820524153}") \
    /*  30 */ THROWS(ValidRetPtr<IUnknown>, Op30, (int32_t a, int32_t b, int32_t c), (a, b, c), "{248BA5E2-B9C2-11d2-A93B-704820524153}") \
    /*  31 */ THROWS(ValidRetPtr<IUnknown>, Op31, (int32_t a, int32_t b), (a, b), "{59F28562-BA86-11d2-ACEE-283D20524153}") \
    /*  32 */ THROWS(ValidRetPtr<IUnknown>, Op32, (int32_t a, int32_t b), (a, b), "{242AAF82-BA87-11d2-ACEE-283D20524153}") \
    /*  33 */ THROWS(ValidRetPtr<IUnknown>, Op33, (int32_t a, int32_t b), (a, b), "{58C72623-BA87-11d2-ACEE-283D20524153}") \
    /*  34 */ THROWS(int32_t, Op34, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), "{D4D21C10-E038-11d2-B1D8-C6945E000000}") \
    /*  35 */ THROWS(int32_t, Op35, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), "{DE884A20-E038-11d2-B1D8-C6945E000000}") \
    /*  36 */ THROWS(int32_t, SetStrConfigVal, (iVirtStr* groupPath, iVirtStr* valueName, iVirtStr* value, int32_t further1, int32_t further2), (groupPath, valueName, value, further1, further2), "{B44EADC0-E038-11d2-B1D8-C6945E000000}") \
    /*  37 */ THROWS(int32_t, SetInt32ConfigVal, (iVirtStr* groupPath, iVirtStr* valueName, int32_t value, int32_t further1, int32_t further2), (groupPath, valueName, value, further1, further2), "{C1768F00-E038-11d2-B1D8-C6945E000000}") \
    /*  38 */ THROWS(ValidRetPtr<iVirtStr>, ExpandText, (iVirtStr* text, int32_t further1, int32_t further2, int32_t further3), (text, further1, further2, further3), "{265D7540-E06A-11d2-B1D8-C6945E000000}") \
    /*  39 */ THROWS(ValidRetPtr<iVirtStr>, ExpandTokensText, (iVirtStr* text, int32_t further1, int32_t further2, int32_t further3), (text, further1, further2, further3), "{265D7541-E06A-11d2-B1D8-C6945E000000}") \
    /*  40 */ THROWS(ValidRetPtr<iVirtStr>, ExpandConfigText, (iVirtStr* text, int32_t further1, int32_t further2, int32_t further3), (text, further1, further2, further3), "{265D7542-E06A-11d2-B1D8-C6945E000000}") \
    /*  41 */ THROWS(void, Op41, (), (), "{64788250-DC5E-11d2-B1C4-0050040E255A}") \
    /*  42 */ THROWS(void, Op42, (), (), "{6DA6B0B0-DC5E-11d2-B1C4-0050040E255A}") \
    /*  43 */ THROWS(void, Op43, (), (), "{CDB7F0D0-DC61-11d2-B1C4-0050040E255A}") \
    /*  44 */ THROWS(void, Op44, (), (), "{DA023FE1-DC61-11d2-B1C4-0050040E255A}") \
    /*  45 */ THROWS(ValidRetPtr<IUnknown>, Op45, (int32_t a, int32_t b), (a, b), "{CA81F770-DC62-11d2-B1C4-0050040E255A}") \
    /*  46 */ THROWS(void, Op46, (int32_t a), (a), "{28B21260-DD19-11d2-B1C8-0050040E255A}") \
    /*  47 */ THROWS(ValidRetPtr<IUnknown>, Op47, (int32_t a), (a), "{BC804B40-DD19-11d2-B1C8-0050040E255A}") \
    /*  48 */ THROWS(ValidRetPtr<IUnknown>, Op48, (int32_t a, int32_t b), (a, b), "{28B21261-DD19-11d2-B1C8-0050040E255A}") \
    /*  49 */ THROWS(uint32_t, GetGroupFlagsByIndex, (int32_t a, int32_t b, int32_t c), (a, b, c), "iConfigValByIndex GetGroupFlags") \
    /*  50 */ THROWS(uint32_t, GetValueFlagsByIndex, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByIndex GetValueFlags") \
    /*  51 */ THROWS(ValidRetPtr<iVirtStr>, GetStrConfigValByIndex, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByIndex}") \
    /*  52 */ THROWS(int32_t, GetInt32ConfigValByIndex, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByIndex}") \
    /*  53 */ THROWS(uint32_t, GetGroupFlagsByString, (iVirtStr* a, int32_t b, int32_t c), (a, b, c), "iConfigValByString GetGroupFlags") \
    /*  54 */ THROWS(uint32_t, GetValueFlagsByString, (iVirtStr* a, iVirtStr* b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByString GetValueFlags") \
    /*  55 */ THROWS(ValidRetPtr<iVirtStr>, GetStrConfigVal, (iVirtStr* groupPath, iVirtStr* valueName, tGetIntfConfigValOpts<iVirtStr>* options, int32_t further), (groupPath, valueName, options, further), "iConfigValByString}") \
    /*  56 */ THROWS(int32_t, GetInt32ConfigVal, (iVirtStr* groupPath, iVirtStr* valueName, tGetConfigValOpts<int>* options, int32_t further), (groupPath, valueName, options, further), "iConfigValByString}") \
    /*  57 */ VALUE(HRESULT, Op57, (int32_t a), (a), 0) \
    /*  58 */ VALUE(HRESULT, Op58, (int32_t a), (a), 0) \
    /*  59 */ VALUE(HRESULT, Op59, (int32_t a), (a), win32::E_FAIL) \
    /*  60 */ VALUE(HRESULT, Op60, (int32_t a), (a), win32::E_FAIL) \
    /*  61 */ VALUE(HRESULT, Op61, (int32_t a, int32_t b), (a, b), 0) \
    /*  62 */ VALUE(HRESULT, Op62, (int32_t a, int32_t b), (a, b), 0) \
    /*  63 */ VALUE(HRESULT, Op63, (int32_t a, int32_t b), (a, b), win32::E_FAIL) \
    /*  64 */ VALUE(HRESULT, Op64, (int32_t a, int32_t b), (a, b), win32::E_FAIL) \
    /*  65 */ VALUE(HRESULT, Op65, (int32_t a, int32_t b, int32_t c), (a, b, c), 0) \
    /*  66 */ VALUE(HRESULT, Op66, (int32_t a, int32_t b, int32_t c), (a, b, c), 0) \
    /*  67 */ VALUE(HRESULT, Op67, (int32_t a, int32_t b, int32_t c), (a, b, c), win32::E_FAIL) \
    /*  68 */ VALUE(HRESULT, Op68, (int32_t a, int32_t b, int32_t c), (a, b, c), win32::E_FAIL) \
    /*  69 */ VALUE(HRESULT, Op69, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), 0) \
    /*  70 */ VALUE(HRESULT, Op70, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), 0) \
    /*  71 */ VALUE(HRESULT, Op71, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), win32::E_FAIL) \
    /*  72 */ VALUE(HRESULT, Op72, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), win32::E_FAIL) \
    /*  73 */ VALUE(HRESULT, Op73, (), (), 0) \
    /*  74 */ VALUE(HRESULT, Op74, (), (), 0) \
    /*  75 */ VALUE(HRESULT, Op75, (), (), win32::E_FAIL) \
    /*  76 */ VALUE(HRESULT, Op76, (), (), win32::E_FAIL) \
    /*  77 */ THROWS(ValidRetPtr<IUnknown>, Op77, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), "{90432670-E03C-11d2-B1D8-C6945E000000}") \
    /*  78 */ THROWS(ValidRetPtr<IUnknown>, Op78, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), "{A0B68730-E03C-11d2-B1D8-C6945E000000}") \
    /*  79 */ THROWS(RetPtr<IUnknown>, Op79, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), "{A9EF67E0-E03C-11d2-B1D8-C6945E000000}") \
    /*  80 */ THROWS(RetPtr<IUnknown>, Op80, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), "{A5617BD0-E03C-11d2-B1D8-C6945E000000}") \
    /*  81 */ VALUE(int32_t, Op81, (), (), 0) \
    /*  82 */ CALLRAISE(int32_t, Op82, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), 256) \
    /*  83 */ CALLRAISE(int32_t, Op83, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), 257) \
    /*  84 */ CALLRAISE(int32_t, Op84, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), 258) \
    /*  85 */ CALLRAISE(int32_t, Op85, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), 259) \
    /*  86 */ CALLRAISE(int32_t, Op86, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), 260) \
    /*  87 */ CALLRAISE(int32_t, Op87, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), 261) \
    /*  88 */ CALLRAISE(int32_t, Op88, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), 262) \
    /*  89 */ CALLRAISE(int32_t, Op89, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), 263) \
    /*  90 */ CALLRAISE(int32_t, Op90, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), 264) \
    /*  91 */ CALLRAISE(int32_t, Op91, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), 265) \
    /*  92 */ CALLRAISE(int32_t, Op92, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), 266) \
    /*  93 */ CALLRAISE(int32_t, Op93, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), 267) \
    /*  94 */ CALLRAISE(int32_t, MessageBox, (iVirtStr* text, iVirtStr* caption, uint32_t style, int32_t further1, int32_t further2, int32_t further3, HWND owner), (text, caption, style, further1, further2, further3, owner), 268) \
    /*  95 */ CALLRAISE(int32_t, DebugOutput, (iVirtStr* text, int32_t further1, int32_t further2, int32_t further3, int32_t further4, int32_t further5), (text, further1, further2, further3, further4, further5), 270) \
    /*  96 */ CALLRAISE(ValidRetPtr<IUnknown>, Op96, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g), (a, b, c, d, e, f, g), 269) \
    /*  97 */ THROWS(int32_t, Op97, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByIndex}") \
    /*  98 */ THROWS(ValidRetPtr<IUnknown>, Op98, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByIndex}") \
    /*  99 */ THROWS(int64_t, Op99, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByIndex}") \
    /* 100 */ THROWS(int32_t, Op100, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByIndex}") \
    /* 101 */ THROWS(double, Op101, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByIndex}") \
    /* 102 */ THROWS(int32_t, Op102, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g), (a, b, c, d, e, f, g), "iConfigValByIndex}") \
    /* 103 */ THROWS(bool, GetBoolConfigVal, (iVirtStr* groupPath, iVirtStr* valueName, tGetConfigValOpts<bool>* options, int32_t further), (groupPath, valueName, options, further), "iConfigValByString}") \
    /* 104 */ THROWS(ValidRetPtr<IUnknown>, Op104, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByString}") \
    /* 105 */ THROWS(int64_t, Op105, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByString}") \
    /* 106 */ THROWS(int32_t, Op106, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByString}") \
    /* 107 */ THROWS(double, Op107, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "iConfigValByString}") \
    /* 108 */ THROWS(int32_t, Op108, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g), (a, b, c, d, e, f, g), "iConfigValByString}") \
    /* 109 */ THROWS(int32_t, Op109, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e), (a, b, c, d, e), "{D4D21C11-E038-11d2-B1D8-C6945E000000}") \
    /* 110 */ THROWS(int32_t, Op110, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), "{DE884A21-E038-11d2-B1D8-C6945E000000}") \
    /* 111 */ THROWS(int32_t, SetBoolConfigVal, (iVirtStr* groupPath, iVirtStr* valueName, bool value, int32_t further1, int32_t further2), (groupPath, valueName, value, further1, further2), "{B44EADC1-E038-11d2-B1D8-C6945E000000}") \
    /* 112 */ THROWS(int32_t, Op112, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), "{C1768F01-E038-11d2-B1D8-C6945E000000}") \
    /* 113 */ THROWS(ValidRetPtr<iVirtStr>, Op113, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), "{C1768F02-E038-11d2-B1D8-C6945E000000}") \
    /* 114 */ THROWS(int32_t, Op114, (int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f), (a, b, c, d, e, f), "{C1768F04-E038-11d2-B1D8-C6945E000000}") \
    /* 115 */ THROWS(ValidRetPtr<iVirtStr>, GetCompanyKeyName, (int32_t a, int32_t b), (a, b), "{C1768F03-E038-11d2-B1D8-C6945E000000}") \
    /* 116 */ THROWS(ValidRetPtr<iVirtStr>, Op116, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "{C2768F03-E038-11d2-B1D8-C6945E000000}") \
    /* 117 */ THROWS(ValidRetPtr<IUnknown>, Op117, (int32_t a, int32_t b, int32_t c, int32_t d), (a, b, c, d), "{C2778F03-E038-11d2-B1D8-C6945E000000}") \
    /* 118 */ THROWS(HWND, GetOwnerWindow, (int32_t a), (a), "{6F3363B0-EE7E-11d2-B227-F4A485000000}") \
    /* 119 */ RESERVED(67) RESERVED(68) RESERVED(69) RESERVED(70) RESERVED(71) RESERVED(72) \
    /* 125 */ RESERVED(73) RESERVED(74) RESERVED(75) RESERVED(76) RESERVED(77) RESERVED(78) \
    /* 131 */ RESERVED(80) RESERVED(81) RESERVED(82) RESERVED(83) RESERVED(84) RESERVED(85) \
    /* 137 */ RESERVED(86) RESERVED(87) RESERVED(88) RESERVED(89) RESERVED(90) RESERVED(91) \
    /* 143 */ RESERVED(92) RESERVED(93) RESERVED(94) RESERVED(95) RESERVED(96) RESERVED(97) \
    /* 149 */ RESERVED(98) RESERVED(99) RESERVED(100) RESERVED(101) RESERVED(102) RESERVED(103)
// clang-format on

#define BN_CC_IGNORE(...)
// The expression is pasted into a body where the operation's parameters are in scope, which is how
// an entry can answer one of them: GetRegDWordValue called with a defaultValue of 5 answers 5, and
// OverrideInt32 hands its value back unchanged. Entries of type void pass void(), because
// returning a void expression is legal in a void function; GetRegStrValue therefore returns with
// its buffer untouched. The parameter list arrives with its own parentheses, which keep its commas
// from splitting the macro's arguments and also complete the declaration.
#define BN_CC_DECLARE_VALUE(type, name, params, args, value)                                                           \
    virtual type name params                                                                                           \
    {                                                                                                                  \
        return value;                                                                                                  \
    }
// ThrowText is declared noreturn, so these bodies need no return statement even where the type is
// a pointer class, an integer or a double. The text is a string literal with static storage, so
// the thrown pointer stays valid however far the exception travels. Texts are not unique to an
// operation: GetStrConfigValByIndex and GetInt32ConfigValByIndex throw the same one, so a handler
// cannot always tell from the text which operation was called. The leading :: lets the macro
// expand inside other namespaces too.
#define BN_CC_DECLARE_THROWS(type, name, params, args, text)                                                           \
    virtual type name params                                                                                           \
    {                                                                                                                  \
        ::bn::ThrowText(text);                                                                                         \
    }
// The index comes from the entry and has no tie to the order: MessageBox, at place 94, raises 268,
// DebugOutput, at 95, raises 270, and Op96 raises 269. A call to the default MessageBox thus
// throws "CallRaise made Index =268" and a line break. Moving a row would leave its message as it
// is but still change its slot in the table. CallRaise is noreturn, like ThrowText, so operations
// with a result compile without a return. It takes the object and the interface id as arguments,
// but the text is built from the index alone.
#define BN_CC_DECLARE_CALLRAISE(type, name, params, args, index)                                                       \
    virtual type name params                                                                                           \
    {                                                                                                                  \
        ::bn::CallRaise(this, index, GetIID());                                                                        \
    }
// Declares the operation and leaves its body to a source file; LogW and Log are the entries of
// this kind, both defined in iCallContext.cpp. The functions are virtual but not pure, so a
// context that overrides neither still logs. A further entry of this kind needs a definition as
// well, otherwise the program normally fails to link, because the class's function table refers to
// it. The args parameter is accepted to match the table's form and is not used.
#define BN_CC_DECLARE_OP(type, name, params, args) virtual type name params;
// The default body is the same as that of a THROWS entry; the separate kind exists in the table so
// that another expansion can treat the operation differently. Op19 is the one entry that uses it.
// The macro takes four arguments, not five, since the entry has no args list to pass on, so
// changing an entry from THROWS to KEPT also means removing that argument.
#define BN_CC_DECLARE_KEPT(type, name, params, text)                                                                   \
    virtual type name params                                                                                           \
    {                                                                                                                  \
        ::bn::ThrowText(text);                                                                                         \
    }

// Each entry becomes +1 whatever its kind. The macro is variadic because the kinds pass different
// numbers of arguments: one for RESERVED, four for KEPT and five for THROWS. After a leading 0,
// the three UNKNOWN entries expand to 0 +1 +1 +1, which is 3, the order number of the entry that
// follows them. The arguments are discarded, so types and texts have no influence on the count.
#define BN_CC_COUNT(...) +1

// The class body is the expanded table, so the virtual functions are declared in the order of the
// rows. A caller in another module reaches an operation by its slot: a row inserted in the middle
// would shift each later operation by one, and such a caller would run the wrong function with the
// wrong arguments. Return types and parameters belong to the same agreement, since they decide how
// a call passes its data. Implementations derive from this class and override selected operations;
// the rest keep the defaults, so a context that offers little can still be called through the
// whole interface.
class iCallContext : public iUnknown, public stCallContext, public stConfig {
public:
    // The value of the id is given by BN_DEFINE_IID in iCallContext.cpp, so the declaration and
    // that definition have to stay together. By COM convention an id stands for one fixed list of
    // operations. A module that asks for this id relies on the order and signatures below, which
    // means an incompatible list would need an id of its own instead of a changed meaning for this
    // one.
    BN_DECLARE_IID;

    // The defaults name their parameters for the forwarders and read none of them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
    BN_ICALLCONTEXT_OPERATIONS(BN_DECLARE_UNKNOWN, BN_DECLARE_RESERVED, BN_CC_DECLARE_VALUE, BN_CC_DECLARE_THROWS,
                               BN_CC_DECLARE_CALLRAISE, BN_CC_DECLARE_OP, BN_CC_DECLARE_KEPT)
#pragma GCC diagnostic pop

protected:
    // A protected destructor stops outside code from deleting a context through an iCallContext
    // pointer; lifetime goes through AddRef and Release, and the derived class decides what they
    // do. It is deliberately plain: a virtual destructor would take places in the function table
    // that no row describes. The assertion below would not notice, because it counts the rows of
    // the macro and not the slots of the class. Derived classes can still run it as part of their
    // own destruction.
    ~iCallContext() = default;
};

// The second expansion of the table, with the counting macro in all seven positions. Orders 0 to
// 118 make 119 entries, and the closing six rows of six reserved places add 36, which gives 155,
// the last order being 154. The reserved indexes step from 78 to 80, which does not matter here
// because places are counted and not numbers. The check catches a row that was added or dropped by
// mistake. It does not catch two rows that changed places or a changed signature, so those still
// have to be compared by eye.
static_assert((0 BN_ICALLCONTEXT_OPERATIONS(BN_CC_COUNT, BN_CC_COUNT, BN_CC_COUNT, BN_CC_COUNT, BN_CC_COUNT,
                                            BN_CC_COUNT, BN_CC_COUNT))
                  == 155,
              "iCallContext has 155 operations");

} // namespace bn
