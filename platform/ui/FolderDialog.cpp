/*
 * Sets up a Qt file dialog for folders, or for files too, runs it through a DialogHost and hands
 * back the first path selected.
 */
#include "platform/ui/FolderDialog.h"

#include "platform/ui/DialogHost.h"

#include <QFileDialog>

namespace ui {

namespace {

constexpr int32_t BrowseIncludeFiles = 0x4000;

} // namespace

QString showFolderDialog(int32_t ownerHandle, const QString& title, int32_t flags)
{
    auto* dialog = new QFileDialog;
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(title);
    if (flags & BrowseIncludeFiles) {
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    }
    DialogHost host(QStringLiteral("SHBrowseForFolder"), dialog, ownerHandle);
    // A false result from the host counts as a cancel; an accepted dialog with nothing selected
    // also ends in an empty string.
    if (!host.exec())
        return {};
    const QStringList chosen = dialog->selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.front();
}

} // namespace ui
