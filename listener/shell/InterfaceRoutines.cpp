/*
 * Runs the data link dialog over a connection string, or makes a new one when given none. The
 * dialog calls run as steps, so a failure goes to the module's error routine.
 */
#include "listener/shell/InterfaceRoutines.h"

#include "platform/ui/data/DataLinks.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"

#include <optional>

namespace InterfaceRoutines {

QString BuildConnection(const QString& connectionString, QWidget* owner)
{
    vb::StepRunner proc(QStringLiteral("InterfaceRoutines.BuildConnection"),
                        [](const QString& label) { return ErrorHandler(label); });
    QString built;
    if (connectionString.isEmpty()) {
        std::optional<QString> made;
        proc.step([&] { made = ui::DataLinks::promptNew(owner); });
        // A cancelled dialog leaves no connection whose text could be read.
        proc.step([&] {
            if (!made)
                throw vb::Error(91);
            if (!made->isEmpty())
                built = *made;
        });
    } else {
        // The dialog works on a copy, so text changed before a cancel or a failure is not
        // returned.
        QString edited = connectionString;
        bool confirmed = false;
        proc.step([&] { confirmed = ui::DataLinks::promptEdit(owner, edited); });
        built = confirmed ? edited : connectionString;
    }
    return built;
}

} // namespace InterfaceRoutines
