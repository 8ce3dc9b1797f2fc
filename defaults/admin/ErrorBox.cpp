/*
 * Turns a caught exception of whatever type into a number and a description and shows both in one
 * message box.
 */
#include "defaults/admin/ErrorBox.h"

#include "platform/ui/Prompter.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Error.h"

namespace defaults {

void showErrorBox(std::exception_ptr error)
{
    int32_t number = 0;
    QString description;
    try {
        // The type can be learned only by rethrowing, so the pointer must hold an exception.
        std::rethrow_exception(error);
    } catch (const vb::Error& e) {
        number = e.number();
        description = e.description();
    } catch (const std::exception& e) {
        const vb::Error converted = vb::toError(e);
        number = converted.number();
        description = converted.description();
    } catch (...) {
        // An object that is not a std::exception offers no text, so it is shown as error 5 with
        // the standard description.
        number = 5;
        description = vb::standardDescription(5);
    }
    // The description is filled in last, so a percent mark inside it is not taken for a place to
    // fill.
    ui::MsgBox(QStringLiteral("Error %1\r\n%2").arg(number).arg(description), ui::vbOKOnly, adminTitle());
}

} // namespace defaults
