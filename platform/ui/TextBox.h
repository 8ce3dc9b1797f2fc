#pragma once
#include "platform/ui/FocusEvents.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace ui {

// VB's text box, single-line or multi-line (chosen when it is made, as VB's MultiLine is fixed
// at design time). Change runs each time Text really changes, by typing or from code, and never
// for an assignment of the text it already holds. GotFocus and LostFocus run when the focus
// moves into or out of the box from or to another control. Failures of handlers of the user's
// actions are routed; from code they reach the caller.
//
// Text is what the program wrote, line breaks included: a multi-line box shows "\r\n" as one
// line break and hands back what the user typed with "\r\n" between lines, as VB's does.
class TextBox : public QWidget {
    Q_OBJECT
public:
    enum class Lines { Single, Multi };

    explicit TextBox(const QString& name, QWidget* parent = nullptr, Lines lines = Lines::Single);

    bool MultiLine() const { return m_plain != nullptr; }

    QString Text() const { return m_text; }
    // Past MaxLength the text is cut, as VB cuts it.
    void setText(const QString& text);

    // The character shown for each typed one; "" shows the text. Only its first character
    // counts, and a multi-line box ignores it, as VB's does.
    QString PasswordChar() const { return m_passwordChar; }
    void setPasswordChar(const QString& passwordChar);

    // A locked box can be read, selected and copied but not edited by the user; code still
    // sets its text.
    bool Locked() const { return m_locked; }
    void setLocked(bool locked);

    // The most characters the user may type; 0 is no limit, a negative length raises 380.
    int MaxLength() const { return m_maxLength; }
    void setMaxLength(int length);

    // The editing widget inside the box (a line edit, or a plain-text edit when multi-line).
    QWidget& editor();

signals:
    void Change();
    void GotFocus();
    void LostFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userEdited();
    QString limited(const QString& text) const;
    QString editorText() const;
    void showText(const QString& text);
    QString procedure(const char* event) const;

    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_plain = nullptr;
    QString m_text;
    QString m_passwordChar;
    bool m_locked = false;
    int m_maxLength = 0;
    bool m_settingText = false;
    FocusTracker m_focus;
};

} // namespace ui
