#pragma once
#include "platform/vb/Currency.h"
#include "platform/vb/Date.h"
#include "platform/vb/Object.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <variant>

namespace vb {

// VB's VarType numbers for the kinds a Variant here can hold. A missing optional argument
// reports vbError, as VB's IsMissing marker does.
enum VbVarType : int {
    vbEmpty = 0,
    vbNull = 1,
    vbInteger = 2,
    vbLong = 3,
    vbDouble = 5,
    vbCurrency = 6,
    vbDate = 7,
    vbString = 8,
    vbObject = 9,
    vbError = 10,
    vbBoolean = 11,
    vbByte = 17,
};

// A VB Variant. Empty (never assigned), Null (no data, as a database Null) and Missing (an
// optional argument the caller left out) are three different states. Booleans are held as VB
// holds them, -1 for True and 0 for False. Conversions between kinds live in Conversions.h.
class Variant {
public:
    enum class Kind { Empty, Null, Missing, Boolean, Byte, Integer, Long, Double, Currency, Date, String, Object };

    Variant() = default; // Empty
    Variant(bool value) : m_value(Bool{static_cast<int16_t>(value ? -1 : 0)}) { }
    Variant(uint8_t value) : m_value(value) { }
    Variant(int16_t value) : m_value(value) { }
    Variant(int32_t value) : m_value(value) { }
    Variant(double value) : m_value(value) { }
    Variant(vb::Currency value) : m_value(value) { }
    Variant(const vb::Date& value) : m_value(value) { }
    Variant(QString value) : m_value(std::move(value)) { }
    Variant(const char* utf8) : m_value(QString::fromUtf8(utf8)) { }
    Variant(const char16_t* utf16) : m_value(QString::fromUtf16(utf16)) { }
    // An object reference; an empty pointer is Nothing.
    template <typename T, typename = std::enable_if_t<std::is_base_of_v<vb::Object, T>>>
    Variant(std::shared_ptr<T> object) : m_value(ObjectRef(std::move(object)))
    {
    }

    // Other pointers would silently turn into Booleans.
    template <typename T>
    Variant(T*) = delete;

    static Variant null() { return Variant(NullTag{}); }
    static Variant missing() { return Variant(MissingTag{}); }
    static Variant nothing() { return Variant(ObjectRef{}); }

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isEmpty() const { return kind() == Kind::Empty; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isMissing() const { return kind() == Kind::Missing; }
    bool isObject() const { return kind() == Kind::Object; }
    // An object variable that refers to nothing.
    bool isNothing() const { return isObject() && !std::get<ObjectRef>(m_value); }

    // The stored value of the matching kind; asking for another kind is a programming error
    // (std::bad_variant_access). Use the conversions for VB's coercing reads.
    int16_t boolValue() const { return std::get<Bool>(m_value).value; } // -1 or 0
    uint8_t byteValue() const { return std::get<uint8_t>(m_value); }
    int16_t integerValue() const { return std::get<int16_t>(m_value); }
    int32_t longValue() const { return std::get<int32_t>(m_value); }
    double doubleValue() const { return std::get<double>(m_value); }
    vb::Currency currencyValue() const { return std::get<vb::Currency>(m_value); }
    const vb::Date& dateValue() const { return std::get<vb::Date>(m_value); }
    const QString& stringValue() const { return std::get<QString>(m_value); }
    const ObjectRef& objectValue() const { return std::get<ObjectRef>(m_value); }

    // Same kind and same value (the same object for references). This is identity for tests and
    // containers, not VB's "=" operator, which converts between kinds.
    friend bool operator==(const Variant& a, const Variant& b) { return a.m_value == b.m_value; }

private:
    struct EmptyTag {
        friend bool operator==(EmptyTag, EmptyTag) { return true; }
    };
    struct NullTag {
        friend bool operator==(NullTag, NullTag) { return true; }
    };
    struct MissingTag {
        friend bool operator==(MissingTag, MissingTag) { return true; }
    };
    struct Bool {
        int16_t value;
        friend bool operator==(Bool, Bool) = default;
    };

    explicit Variant(NullTag tag) : m_value(tag) { }
    explicit Variant(MissingTag tag) : m_value(tag) { }

    // Alternatives in the order of Kind.
    std::variant<EmptyTag, NullTag, MissingTag, Bool, uint8_t, int16_t, int32_t, double, vb::Currency, vb::Date,
                 QString, ObjectRef>
        m_value;
};

// VB's VarType and TypeName: "Empty", "Null", "Error" (Missing), "Boolean", "Byte", "Integer",
// "Long", "Double", "Currency", "Date", "String", "Nothing" or "Object".
VbVarType VarType(const Variant& value);
QString TypeName(const Variant& value);

bool IsEmpty(const Variant& value);
bool IsNull(const Variant& value);
bool IsMissing(const Variant& value);
bool IsObject(const Variant& value);

} // namespace vb
