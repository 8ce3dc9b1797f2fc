/*
 * Turns a VB style number into a Qt box and the pressed Qt button back into a VB answer. Separate
 * bit fields of the style choose the buttons, the icon, the default button and the modality. Both
 * questions check that a person can answer before they build a window, because exec blocks until
 * it is closed.
 */
#include "platform/ui/DialogPrompter.h"

#include "platform/ui/Application.h"
#include "platform/ui/CannotAsk.h"
#include "platform/ui/VbConstants.h"

#include <QInputDialog>
#include <QMessageBox>

#include <utility>
#include <vector>

namespace ui {

namespace {

using Button = std::pair<QMessageBox::StandardButton, int>;

// The low four bits choose the set, and an unknown value gets a lone OK. The list must never be
// empty and its order matters: msgBox counts the default from the front and falls back on the last
// answer.
std::vector<Button> buttonsOf(int style)
{
    switch (style & 0xF) {
    case vbOKCancel: return {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
    case vbAbortRetryIgnore:
        return {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}};
    case vbYesNoCancel: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
    case vbYesNo: return {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
    case vbRetryCancel: return {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
    default: return {{QMessageBox::Ok, vbOK}};
    }
}

// These three bits hold one value, not separate flags, so a combination that matches no case shows
// no icon.
QMessageBox::Icon iconOf(int style)
{
    switch (style & 0x70) {
    case vbCritical: return QMessageBox::Critical;
    case vbQuestion: return QMessageBox::Question;
    case vbExclamation: return QMessageBox::Warning;
    case vbInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

void applyModality(QWidget& box, int style)
{
    box.setWindowModality(Qt::ApplicationModal);
    if (style & vbSystemModal)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
}

} // namespace

int DialogPrompter::msgBox(const MsgBoxRequest& request)
{
    if (!personCanAnswer())
        raiseCannotAsk(request.prompt);
    QMessageBox box(iconOf(request.buttons), request.title, request.prompt);
    const std::vector<Button> buttons = buttonsOf(request.buttons);
    for (const auto& [button, answer] : buttons)
        box.addButton(button);
    // Bits 8 and 9 count the default button from zero: 256 gives 1, the second button. An index
    // past the end, such as 2 with only Yes and No, selects the first.
    const std::size_t defaultIndex = static_cast<std::size_t>((request.buttons >> 8) & 0x3);
    box.setDefaultButton(buttons[defaultIndex < buttons.size() ? defaultIndex : 0].first);
    applyModality(box, request.buttons);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [button, answer] : buttons) {
        if (button == pressed)
            return answer;
    }
    // Closed without a button (Esc where there is no Cancel): the box's last, safest answer.
    return buttons.back().second;
}

std::optional<QString> DialogPrompter::inputBox(const InputBoxRequest& request)
{
    if (!personCanAnswer())
        raiseCannotAsk(request.prompt);
    QInputDialog dialog;
    dialog.setWindowTitle(request.title);
    dialog.setLabelText(request.prompt);
    dialog.setTextValue(request.defaultText);
    applyModality(dialog, 0);
    // A cancelled box gives nullopt, which stays distinct from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace ui
