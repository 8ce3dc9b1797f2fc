/*
 * Checks how a Variant reports its kind, compares and holds its payload. A table drives VarType
 * and TypeName over the kinds; later tests separate the empty, null and missing states, pin the
 * stored form of a Boolean, and tie the life of a held object to its Variant. The small Form class
 * serves the naming, identity and lifetime checks.
 */
#include "platform/vb/Variant.h"

#include "VbPrinters.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

struct Kind {
    const char* name;
    Variant value;
    VbVarType varType;
    const char* typeName;
};

class Form : public Object {
public:
    // TypeName of a Variant holding this object gives this text, so the object row expects
    // frmMain, while its vbObject code is the same as that of Nothing.
    QString typeName() const override { return QStringLiteral("frmMain"); }
};

TEST(Variant, ReportsVbTypeOfEveryKind)
{
    const Kind kinds[] = {
        {"empty", Variant(), vbEmpty, "Empty"},
        {"null", Variant::null(), vbNull, "Null"},
        {"missing", Variant::missing(), vbError, "Error"},
        {"boolean", Variant(true), vbBoolean, "Boolean"},
        {"byte", Variant(uint8_t(200)), vbByte, "Byte"},
        {"integer", Variant(int16_t(-5)), vbInteger, "Integer"},
        {"long", Variant(70000), vbLong, "Long"},
        {"double", Variant(1.5), vbDouble, "Double"},
        {"currency", Variant(Currency::fromScaled(12345)), vbCurrency, "Currency"},
        {"date", Variant(Date(37442.0)), vbDate, "Date"},
        {"string", Variant("Grüße"), vbString, "String"},
        {"nothing", Variant::nothing(), vbObject, "Nothing"},
        {"object", Variant(std::make_shared<Form>()), vbObject, "frmMain"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(VarType(k.value), k.varType);
        EXPECT_EQ(TypeName(k.value), QString::fromUtf8(k.typeName));
    }
}

TEST(Variant, EmptyNullAndMissingAreThreeStates)
{
    const Variant empty, null = Variant::null(), missing = Variant::missing();
    EXPECT_TRUE(IsEmpty(empty) && !IsNull(empty) && !IsMissing(empty));
    EXPECT_TRUE(IsNull(null) && !IsEmpty(null) && !IsMissing(null));
    EXPECT_TRUE(IsMissing(missing) && !IsEmpty(missing) && !IsNull(missing));
    EXPECT_NE(empty, null);
    EXPECT_NE(empty, missing);
    EXPECT_NE(null, missing);
}

TEST(Variant, BooleanIsHeldAsMinusOneOrZero)
{
    // True has all bits set in VB, so the stored number is -1 and not the 1 of a C++ bool.
    EXPECT_EQ(Variant(true).boolValue(), -1);
    EXPECT_EQ(Variant(false).boolValue(), 0);
}

TEST(Variant, EqualityMeansSameKindAndValue)
{
    EXPECT_EQ(Variant(int16_t(1)), Variant(int16_t(1)));
    EXPECT_NE(Variant(int16_t(1)), Variant(1)); // Integer is not Long
    EXPECT_NE(Variant("1"), Variant(1));
    const auto form = std::make_shared<Form>();
    // Objects compare by identity: two separate Forms differ although both report the same type
    // name.
    EXPECT_EQ(Variant(form), Variant(form));
    EXPECT_NE(Variant(form), Variant(std::make_shared<Form>()));
}

TEST(Variant, ObjectReferenceKeepsTheObjectAlive)
{
    std::weak_ptr<Form> watch;
    {
        // Declared outside the inner block so that it is the sole owner once form is gone; the
        // weak watch adds no ownership.
        Variant held;
        {
            auto form = std::make_shared<Form>();
            watch = form;
            held = Variant(form);
        }
        EXPECT_FALSE(watch.expired());
        EXPECT_TRUE(IsObject(held));
        EXPECT_FALSE(held.isNothing());
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(Variant::nothing().isNothing());
}

} // namespace
} // namespace vb
