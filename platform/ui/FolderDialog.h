#pragma once
#include <QString>

#include <cstdint>

namespace ui {

// The system's folder browser, shown modally on a DialogHost form named "SHBrowseForFolder"
// (scripts answer it under that name) and owned by the window with `ownerHandle` when there is
// one. `flags` are the browser's: with 0x4000 (include files) a file may be chosen as well,
// otherwise only folders are offered. Returns the chosen path as the file system gives it,
// without a length limit, or "" when the user cancels.
QString showFolderDialog(int32_t ownerHandle, const QString& title, int32_t flags);

} // namespace ui
