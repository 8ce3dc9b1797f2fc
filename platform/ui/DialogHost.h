#pragma once
#include "platform/ui/Form.h"

#include <QDialog>

namespace ui {

// Shows one of the standard dialogs as a modal form through the current modal runner, so that
// a script can answer it like any other modal form. The dialog sits inside the form, which is
// named after the system call that showed the dialog ("GetOpenFileName", "ChooseColor" ...) and
// owned by the client's window when it has one. The form takes ownership of the dialog.
class DialogHost : public Form {
    Q_OBJECT
public:
    DialogHost(const QString& name, QDialog* dialog, int32_t ownerHandle);

    // Shows the dialog and returns once it is closed: true when it was accepted.
    bool exec();

private:
    QDialog* m_dialog;
    bool m_accepted = false;
};

} // namespace ui
