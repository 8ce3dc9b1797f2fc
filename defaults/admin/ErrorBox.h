#pragma once
#include <QString>

#include <exception>

namespace defaults {

// The caption of the administration's message boxes.
inline const QString& adminTitle()
{
    static const QString title = QStringLiteral("Defaults");
    return title;
}

// "Error n", a line break and the description, in a "Defaults" box: how the administration's
// window and dialogs report their failures.
void showErrorBox(std::exception_ptr error);

} // namespace defaults
