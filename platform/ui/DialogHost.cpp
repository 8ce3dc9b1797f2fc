/*
 * Embeds a dialog in a form that exec runs modally; the dialog's finished signal stores the result
 * before it unloads the form.
 */
#include "platform/ui/DialogHost.h"

#include "platform/ui/ModalRunner.h"
#include "platform/ui/WindowFunctions.h"

#include <QVBoxLayout>

namespace ui {

DialogHost::DialogHost(const QString& name, QDialog* dialog, int32_t ownerHandle)
    : Form(name, windowFromHandle(static_cast<WId>(static_cast<uint32_t>(ownerHandle)))),
      m_dialog(dialog)
{
    setWindowTitle(dialog->windowTitle());
    // Qt::Widget drops the dialog's window flags, so it becomes a child instead of a separate
    // window.
    dialog->setParent(this, Qt::Widget);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dialog);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        m_accepted = result == QDialog::Accepted;
        guard(QStringLiteral("finished"), [this] { Unload(); });
    });
}

bool DialogHost::exec()
{
    // Cleared on each run, so an earlier acceptance cannot be returned again.
    m_accepted = false;
    m_dialog->show();
    resize(m_dialog->sizeHint());
    ui::showModal(*this);
    return m_accepted;
}

} // namespace ui
