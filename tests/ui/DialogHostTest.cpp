/*
 * Runs an ordinary QDialog through DialogHost and checks what exec answers for each way of ending
 * it. A script is queued with the modal runner under the host's name, and exec then shows the
 * dialog and lets the script act on its form, so the script has to be queued first.
 */
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/DialogHost.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include <functional>

namespace {

using namespace ui;
using quorvane::test::UiTest;

class DialogHostTest : public UiTest { };

// Any dialog is shown as a modal form named as its host says, and a script answers it.
TEST_F(DialogHostTest, ScriptAnswersAPlainDialogThroughTheModalRunner)
{
    struct Case {
        const char* what;
        std::function<void(Form&)> script;
        bool accepted;
    };
    // The button is captured by value because the returned script runs after this call has ended.
    const auto press = [](QDialogButtonBox::StandardButton which) {
        return [which](Form& form) { form.findChild<QDialogButtonBox*>()->button(which)->click(); };
    };
    const Case cases[] = {
        {"OK", press(QDialogButtonBox::Ok), true},
        {"Cancel", press(QDialogButtonBox::Cancel), false},
        {"the form closed by code", [](Form& form) { form.Unload(); }, false},
    };
    for (const Case& c : cases) {
        auto* dialog = new QDialog;
        dialog->setWindowTitle(QStringLiteral("Data Link Properties"));
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        // The button box only emits signals; without these two connections a click would not close
        // the dialog.
        QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
        DialogHost host(QStringLiteral("PromptEdit"), dialog, 0);
        modals().expect(QStringLiteral("PromptEdit"), [&](Form& form) {
            EXPECT_EQ(form.Caption(), QStringLiteral("Data Link Properties")) << c.what;
            EXPECT_TRUE(dialog->isVisible()) << c.what;
            c.script(form);
        });
        // Unloading the form ends exec as well and counts as a refusal, like Cancel.
        EXPECT_EQ(host.exec(), c.accepted) << c.what;
        EXPECT_FALSE(host.isLoaded()) << c.what;
    }
}

} // namespace
