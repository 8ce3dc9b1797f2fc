/*
 * Checks calls by name on com::Object, using a Probe class whose member table holds one small
 * member for each rule. A call goes through invoke, which finds the entry by name and kind, fits
 * the arguments to the declared parameters, runs the body and copies by-reference arguments back
 * to the caller. Misfits and C++ exceptions from a body come out as vb::Error. Interface queries
 * and objects held in Variants are checked on the same Probe.
 */
#include "platform/com/Object.h"

#include "ComTestSupport.h"

#include "platform/vb/Conversions.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using com::Args;
using com::CallKind;
using comtest::raisedBy;
using vb::Variant;

// It does not derive from com::Object, so a query has to get from one base of Probe to the other
// through the actual type of the object.
class IProbe {
public:
    virtual ~IProbe() = default;
    virtual int probe() const = 0;
};

// Probe does not implement it, which makes it the interface that a query must fail to find.
class IUnrelated {
public:
    virtual ~IUnrelated() = default;
};

// A class described by its member table, called by name as a late-bound client would.
class Probe : public com::Object, public IProbe {
public:
    int probe() const override { return 42; }
    QString typeName() const override { return QStringLiteral("Probe"); }

    const com::MemberTable& members() const override
    {
        // The table is built once and shared by all instances, which is why the bodies receive the
        // object as a parameter instead of capturing it.
        static const com::MemberTable table =
            com::Members<Probe>()
                .method("Echo", {{"Value"}}, [](Probe&, Args a) { return a[0]; })
                // By value: what the body writes stays inside.
                .method("Scribble", {{"Value"}},
                        [](Probe&, Args a) {
                            a[0] = Variant("scribbled");
                            return a[0];
                        })
                .method("Twice", {{"Number", true}}, [](Probe&, Args a) { a[0] = Variant(vb::CLng(a[0]) * 2); })
                .method("Options", {{"First", false, true, int32_t(5)}, {"Second", true, true}},
                        [](Probe&, Args a) {
                            // This must be read before a[1] is overwritten, or Second would always
                            // count as given.
                            const bool secondMissing = a[1].isMissing();
                            a[1] = Variant("written");
                            return QStringLiteral("%1/%2").arg(vb::CStr(a[0]), secondMissing ? "missing" : "given");
                        })
                .get("Value", [](Probe& p, Args) { return p.m_value; })
                .let("Value", [](Probe& p, Args a) { p.m_value = a[0]; })
                .get("ReadOnly", [](Probe&, Args) { return int32_t(1); })
                .get("Item", {{"Index"}}, [](Probe& p, Args a) { return p.m_items.at(vb::CLng(a[0])); })
                .method("Fails", [](Probe& p, Args) { return p.m_items.at(99); })
                // Writes both by-reference arguments and the by-value one, then fails: with a VB
                // error when asked, else with a C++ exception.
                .method("WriteThenFail", {{"Count", true}, {"Note", true}, {"AsVbError"}},
                        [](Probe& p, Args a) -> Variant {
                            a[0] = Variant(vb::CLng(a[0]) + 1);
                            a[1] = Variant("written");
                            // The flag is read before the next line replaces it with a text.
                            const bool asVbError = vb::CBool(a[2]);
                            a[2] = Variant("lost");
                            if (asVbError)
                                throw vb::Error(5, QStringLiteral("failed after writing"));
                            // There are two items, so at(99) throws std::out_of_range, which the
                            // caller sees as error 9.
                            return p.m_items.at(99);
                        });
        return table;
    }

private:
    Variant m_value;
    std::vector<Variant> m_items{Variant("zero"), Variant("one")};
};

class ObjectTest : public ::testing::Test {
protected:
    // The arguments are a copy, so what a member writes back is lost here. Tests of by-reference
    // arguments call invoke on the probe with a vector of their own.
    Variant call(const QString& name, CallKind kind, std::vector<Variant> args = {})
    {
        return probe->invoke(name, kind, args);
    }

    std::shared_ptr<Probe> probe = std::make_shared<Probe>();
};

TEST_F(ObjectTest, MembersAreFoundByNameWithoutCase)
{
    EXPECT_EQ(call("ECHO", CallKind::Method, {Variant("a")}), Variant("a"));
    call("value", CallKind::PropertyLet, {Variant(int16_t(7))});
    EXPECT_EQ(call("VALUE", CallKind::PropertyGet), Variant(int16_t(7)));
    // VB reads obj.Name as a method or a property alike.
    EXPECT_EQ(call("Echo", CallKind::PropertyGet, {Variant(1)}), Variant(1));
    EXPECT_EQ(call("ReadOnly", CallKind::Method), Variant(1));
    EXPECT_EQ(call("Item", CallKind::PropertyGet, {Variant(int16_t(1))}), Variant("one"));
}

TEST_F(ObjectTest, ByReferenceArgumentsComeBackChangedAndByValueOnesDoNot)
{
    // Twice declares its parameter by reference, so 21 is replaced by 42 in the caller's vector.
    std::vector<Variant> args{Variant(21)};
    probe->invoke("Twice", CallKind::Method, args);
    EXPECT_EQ(args[0], Variant(42));

    std::vector<Variant> byValue{Variant("kept")};
    EXPECT_EQ(probe->invoke("Scribble", CallKind::Method, byValue), Variant("scribbled"));
    EXPECT_EQ(byValue[0], Variant("kept"));
}

TEST_F(ObjectTest, ByReferenceWritesSurviveAFailureOfTheMember)
{
    // Both ways of failing are run, because the arguments must be copied back whether the body
    // throws a vb::Error or a C++ exception.
    for (const bool asVbError : {true, false}) {
        std::vector<Variant> args{Variant(41), Variant("before"), Variant(asVbError)};
        const vb::Error error = raisedBy([&] { probe->invoke("WriteThenFail", CallKind::Method, args); });
        EXPECT_EQ(error.number(), asVbError ? 5 : 9) << asVbError;
        EXPECT_EQ(args[0], Variant(42)) << asVbError;
        EXPECT_EQ(args[1], Variant("written")) << asVbError;
        // The body put "lost" here, but the parameter is by value, so the caller keeps the flag.
        EXPECT_EQ(args[2], Variant(asVbError)) << asVbError;

        // Through CallByName on a Variant holding the object, as a late-bound client calls.
        std::vector<Variant> again{Variant(1), Variant("before"), Variant(asVbError)};
        // The error itself was checked above; this call is about the written arguments, where the
        // count goes from 1 to 2.
        raisedBy([&] {
            com::CallByName(Variant(std::static_pointer_cast<com::Object>(probe)), "WriteThenFail", CallKind::Method,
                            again);
        });
        EXPECT_EQ(again[0], Variant(2)) << asVbError;
        EXPECT_EQ(again[1], Variant("written")) << asVbError;
    }
}

TEST_F(ObjectTest, OptionalArgumentsTakeTheirDefaultOrStayMissing)
{
    // The expected arguments after the call have the same length as before: defaults filled in for
    // omitted parameters are not added to the caller's vector.
    struct Case {
        std::vector<Variant> args;
        QString result;
        std::vector<Variant> argsAfter;
    };
    const Case cases[] = {
        {{}, "5/missing", {}},
        {{Variant::missing()}, "5/missing", {Variant::missing()}},
        {{Variant("x")}, "x/missing", {Variant("x")}},
        // A Missing by-reference argument is not written back: the caller had nothing there.
        {{Variant("x"), Variant::missing()}, "x/missing", {Variant("x"), Variant::missing()}},
        {{Variant::missing(), Variant(3)}, "5/given", {Variant::missing(), Variant("written")}},
    };
    for (const Case& c : cases) {
        // The call may write to its arguments, so it works on a copy and leaves the case as
        // declared.
        std::vector<Variant> args = c.args;
        EXPECT_EQ(probe->invoke("Options", CallKind::Method, args), Variant(c.result)) << c.result.toStdString();
        EXPECT_EQ(args, c.argsAfter) << c.result.toStdString();
    }
}

TEST_F(ObjectTest, CallsThatDoNotFitRaiseVbErrors)
{
    // 438 stands for a member that does not exist or lacks the requested kind, 450 for a wrong
    // number of arguments and 449 for a required argument left out or passed as Missing.
    struct Case {
        const char* name;
        CallKind kind;
        std::vector<Variant> args;
        int32_t number;
    };
    const Case cases[] = {
        {"Nonesuch", CallKind::Method, {}, 438},
        {"ReadOnly", CallKind::PropertyLet, {Variant(1)}, 438}, // no let
        {"Value", CallKind::PropertySet, {Variant::nothing()}, 438}, // let only, no set
        {"Echo", CallKind::Method, {Variant(1), Variant(2)}, 450},
        {"Value", CallKind::PropertyLet, {}, 450}, // an assignment without a value
        {"Echo", CallKind::Method, {}, 449},
        {"Echo", CallKind::Method, {Variant::missing()}, 449},
        {"Fails", CallKind::Method, {}, 9}, // a C++ failure inside the member
    };
    for (const Case& c : cases) {
        const vb::Error error = raisedBy([&] { call(c.name, c.kind, c.args); });
        EXPECT_EQ(error.number(), c.number) << c.name;
    }
}

TEST_F(ObjectTest, QueryInterfaceAnswersTheSameCountedObjectOrNothing)
{
    std::shared_ptr<IProbe> asProbe = probe->queryInterface<IProbe>();
    ASSERT_TRUE(asProbe);
    EXPECT_EQ(asProbe->probe(), 42);
    EXPECT_EQ(probe->queryInterface<Probe>().get(), probe.get());
    // The two owners are probe and asProbe; the pointer returned by the query in the line above is
    // already gone.
    EXPECT_EQ(probe.use_count(), 2); // the interface holds a reference of its own
    EXPECT_FALSE(probe->queryInterface<IUnrelated>());

    std::weak_ptr<Probe> watch = probe;
    // The object must survive on the interface reference alone and go when that is released too.
    probe.reset();
    EXPECT_FALSE(watch.expired());
    asProbe.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(ObjectTest, ObjectsTravelInVariants)
{
    // The Variant shares the object instead of copying it, so objectOf returns the same address.
    const Variant held(probe);
    EXPECT_EQ(vb::TypeName(held), QStringLiteral("Probe"));
    EXPECT_EQ(com::objectOf(held).get(), probe.get());
    std::vector<Variant> args{Variant("via variant")};
    EXPECT_EQ(com::CallByName(held, "Echo", CallKind::Method, args), Variant("via variant"));

    // An object variable holding Nothing gives 91, while a value that is no object at all gives
    // 424.
    EXPECT_EQ(raisedBy([] { com::objectOf(Variant::nothing()); }).number(), 91);
    EXPECT_EQ(raisedBy([] { com::objectOf(Variant(5)); }).number(), 424);
}

} // namespace
