/*
 * Sends message and input boxes to the thread's installed prompter, or to on-screen dialogs when
 * there is none. Scopes restore the prompter they replaced, so they must end in reverse order.
 */
#include "platform/ui/Prompter.h"

#include "platform/ui/Application.h"
#include "platform/ui/DialogPrompter.h"

namespace ui {

namespace {

Prompter*& installedPrompter()
{
    thread_local Prompter* prompter = nullptr;
    return prompter;
}

QString resolveTitle(const std::optional<QString>& title)
{
    return title ? *title : Application::programName();
}

} // namespace

Prompter& currentPrompter()
{
    if (Prompter* p = installedPrompter())
        return *p;
    thread_local DialogPrompter dialogs;
    return dialogs;
}

int MsgBox(const QString& prompt, int buttons, const std::optional<QString>& title)
{
    return currentPrompter().msgBox({prompt, buttons, resolveTitle(title)});
}

QString InputBox(const QString& prompt, const std::optional<QString>& title, const QString& defaultText)
{
    // A cancelled box and an empty answer both come back as an empty string; callers cannot tell
    // them apart.
    return currentPrompter().inputBox({prompt, resolveTitle(title), defaultText}).value_or(QString());
}

ScopedPrompter::ScopedPrompter(Prompter& prompter) : m_previous(installedPrompter())
{
    installedPrompter() = &prompter;
}

ScopedPrompter::~ScopedPrompter()
{
    installedPrompter() = m_previous;
}

} // namespace ui
