// The system's own message boxes, input boxes and modal forms where no person can see them:
// they raise a clear error instead of waiting for an answer that never comes. Each case runs
// in a process of its own (ctest), so the one that chooses how the application starts does.
#include "fdlgPick.h"

#include "tests/fixtures/ScopedEnv.h"
#include "tests/fixtures/qt/RaisedError.h"

#include "platform/ui/Application.h"
#include "platform/ui/CannotAsk.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using quorvane::test::raisedBy;

// A form whose Load does its work and unloads it again, as a progress dialog does.
class fdlgSelfClosing : public ui::Form {
public:
    fdlgSelfClosing() : ui::Form(QStringLiteral("fdlgSelfClosing")) { }
    bool worked = false;

protected:
    void Form_Load() override
    {
        worked = true;
        Unload();
    }
};

TEST(CannotAskTest, BoxesAndFormsThatNeedAnAnswerRaiseOffscreen)
{
    ui::Application::ensure();
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    EXPECT_FALSE(ui::personCanAnswer());

    struct Case {
        const char* what;
        std::function<void()> ask;
        QString prompt;
    };
    fdlgPick pick;
    pick.setCaption(QStringLiteral("Development type"));
    const Case cases[] = {
        {"message box", [] { ui::MsgBox(QStringLiteral("Cancel Create New Record?"), 4); },
         QStringLiteral("Cancel Create New Record?")},
        {"input box", [] { ui::InputBox(QStringLiteral("Describe the proposal")); },
         QStringLiteral("Describe the proposal")},
        {"modal form", [&] { pick.ShowModal(); }, QStringLiteral("Development type")},
    };
    for (const Case& c : cases) {
        const vb::Error error = raisedBy(c.ask);
        EXPECT_EQ(error.number(), ui::CannotAskWithoutDisplay) << c.what;
        EXPECT_EQ(error.description(), QStringLiteral("cannot ask without a display: ") + c.prompt) << c.what;
    }
    // The form is taken down, not left loaded behind the error.
    EXPECT_FALSE(pick.isLoaded());
    EXPECT_FALSE(pick.isVisible());

    // A form that needs no answer still runs.
    fdlgSelfClosing progress;
    progress.ShowModal();
    EXPECT_TRUE(progress.worked);
}

TEST(CannotAskTest, WithoutAWindowSystemABoxRaises)
{
    if (QCoreApplication::instance())
        GTEST_SKIP() << "needs a process of its own";
    static int argc = 1;
    static char name[] = "cannot_ask";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    EXPECT_FALSE(ui::personCanAnswer());
    EXPECT_EQ(raisedBy([] { ui::MsgBox(QStringLiteral("Save?")); }).description(),
              QStringLiteral("cannot ask without a display: Save?"));
}

TEST(WindowSystemTest, ADisplayThatDoesNotAnswerFallsBackToOffscreen)
{
    if (QCoreApplication::instance())
        GTEST_SKIP() << "needs a process of its own";
    // No X server listens on this display number.
    const quorvane::test::ScopedEnv platform("QT_QPA_PLATFORM", "");
    const quorvane::test::ScopedEnv display("DISPLAY", ":4711");
    ui::Application::ensure();
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // Programs started from here see the variable as the user left it.
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray());
    EXPECT_FALSE(ui::personCanAnswer());
}

} // namespace
