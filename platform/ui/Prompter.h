#pragma once
#include <QString>

#include <memory>
#include <optional>

namespace ui {

// A message box as the program asked for it: the title is already resolved.
struct MsgBoxRequest {
    QString prompt;
    int buttons = 0; // buttons + icon + default button + modality, VB's constants
    QString title;
};

struct InputBoxRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

// Every message box and input box of the system goes through the current prompter, so tests
// can answer them without a person.
class Prompter {
public:
    virtual ~Prompter() = default;
    // VB's answer constant (vbOK ... vbNo).
    virtual int msgBox(const MsgBoxRequest& request) = 0;
    // The typed text, or nothing when the user cancelled.
    virtual std::optional<QString> inputBox(const InputBoxRequest& request) = 0;
};

// VB's MsgBox: without a title the program's name is the title.
int MsgBox(const QString& prompt, int buttons = 0, const std::optional<QString>& title = std::nullopt);

// VB's InputBox: "" when the user cancels.
QString InputBox(const QString& prompt, const std::optional<QString>& title = std::nullopt,
                 const QString& defaultText = {});

// The prompter of this thread; dialogs on screen unless one has been installed.
Prompter& currentPrompter();

// Makes a prompter current for its lifetime and puts the previous one back afterwards.
class ScopedPrompter {
public:
    explicit ScopedPrompter(Prompter& prompter);
    ~ScopedPrompter();
    ScopedPrompter(const ScopedPrompter&) = delete;
    ScopedPrompter& operator=(const ScopedPrompter&) = delete;

private:
    Prompter* m_previous;
};

} // namespace ui
