/*
 * Turns command-line text into typed Variants, and Variants back into printable text.
 * parseArgument tries four whole words first, then a table of prefixes, and falls back to a plain
 * String. The typed conversions are left to the vb functions, whose errors pass through to the
 * caller.
 */
#include "ArgumentText.h"

#include "platform/com/CreateObject.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <functional>
#include <utility>

namespace comcall {

namespace {

// Other local users can read a command line while it runs, not another user's environment.
QString fromEnvironment(const QString& name)
{
    const QByteArray variable = name.toLocal8Bit();
    // A variable that is set but empty passes this test and gives an empty String; an unset one,
    // or an empty name, raises 5.
    if (name.isEmpty() || !qEnvironmentVariableIsSet(variable.constData()))
        throw vb::Error(5, QStringLiteral("The environment variable \"%1\" is not set").arg(name));
    return qEnvironmentVariable(variable.constData());
}

} // namespace

vb::Variant parseArgument(const QString& text)
{
    // The words must match whole and in lower case: "Empty" stays a String, and so does "s:empty",
    // which gives "empty".
    if (text == u"empty")
        return vb::Variant();
    if (text == u"null")
        return vb::Variant::null();
    if (text == u"missing")
        return vb::Variant::missing();
    if (text == u"nothing")
        return vb::Variant::nothing();

    using Reader = std::function<vb::Variant(const vb::Variant&)>;
    // The colon is part of each prefix, so none is the start of another and their order does not
    // matter: "byte:5" does not match "b:".
    static const std::pair<QLatin1String, Reader> typed[] = {
        {QLatin1String("s:"), [](const vb::Variant& v) { return v; }},
        {QLatin1String("i:"), [](const vb::Variant& v) { return vb::Variant(vb::CInt(v)); }},
        {QLatin1String("l:"), [](const vb::Variant& v) { return vb::Variant(vb::CLng(v)); }},
        {QLatin1String("d:"), [](const vb::Variant& v) { return vb::Variant(vb::CDbl(v)); }},
        {QLatin1String("cur:"), [](const vb::Variant& v) { return vb::Variant(vb::CCur(v)); }},
        {QLatin1String("byte:"), [](const vb::Variant& v) { return vb::Variant(vb::CByte(v)); }},
        {QLatin1String("b:"), [](const vb::Variant& v) { return vb::Variant(vb::CBool(v)); }},
        {QLatin1String("date:"), [](const vb::Variant& v) { return vb::Variant(vb::CDate(v)); }},
        {QLatin1String("new:"), [](const vb::Variant& v) { return vb::Variant(com::CreateObject(v.stringValue())); }},
        {QLatin1String("env:"), [](const vb::Variant& v) { return vb::Variant(fromEnvironment(v.stringValue())); }},
    };
    for (const auto& [prefix, read] : typed) {
        // One prefix is removed and the rest is not examined again: "s:i:5" gives the String
        // "i:5".
        if (text.startsWith(prefix))
            return read(vb::Variant(text.mid(prefix.size())));
    }
    return vb::Variant(text);
}

QString describe(const vb::Variant& value)
{
    using K = vb::Variant::Kind;
    const bool hasText = value.kind() != K::Null && value.kind() != K::Missing && value.kind() != K::Object;
    return vb::TypeName(value) + QStringLiteral(": ") + (hasText ? vb::CStr(value) : QString());
}

} // namespace comcall
