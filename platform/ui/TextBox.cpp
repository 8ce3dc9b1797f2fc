/*
 * Wraps a line edit or a plain-text edit, exactly one of which exists after construction, behind a
 * single text. m_text holds that text in the program's form and is what new text is compared with
 * to decide whether Change is due. Assignments go from setText() through showText() to the editor,
 * and typing comes back through userEdited(). m_settingText is set while code writes to the
 * editor, so that the editor's own signal is not taken for typing.
 */
#include "platform/ui/TextBox.h"

#include "platform/ui/ErrorRouting.h"
#include "platform/ui/FocusEvents.h"
#include "platform/vb/Error.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// The editor's line breaks are "\n" (a plain-text editor turns every break into one); the
// program's are VB's "\r\n".
QString toEditor(QString text)
{
    // Pairs must go first: replacing single "\r" characters first would turn one "\r\n" into two
    // line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString fromEditor(QString text)
{
    // Each break grows by one character, so "a\nb" has 3 characters in the editor and 4 in m_text.
    // The length limit counts the longer form.
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

} // namespace

TextBox::TextBox(const QString& name, QWidget* parent, Lines lines) : QWidget(parent)
{
    setObjectName(name);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* edit = nullptr;
    if (lines == Lines::Multi) {
        m_plain = new QPlainTextEdit(this);
        connect(m_plain, &QPlainTextEdit::textChanged, this, &TextBox::userEdited);
        edit = m_plain;
    } else {
        m_line = new QLineEdit(this);
        connect(m_line, &QLineEdit::textChanged, this, &TextBox::userEdited);
        edit = m_line;
    }
    layout->addWidget(edit);
    setFocusProxy(edit);
    setFocusPolicy(edit->focusPolicy());
    // Focus events go to the inner editor and not to this widget, so they have to be watched
    // there.
    edit->installEventFilter(this);
}

QWidget& TextBox::editor()
{
    return m_plain ? static_cast<QWidget&>(*m_plain) : static_cast<QWidget&>(*m_line);
}

QString TextBox::procedure(const char* event) const
{
    return objectName() + QLatin1Char('_') + QLatin1String(event);
}

QString TextBox::limited(const QString& text) const
{
    return m_maxLength > 0 && text.size() > m_maxLength ? text.left(m_maxLength) : text;
}

QString TextBox::editorText() const
{
    return m_plain ? fromEditor(m_plain->toPlainText()) : m_line->text();
}

void TextBox::showText(const QString& text)
{
    m_settingText = true;
    if (m_plain)
        m_plain->setPlainText(toEditor(text));
    else
        m_line->setText(text);
    m_settingText = false;
}

void TextBox::setText(const QString& text)
{
    // The comparison uses the text after cutting: with a limit of 3 and "abc" held, assigning
    // "abcde" changes nothing and raises no Change.
    const QString next = limited(text);
    if (next == m_text)
        return;
    // Stored before Change is raised, so a handler reads the new text, and one that assigns the
    // same text again does not start a loop.
    m_text = next;
    showText(m_text);
    emit Change();
}

void TextBox::userEdited()
{
    if (m_settingText)
        return;
    const QString typed = editorText();
    if (m_plain && m_maxLength > 0 && typed.size() > m_maxLength) {
        // A plain-text editor has no limit of its own: the edit that went past it is refused
        // and the cursor stays where the edit began.
        const auto grown = m_plain->toPlainText().size() - toEditor(m_text).size();
        // Worked out before showText() resets the cursor, and in editor characters, where a break
        // counts as one. With "abcd" held and a limit of 5, pasting "xyz" at position 2 gives 7
        // characters and a cursor at 5; grown is 3, so the cursor returns to 2.
        const auto cursorAt = std::max<qsizetype>(0, m_plain->textCursor().position() - grown);
        showText(m_text);
        QTextCursor cursor = m_plain->textCursor();
        cursor.setPosition(static_cast<int>(std::min(cursorAt, m_plain->toPlainText().size())));
        m_plain->setTextCursor(cursor);
        return;
    }
    // A plain-text edit also signals textChanged for formatting, which leaves the text as it was.
    if (typed == m_text)
        return;
    m_text = typed;
    guarded(procedure("Change"), [this] { emit Change(); });
}

void TextBox::setPasswordChar(const QString& passwordChar)
{
    m_passwordChar = passwordChar.left(1);
    // A multi-line box still remembers the character, so PasswordChar() returns it although
    // nothing is masked.
    if (!m_line)
        return;
    if (m_passwordChar.isEmpty()) {
        m_line->setEchoMode(QLineEdit::Normal);
        m_line->setStyleSheet(QString());
    } else {
        m_line->setEchoMode(QLineEdit::Password);
        // The style's own mask character would be shown otherwise.
        m_line->setStyleSheet(QStringLiteral("lineedit-password-character: %1").arg(m_passwordChar.at(0).unicode()));
    }
}

void TextBox::setLocked(bool locked)
{
    m_locked = locked;
    if (m_plain)
        m_plain->setReadOnly(locked);
    else
        m_line->setReadOnly(locked);
}

void TextBox::setMaxLength(int length)
{
    if (length < 0)
        throw vb::Error(380); // invalid property value
    m_maxLength = length;
    if (m_line) {
        // Lowering the limit makes the line edit cut its text and signal it. With the flag set,
        // m_text still holds the uncut text, so the setText() call below sees a difference and
        // raises Change once.
        m_settingText = true;
        m_line->setMaxLength(length > 0 ? length : 32767);
        m_settingText = false;
    }
    // A shorter limit cuts the text that is already there, as an assignment would.
    setText(m_text);
}

bool TextBox::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the editor handles the event, and the base call lets the event go on
    // to the editor. The tracker decides which focus moves count.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto& focus = static_cast<const QFocusEvent&>(*event);
        if (event->type() == QEvent::FocusIn && m_focus.gotFocus(focus))
            guarded(procedure("GotFocus"), [this] { emit GotFocus(); });
        else if (event->type() == QEvent::FocusOut && m_focus.lostFocus(focus))
            guarded(procedure("LostFocus"), [this] { emit LostFocus(); });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
