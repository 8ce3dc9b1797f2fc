#pragma once
#include "common/FontObject.h"
#include "common/Printer.h"
#include "platform/com/Object.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace TNCommon362 {

// The standard open, save, folder, colour, font, page-setup and print dialogs, shown modally
// over the client's window ParentHWND (0 for none) through the modal runner. A cancelled dialog
// is reported only through the result. The object keeps, between calls, the filter its file
// dialogs last ended on and the table of 16 custom colours.
class CommonDialogs : public com::Object {
public:
    static const QString StandardFilter; // "All Files (*.*)|*.*|"
    static constexpr int32_t DefaultFontFlags = 74051;
    static constexpr int32_t DefaultFolderFlags = 65;
    static constexpr int MaxFileNameLength = 254;

    CommonDialogs();

    // The chosen path (several chosen files: the folder and each name, separated by null
    // characters); "" when cancelled. FileFilter holds description|pattern pairs separated by
    // "|"; a pattern may list several patterns separated by ";". A DefaultFileName longer than
    // 254 characters raises 5.
    QString ShowOpenFileDialog(int32_t ParentHWND, const QString& DefaultFileName = {},
                               const QString& FileFilter = StandardFilter,
                               const QString& DialogTitle = QStringLiteral("Open File"), int32_t FlagsIn = 0,
                               const QString& InitialDirectory = QStringLiteral("C:\\"));
    QString ShowSaveDialog(int32_t ParentHWND, const QString& DefaultFileName = {},
                           const QString& FileFilter = StandardFilter,
                           const QString& DialogTitle = QStringLiteral("Open File"), int32_t FlagsIn = 0,
                           const QString& InitialDirectory = QStringLiteral("C:\\"));
    // The chosen colour as 0x00BBGGRR, or -1 when cancelled; the custom colours are kept only
    // when the dialog is confirmed.
    int32_t ShowColorDialog(int32_t ParentHWND, int32_t FlagsIn = 0);
    // A new FontObject with the chosen font, or null when cancelled. Starts from Times New
    // Roman, 12 points, normal weight. Needs the current printer: raises 484 without one.
    std::shared_ptr<FontObject> ShowFontDialog(int32_t ParentHWND, int32_t FlagsIn = DefaultFontFlags);
    // 0 after OK, -1 when cancelled; the chosen page is not passed on.
    int32_t ShowPageSetupDlg(int32_t ParentHWND, int32_t FlagsIn = 0);
    // The current printer, after OK or cancel. After OK the chosen printer becomes current
    // and takes the chosen copies, duplex, orientation, paper size, quality, colour and paper
    // bin. Raises 484 when no printer is installed.
    std::shared_ptr<Printer> ShowPrinterDialog(int32_t ParentHWND, int32_t PrintFlags = 0);
    // The chosen folder's path, or "" when cancelled.
    QString ShowFolderDialog(int32_t ParentHWND, const QString& DialogTitle = QStringLiteral("Select Folder"),
                             int32_t FlagsIn = DefaultFolderFlags);

    // The filter (from 1) the next file dialog starts with; 0 in a new object.
    int32_t filterIndex() const { return m_filterIndex; }
    const std::array<int32_t, 16>& customColors() const { return m_customColors; }

    // The members as late-bound callers reach them by name.
    const com::MemberTable& members() const override;

    QString typeName() const override { return QStringLiteral("CommonDialogs"); }

private:
    QString showFileDialog(bool save, int32_t ParentHWND, const QString& DefaultFileName, const QString& FileFilter,
                           const QString& DialogTitle, int32_t FlagsIn, const QString& InitialDirectory);

    int32_t m_filterIndex = 0;
    std::array<int32_t, 16> m_customColors;
};

} // namespace TNCommon362
