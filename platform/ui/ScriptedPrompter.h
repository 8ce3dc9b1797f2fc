#pragma once
#include "platform/ui/Prompter.h"
#include "platform/ui/ScriptFailure.h"

#include <deque>

namespace ui {

// Answers message and input boxes from a queue of expected prompts, in order. Prompt, buttons
// (with icon and flags), title and default text must match exactly. An unexpected prompt or a
// mismatch is recorded and thrown as ScriptFailure; leftovers are reported by verify().
class ScriptedPrompter : public Prompter, public ScriptRecorder {
public:
    ScriptedPrompter();

    // The next prompt must be this message box; it is answered with answer (vbOK ... vbNo).
    void expectMsgBox(const QString& prompt, int buttons, const QString& title, int answer);
    // The next prompt must be this input box; it is answered with the text, or cancelled.
    void expectInputBox(const QString& prompt, const QString& title, const QString& defaultText,
                        const std::optional<QString>& answer);

    // Records every expectation that was never asked for; true when there was none.
    bool verify();
    int remaining() const { return static_cast<int>(m_expected.size()); }

    int msgBox(const MsgBoxRequest& request) override;
    std::optional<QString> inputBox(const InputBoxRequest& request) override;

private:
    struct Expected {
        bool isInputBox;
        MsgBoxRequest msgBox;
        InputBoxRequest inputBox;
        int answer;
        std::optional<QString> text;
    };
    Expected next(const QString& asked);
    static QString describe(const Expected& e);

    std::deque<Expected> m_expected;
};

} // namespace ui
