/*
 * Gives the two log operations their bodies: the wide form converts its texts to narrow and calls
 * Log, which hands them to the diagnostics log together with the context.
 */
#include "support/iCallContext.h"

#include "support/CsConv.h"
#include "support/DiagnosticsLog.h"

namespace bn {

BN_DEFINE_IID(iCallContext, "C5F97B20-26C3-11d2-B9E5-0680F2000000")

namespace {

// A null text stays null; CsConv needs a text.
const char* narrowOrNull(const CsConv<char>& converted, const char16_t* text)
{
    return text ? converted.Get() : nullptr;
}

const char16_t* orEmpty(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

void iCallContext::LogW(const char16_t* message, int32_t number, const char16_t* text1, const char16_t* text2,
                        int32_t number2)
{
    // Named locals keep the converted texts alive until Log returns.
    const CsConv<char> narrowMessage(orEmpty(message));
    const CsConv<char> narrowText1(orEmpty(text1));
    const CsConv<char> narrowText2(orEmpty(text2));
    // Log is virtual, so a context that overrides it receives the wide messages as well.
    Log(narrowOrNull(narrowMessage, message), number, narrowOrNull(narrowText1, text1),
        narrowOrNull(narrowText2, text2), number2);
}

void iCallContext::Log(const char* message, int32_t number, const char* text1, const char* text2, int32_t number2)
{
    WriteDiagnosticsLog(*this, message, number, text1, text2, number2);
}

} // namespace bn
