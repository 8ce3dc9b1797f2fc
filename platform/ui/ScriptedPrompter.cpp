/*
 * Replays a scripted dialogue. The expect methods append to one queue, and msgBox() and inputBox()
 * take its front entry through next(), compare it with the request and return the stored answer.
 * Both kinds of box share that queue, so their order relative to each other is checked too. A
 * mismatch ends in fail(), while verify() only records what is left over.
 */
#include "platform/ui/ScriptedPrompter.h"

namespace ui {

namespace {

QString describeMsgBox(const MsgBoxRequest& r)
{
    return QStringLiteral("MsgBox(\"%1\", %2, \"%3\")").arg(r.prompt).arg(r.buttons).arg(r.title);
}

QString describeInputBox(const InputBoxRequest& r)
{
    return QStringLiteral("InputBox(\"%1\", \"%2\", \"%3\")").arg(r.prompt, r.title, r.defaultText);
}

} // namespace

ScriptedPrompter::ScriptedPrompter() : ScriptRecorder(QStringLiteral("scripted prompter"))
{
}

void ScriptedPrompter::expectMsgBox(const QString& prompt, int buttons, const QString& title, int answer)
{
    // The flag says which half of the entry counts; the other half stays empty and is not
    // compared.
    m_expected.push_back({false, {prompt, buttons, title}, {}, answer, std::nullopt});
}

void ScriptedPrompter::expectInputBox(const QString& prompt, const QString& title, const QString& defaultText,
                                      const std::optional<QString>& answer)
{
    m_expected.push_back({true, {}, {prompt, title, defaultText}, 0, answer});
}

bool ScriptedPrompter::verify()
{
    // Taken before the loop empties the queue. A second call therefore returns true.
    const bool clean = m_expected.empty();
    while (!m_expected.empty()) {
        record(QStringLiteral("expected %1 was never shown").arg(describe(m_expected.front())));
        m_expected.pop_front();
    }
    return clean;
}

QString ScriptedPrompter::describe(const Expected& e)
{
    return e.isInputBox ? describeInputBox(e.inputBox) : describeMsgBox(e.msgBox);
}

ScriptedPrompter::Expected ScriptedPrompter::next(const QString& asked)
{
    // Counted before the queue is checked, so an unexpected prompt counts as well.
    countInteraction();
    if (m_expected.empty())
        fail(QStringLiteral("unexpected %1").arg(asked));
    // The entry leaves the queue before the caller compares it, so a mismatched expectation is
    // used up and verify() does not report it again.
    Expected e = std::move(m_expected.front());
    m_expected.pop_front();
    return e;
}

int ScriptedPrompter::msgBox(const MsgBoxRequest& request)
{
    const QString asked = describeMsgBox(request);
    const Expected e = next(asked);
    if (e.isInputBox || e.msgBox.prompt != request.prompt || e.msgBox.buttons != request.buttons
        || e.msgBox.title != request.title)
        fail(QStringLiteral("expected %1 but the program showed %2").arg(describe(e), asked));
    return e.answer;
}

std::optional<QString> ScriptedPrompter::inputBox(const InputBoxRequest& request)
{
    const QString asked = describeInputBox(request);
    const Expected e = next(asked);
    if (!e.isInputBox || e.inputBox.prompt != request.prompt || e.inputBox.title != request.title
        || e.inputBox.defaultText != request.defaultText)
        fail(QStringLiteral("expected %1 but the program showed %2").arg(describe(e), asked));
    return e.text;
}

} // namespace ui
