/*
 * Reports the kind held by a Variant, as VB's number or name, and wraps its state tests as free
 * functions. Nothing here converts or changes a value.
 */
#include "platform/vb/Variant.h"

namespace vb {

// Needs a table because Kind follows the storage order, not VB's numbering: Byte is the fifth
// kind, index 4, but reports 17.
VbVarType VarType(const Variant& value)
{
    using K = Variant::Kind;
    switch (value.kind()) {
    case K::Empty: return vbEmpty;
    case K::Null: return vbNull;
    case K::Missing: return vbError;
    case K::Boolean: return vbBoolean;
    case K::Byte: return vbByte;
    case K::Integer: return vbInteger;
    case K::Long: return vbLong;
    case K::Double: return vbDouble;
    case K::Currency: return vbCurrency;
    case K::Date: return vbDate;
    case K::String: return vbString;
    case K::Object: return vbObject;
    }
    // The switch has no default, so compilers can warn when a new Kind lacks a case.
    return vbEmpty;
}

QString TypeName(const Variant& value)
{
    using K = Variant::Kind;
    switch (value.kind()) {
    case K::Empty: return QStringLiteral("Empty");
    case K::Null: return QStringLiteral("Null");
    case K::Missing: return QStringLiteral("Error");
    case K::Boolean: return QStringLiteral("Boolean");
    case K::Byte: return QStringLiteral("Byte");
    case K::Integer: return QStringLiteral("Integer");
    case K::Long: return QStringLiteral("Long");
    case K::Double: return QStringLiteral("Double");
    case K::Currency: return QStringLiteral("Currency");
    case K::Date: return QStringLiteral("Date");
    case K::String: return QStringLiteral("String");
    // Nothing must be ruled out first, since typeName() is a virtual call through the pointer.
    // Derived classes can answer their own VB class name.
    case K::Object: return value.isNothing() ? QStringLiteral("Nothing") : value.objectValue()->typeName();
    }
    return {};
}

bool IsEmpty(const Variant& value)
{
    return value.isEmpty();
}
bool IsNull(const Variant& value)
{
    return value.isNull();
}
bool IsMissing(const Variant& value)
{
    return value.isMissing();
}
bool IsObject(const Variant& value)
{
    return value.isObject();
}

} // namespace vb
