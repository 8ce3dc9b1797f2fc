// The library as its clients reach it: global objects per thread, late-bound calls by name
// through the member tables, and the built component driven from outside through comcall.
#include "common/GlobalObjects.h"
#include "platform/com/GlobalObjects.h"
#include "platform/ui/Form.h"
#include "platform/vb/Error.h"
#include "tests/fixtures/qt/RunProgram.h"
#include "tests/fixtures/ui/UiTest.h"

#include <QFileDialog>

#include <thread>

#include "BuiltPaths.h"

namespace {

using namespace Qt::StringLiterals;
using namespace TNCommon362;
using quorvane::test::ProgramRun;
using vb::Variant;

// globalObject keeps one instance per class for each thread, and resetGlobalObjects drops those of
// the calling thread.
TEST(GlobalObjects, OneInstancePerClientThread)
{
    // Starts from an empty state, so an instance left by an earlier test in this thread is not
    // taken for the first one.
    com::resetGlobalObjects();
    const auto first = globalObject<StringFunctions>();
    EXPECT_EQ(globalObject<StringFunctions>(), first);
    EXPECT_EQ(first->RemoveAnsiNulls(u"ab"_s + QChar(u'\0') + u"c"_s), u"ab"_s);

    // Declared outside the thread so that the other instance stays alive after the thread's reset.
    // If it were destroyed, a later object could reuse its address and the pointer comparison
    // would prove nothing.
    std::shared_ptr<StringFunctions> other;
    std::thread([&] {
        other = globalObject<StringFunctions>();
        com::resetGlobalObjects();
    }).join();
    EXPECT_NE(other, first);

    com::resetGlobalObjects();
    // first is still held here, so a different address does mean a new object.
    EXPECT_NE(globalObject<StringFunctions>(), first);
    com::resetGlobalObjects();
}

TEST(LateBound, ByReferenceArgumentsComeBackAsTheMembersLeaveThem)
{
    const auto strings = std::make_shared<StringFunctions>();
    Variant args[] = {u"aabb"_s, u"ab"_s + QChar(u'\0') + u"x"_s, u"b"_s};
    // Names are matched without regard to case. The search text is cut at its null character to
    // "ab", and replacing goes on until nothing is found: "aabb" becomes "abb" and then "bb".
    EXPECT_EQ(strings->invoke(u"findandreplace"_s, com::CallKind::Method, args), Variant(u"bb"_s));
    EXPECT_EQ(args[1], Variant(u"ab"_s));
    EXPECT_EQ(args[0], Variant(u"aabb"_s));

    const auto math = std::make_shared<MathFunctions>();
    // A Saturday and a Sunday. The begin date is moved on to Monday the 8th, and the change must
    // come back through the argument array.
    Variant days[] = {vb::Date::fromParts(2002, 7, 6), vb::Date::fromParts(2002, 7, 7)};
    EXPECT_EQ(math->invoke(u"mathDateDiffW"_s, com::CallKind::Method, days), Variant(int16_t{0}));
    EXPECT_EQ(days[0], Variant(vb::Date::fromParts(2002, 7, 8)));
    // Without a date the result depends on today, so only its kind is checked.
    EXPECT_EQ(math->invoke(u"mathFinancialYear"_s, com::CallKind::Method, {}).kind(), Variant::Kind::String);
}

TEST(LateBound, FontObjectPropertiesConvertLikeTheirTypes)
{
    const auto font = std::make_shared<FontObject>();
    Variant name[] = {u"Arial"_s};
    font->invoke(u"FontFaceName"_s, com::CallKind::PropertyLet, name);
    EXPECT_EQ(font->invoke(u"FontFaceName"_s, com::CallKind::PropertyGet), Variant(u"Arial"_s + QString(26, u' ')));
    // A Byte holds 0 to 255, so 256 is the smallest value that overflows, which is error 6.
    Variant tooBig[] = {int32_t{256}};
    try {
        font->invoke(u"FontItalic"_s, com::CallKind::PropertyLet, tooBig);
        ADD_FAILURE() << "a Byte property took 256";
    } catch (const vb::Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

// Needs the UI fixture for modals(), unlike the other late-bound tests, which open no dialog.
class LateBoundDialogs : public quorvane::test::UiTest { };

TEST_F(LateBoundDialogs, LeftOutArgumentsTakeTheirDefaults)
{
    const auto dialogs = std::make_shared<CommonDialogs>();
    modals().expect(u"GetSaveFileName"_s, [](ui::Form& form) {
        EXPECT_EQ(form.windowTitle(), u"Open File"_s);
        auto* dialog = form.findChild<QFileDialog*>();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->nameFilters(), QStringList{u"All Files (*.*)"_s});
        static_cast<QDialog*>(dialog)->reject();
    });
    // Two kinds of omission are covered: arguments marked as missing in the middle, and trailing
    // ones, the flags and the folder, that are not in the array at all.
    Variant args[] = {int32_t{0}, Variant::missing(), Variant::missing(), Variant::missing()};
    EXPECT_EQ(dialogs->invoke(u"ShowSaveDialog"_s, com::CallKind::Method, args), Variant(u""_s));
}

// The built component, registered into a store of the test's own and called by name from
// another process.
class InstalledComponent : public quorvane::test::IsolatedTest {
protected:
    // Every run is given the same store, so a registration made by one process is found by the
    // next and the user's real registrations are not touched.
    ProgramRun comcall(const QStringList& arguments)
    {
        return quorvane::test::runProgram(QStringLiteral(COMCALL_PROGRAM),
                                          QStringList{u"--registry"_s, store} + arguments);
    }
    // Initialised from dir(), which works because the base class is constructed before the members
    // of this one.
    const QString store = QString::fromStdString((dir() / "classes.sqlite3").string());
};

TEST_F(InstalledComponent, RegistersItsClassesAndAnswersCallsByName)
{
    const QString library = QStringLiteral(TNCOMMON362_LIBRARY);
    // Must come first: the later runs find the classes only by the names this run writes to the
    // store.
    const ProgramRun registration = comcall({u"--register"_s, library});
    ASSERT_EQ(registration.exitCode, 0) << registration.err.join(u'\n').toStdString();

    ProgramRun run = comcall({u"TNCommon362.StringFunctions"_s, u"call"_s, u"FindAndReplace"_s, u"aabb"_s, u"AB"_s,
                              u"b"_s, u"call"_s, u"RemoveAnsiNulls"_s, u"plain"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.join(u'\n').toStdString();
    // Each call prints its result and then its by-reference arguments. FindAndReplace prints four
    // lines, and "AB" is found in "aabb" without regard to case but is itself returned unchanged.
    // RemoveAnsiNulls prints only its result.
    EXPECT_EQ(run.out,
              (QStringList{u"String: bb"_s, u"String: aabb"_s, u"String: AB"_s, u"String: b"_s, u"String: plain"_s}));

    run = comcall({u"TNCommon362.RegistryFunctions"_s, //
                   u"call"_s, u"CreateNewKey"_s, u"l:-2147483647"_s, u"Software\\Quorvane"_s, //
                   u"call"_s, u"SetKeyValue"_s, u"l:-2147483647"_s, u"Software\\Quorvane"_s, u"Port"_s, u"s:8080"_s,
                   u"l:4"_s, //
                   u"get"_s, u"QueryValue"_s, u"l:-2147483647"_s, u"Software\\Quorvane"_s, u"Port"_s});
    // The key is HKEY_CURRENT_USER as a signed number and type 4 is REG_DWORD, so the string
    // "8080" is stored as a number and read back as a Long. Only the last four lines are compared
    // because the two calls before the read print theirs too.
    ASSERT_EQ(run.exitCode, 0) << run.err.join(u'\n').toStdString();
    // The value read, then the by-reference arguments as the member left them.
    EXPECT_EQ(
        run.out.mid(run.out.size() - 4),
        (QStringList{u"Long: 8080"_s, u"Long: -2147483647"_s, u"String: Software\\Quorvane"_s, u"String: Port"_s}));

    run = comcall({u"TNCommon362.FontObject"_s, u"let"_s, u"FontWeight"_s, u"l:700"_s, u"get"_s, u"FontWeight"_s});
    ASSERT_EQ(run.exitCode, 0) << run.err.join(u'\n').toStdString();
    // The let and the get run on one object in one process, and the let prints nothing.
    EXPECT_EQ(run.out, QStringList{u"Long: 700"_s});

    // A failure reaches the client as the plain run-time error number.
    run = comcall({u"TNCommon362.MathFunctions"_s, u"call"_s, u"mathDoubleToTime"_s, u"d:40000"_s});
    // 40000 is beyond the 16-bit hours of mathDoubleToTime, so the call overflows.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(u"Error: 6"_s)) << run.err.join(u'\n').toStdString();
}

} // namespace
