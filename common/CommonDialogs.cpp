/*
 * Shows the Windows common dialogs through Qt widgets and turns the user's choice into Win32-style
 * values. Apart from the folder dialog, which is passed on whole, each call sets up a Qt dialog,
 * runs it through a DialogHost with the owner's window handle and reads the answer while the host
 * is in scope. Cancelling gives an empty string, -1, a null font or the current printer with
 * nothing written to it. The last file filter and the custom colours stay in the object, so one
 * dialog affects the next; the helpers above the class methods translate filters, colours and
 * printer codes.
 */
#include "common/CommonDialogs.h"

#include "common/Enumerations.h"
#include "common/Printers.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/FolderDialog.h"
#include "platform/vb/Error.h"
#include "platform/win32/Paths.h"

#include "platform/vb/Conversions.h"
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace TNCommon362 {

const QString CommonDialogs::StandardFilter = QStringLiteral("All Files (*.*)|*.*|");

namespace {

constexpr int32_t InvalidArgument = 5;
// Cannot be mistaken for a chosen colour, because colorRefOf yields only 0 to 0x00FFFFFF.
constexpr int32_t Cancelled = -1;
constexpr int32_t White = 0x00FFFFFF;

// The filter's description and pattern pairs, as the system reads the null-separated list: a
// missing final "|" is added, and the list ends at the first empty description.
QStringList nameFilters(const QString& fileFilter)
{
    QString text = fileFilter;
    if (!text.endsWith(u'|'))
        text += u'|';
    // "Images|*.bmp;*.gif|" splits into a description, a pattern and an empty part that ends the
    // loop. An empty filter has become "|" by now, which gives two empty parts and so no entries
    // at all.
    const QStringList parts = text.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        // The dialog reads the patterns from the trailing parentheses of each entry: they are
        // added unless the description already ends with them.
        const QString patterns = QString(parts[i + 1]).replace(u';', u' ').trimmed();
        // Qt wants spaces between patterns where the filter has semicolons: "Images" with
        // "*.bmp;*.gif" becomes "Images (*.bmp *.gif)", while "All Files (*.*)" with "*.*" already
        // ends correctly and is left alone.
        const QString shown = u'(' + patterns + u')';
        QString description = parts[i].trimmed();
        if (!description.endsWith(shown))
            description += u' ' + shown;
        filters << description;
    }
    return filters;
}

// A COLORREF holds red in its lowest byte, the reverse of the usual RGB order: 0x00FF8000 gives
// red 0, green 128, blue 255. The top byte is ignored.
QColor colorOf(int32_t colorRef)
{
    return QColor(colorRef & 0xFF, (colorRef >> 8) & 0xFF, (colorRef >> 16) & 0xFF);
}

// Inverse of colorOf. Alpha is dropped, so the top byte of the result is zero.
int32_t colorRefOf(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// Device-mode codes: 1 is single-sided, 2 turns on the long edge, 3 on the short edge. Qt's
// automatic mode has no code of its own and is reported as 1.
int16_t duplexOf(QPrinter::DuplexMode mode)
{
    switch (mode) {
    case QPrinter::DuplexLongSide: return 2;
    case QPrinter::DuplexShortSide: return 3;
    default: return 1;
    }
}

// Inverse of duplexOf; a code other than 2 or 3 means single-sided.
QPrinter::DuplexMode duplexMode(int16_t duplex)
{
    switch (duplex) {
    case 2: return QPrinter::DuplexLongSide;
    case 3: return QPrinter::DuplexShortSide;
    default: return QPrinter::DuplexNone;
    }
}

// Compares Qt's page size identifiers rather than measurements, and gives the matching device-mode
// paper code. A size outside this list keeps nothing of its dimensions in the result.
int16_t paperSizeOf(const QPageSize& size)
{
    switch (size.id()) {
    case QPageSize::Letter: return 1;
    case QPageSize::Legal: return 5;
    case QPageSize::Executive: return 7;
    case QPageSize::A3: return 8;
    case QPageSize::A4: return 9;
    case QPageSize::A5: return 11;
    case QPageSize::B5: return 13;
    default: return 256; // user-defined
    }
}

int16_t paperBinOf(QPrinter::PaperSource source)
{
    // Qt numbers its ordinary sources from 0 in the order of the Windows bin codes, which start at
    // 1, so adding one is enough: Lower (1) becomes 2 and Auto (6) becomes 7. The Windows codes
    // then skip 12 and 13, which is why Cassette and the sources after it are listed separately.
    switch (source) {
    case QPrinter::Cassette: return 14;
    case QPrinter::FormSource: return 15;
    case QPrinter::CustomSource: return 256;
    default: return static_cast<int16_t>(source + 1);
    }
}

// Runs a setter of the printer and passes over its failure.
template <class Fn>
void ignoringErrors(Fn&& fn)
{
    // Only vb::Error is swallowed; other exceptions still reach the caller. The rest of the
    // callable is abandoned at the first error, so pass one setting per call.
    try {
        fn();
    } catch (const vb::Error&) {
    }
}

} // namespace

CommonDialogs::CommonDialogs()
{
    // White is the starting table; an accepted colour dialog replaces it.
    m_customColors.fill(White);
}

QString CommonDialogs::ShowOpenFileDialog(int32_t ParentHWND, const QString& DefaultFileName, const QString& FileFilter,
                                          const QString& DialogTitle, int32_t FlagsIn, const QString& InitialDirectory)
{
    return showFileDialog(false, ParentHWND, DefaultFileName, FileFilter, DialogTitle, FlagsIn, InitialDirectory);
}

QString CommonDialogs::ShowSaveDialog(int32_t ParentHWND, const QString& DefaultFileName, const QString& FileFilter,
                                      const QString& DialogTitle, int32_t FlagsIn, const QString& InitialDirectory)
{
    return showFileDialog(true, ParentHWND, DefaultFileName, FileFilter, DialogTitle, FlagsIn, InitialDirectory);
}

// Shared by the open and save dialogs. The length is tested before the dialog is allocated, so the
// error path has nothing to release; a name of exactly the maximum length passes.
QString CommonDialogs::showFileDialog(bool save, int32_t ParentHWND, const QString& DefaultFileName,
                                      const QString& FileFilter, const QString& DialogTitle, int32_t FlagsIn,
                                      const QString& InitialDirectory)
{
    // The file-name buffer holds 254 characters.
    if (DefaultFileName.size() > MaxFileNameLength)
        throw vb::Error(InvalidArgument);

    auto* dialog = new QFileDialog;
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(DialogTitle);
    // The path may be in Windows form, as the declared default "C:\" is, so it is converted before
    // Qt sees it.
    dialog->setDirectory(QString::fromStdString(win32::nativePath(InitialDirectory.toStdString())));
    if (save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // The Qt option is the negative of the Win32 flag: without OFN_OVERWRITEPROMPT an existing
        // file is accepted with no question.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !(FlagsIn & OFN_OVERWRITEPROMPT));
    } else if (FlagsIn & OFN_ALLOWMULTISELECT) {
        dialog->setFileMode(QFileDialog::ExistingFiles);
    } else {
        // Without OFN_FILEMUSTEXIST a name that does not exist can be returned, so the caller must
        // not assume the file is there. Multiple selection, tested first, takes existing files
        // only.
        dialog->setFileMode((FlagsIn & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (FlagsIn & OFN_FORCESHOWHIDDEN)
        dialog->setFilter(dialog->filter() | QDir::Hidden);
    const QStringList filters = nameFilters(FileFilter);
    dialog->setNameFilters(filters);
    // The remembered index counts from 1, as in Win32, hence the minus one. The filter list may
    // differ from the previous call's, so an index beyond its end is passed over and the dialog
    // keeps its own initial filter.
    if (m_filterIndex >= 1 && m_filterIndex <= filters.size())
        dialog->selectNameFilter(filters[m_filterIndex - 1]);
    const QString defaultName = DefaultFileName.trimmed();
    if (!defaultName.isEmpty())
        dialog->selectFile(defaultName);

    ui::DialogHost host(save ? QStringLiteral("GetSaveFileName") : QStringLiteral("GetOpenFileName"), dialog,
                        ParentHWND);
    // Leaves before the filter index is updated, so a cancelled dialog does not change where the
    // next one starts.
    if (!host.exec())
        return {};
    // The filter the user ended on is where the next file dialog of this object starts.
    if (const qsizetype chosen = filters.indexOf(dialog->selectedNameFilter()); chosen >= 0)
        m_filterIndex = static_cast<int32_t>(chosen + 1);

    const QStringList files = dialog->selectedFiles();
    // One file comes back as a full path. Two files in /docs come back as "/docs", "a.txt" and
    // "b.txt" joined by null characters, so a caller that allows multiple selection tells the
    // cases apart by looking for a null.
    if (files.size() == 1)
        return files.front().trimmed();
    // Several files: the folder, then each name, separated by null characters.
    QStringList parts{dialog->directory().absolutePath()};
    for (const QString& file : files)
        parts << QFileInfo(file).fileName();
    return parts.join(QChar(u'\0'));
}

int32_t CommonDialogs::ShowColorDialog(int32_t ParentHWND, int32_t FlagsIn)
{
    (void)FlagsIn; // the initial colour is always black, so no flag changes what is shown
    // The custom colours of the dialog are shared by the whole program: each object puts its
    // own table in place for its dialog.
    for (int i = 0; i < 16; ++i)
        QColorDialog::setCustomColor(i, colorOf(m_customColors[i]));
    auto* dialog = new QColorDialog;
    dialog->setOption(QColorDialog::DontUseNativeDialog);
    dialog->setCurrentColor(Qt::black);
    ui::DialogHost host(QStringLiteral("ChooseColor"), dialog, ParentHWND);
    // The object's own table is left untouched on cancel, even if the user edited custom colours
    // in the dialog.
    if (!host.exec())
        return Cancelled;
    // Must follow an accepted dialog and precede the next one, because Qt's table is program-wide
    // and another object may overwrite it.
    for (int i = 0; i < 16; ++i)
        m_customColors[i] = colorRefOf(QColorDialog::customColor(i));
    return colorRefOf(dialog->selectedColor());
}

std::shared_ptr<FontObject> CommonDialogs::ShowFontDialog(int32_t ParentHWND, int32_t FlagsIn)
{
    // The dialog lists the current printer's fonts: without a printer this raises.
    (void)currentPrinter()->hDC();

    const QString faceName = QStringLiteral("Times New Roman");
    QFont initial(faceName);
    initial.setPointSize(12);
    initial.setWeight(QFont::Normal);

    auto* dialog = new QFontDialog;
    QFontDialog::FontDialogOptions options = QFontDialog::DontUseNativeDialog;
    if (FlagsIn & CF_FIXEDPITCHONLY)
        options |= QFontDialog::MonospacedFonts;
    // Either flag has the same effect here: TrueType-only is widened to all scalable fonts.
    if (FlagsIn & (CF_SCALABLEONLY | CF_TTONLY))
        options |= QFontDialog::ScalableFonts;
    dialog->setOptions(options);
    dialog->setCurrentFont(initial);
    // Where the face is not installed the dialog shows its nearest match; leaving that match
    // as it is keeps the face asked for.
    const QString shownFamily = dialog->currentFont().family();

    ui::DialogHost host(QStringLiteral("ChooseFont"), dialog, ParentHWND);
    if (!host.exec())
        return nullptr;

    const QFont chosen = dialog->selectedFont();
    // Fields without a counterpart in the Qt font get fixed defaults. For the height below, 12
    // points give 12 * 96 / 72 = 16, stored as -16, and 10 points give 13.33, stored as -13.
    auto font = std::make_shared<FontObject>();
    font->setFontCharSet(DEFAULT_CHARSET);
    font->setFontClipPrecision(CLIP_DEFAULT_PRECIS);
    font->setFontEscapement(0);
    font->setFontFaceName(chosen.family() == shownFamily ? faceName : chosen.family());
    // The record's height: the character height in pixels of a 96-dots-per-inch screen, negative.
    font->setFontHeight(-qRound(chosen.pointSizeF() * 96.0 / 72.0));
    font->setFontItalic(chosen.italic() ? 1 : 0);
    font->setFontOrientation(0);
    font->setFontOutPrecision(OUT_DEFAULT_PRECIS);
    // Fixed pitch (1) in the modern family (48); otherwise the roman family the record starts with.
    font->setFontPitchAndFamily(QFontInfo(chosen).fixedPitch() ? 0x31 : FF_ROMAN);
    font->setFontQuality(DEFAULT_QUALITY);
    font->setFontStrikeOut(chosen.strikeOut() ? 1 : 0);
    font->setFontUnderline(chosen.underline() ? 1 : 0);
    font->setFontWeight(chosen.weight());
    font->setFontWidth(0);
    return font;
}

int32_t CommonDialogs::ShowPageSetupDlg(int32_t ParentHWND, int32_t FlagsIn)
{
    (void)FlagsIn;
    // Declared before the dialog's host, so it is destroyed after it; the dialog works on this
    // printer through a pointer.
    QPrinter printer;
    auto* dialog = new QPageSetupDialog(&printer);
    ui::DialogHost host(QStringLiteral("PageSetupDlg"), dialog, ParentHWND);
    return host.exec() ? 0 : Cancelled;
}

std::shared_ptr<Printer> CommonDialogs::ShowPrinterDialog(int32_t ParentHWND, int32_t PrintFlags)
{
    std::shared_ptr<Printer> current = currentPrinter();
    // A scratch printer for the dialog to edit. The real printer object is written only after the
    // user accepts, which is what makes cancelling harmless to its settings.
    QPrinter printer;
    // The current printer's settings, as far as they can be read.
    ignoringErrors([&] { printer.setCopyCount(current->Copies()); });
    ignoringErrors([&] { printer.setDuplex(duplexMode(current->Duplex())); });
    // Orientation code 2 is landscape; every other value is shown as portrait. Each reading has
    // its own guard so that one unsupported setting does not hide the others.
    ignoringErrors([&] {
        printer.setPageOrientation(current->Orientation() == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    });
    // From here on a printer that cannot be read raises.
    const QString deviceName = current->DeviceName();
    (void)current->DriverName();
    (void)current->Port();
    printer.setPrinterName(deviceName);

    auto* dialog = new QPrintDialog(&printer);
    QAbstractPrintDialog::PrintDialogOptions options = dialog->options();
    // Three of the Win32 flags switch a choice off, so they are negated for Qt; PD_CURRENTPAGE
    // switches one on and is taken as it is.
    options.setFlag(QAbstractPrintDialog::PrintToFile, !(PrintFlags & PD_DISABLEPRINTTOFILE));
    options.setFlag(QAbstractPrintDialog::PrintSelection, !(PrintFlags & PD_NOSELECTION));
    options.setFlag(QAbstractPrintDialog::PrintPageRange, !(PrintFlags & PD_NOPAGENUMS));
    options.setFlag(QAbstractPrintDialog::PrintCurrentPage, bool(PrintFlags & PD_CURRENTPAGE));
    dialog->setOptions(options);

    ui::DialogHost host(QStringLiteral("PrintDlg"), dialog, ParentHWND);
    if (!host.exec())
        return current;

    // The chosen printer, found by its full name without regard to case.
    const QString chosen = printer.printerName();
    // When the name is unchanged the settings go to the printer object already held. Otherwise the
    // selected printer takes its place before anything is written, and a failure to select it is
    // not caught here, so it reaches the caller.
    if (chosen.compare(deviceName, Qt::CaseInsensitive) != 0)
        current = selectPrinter(chosen);

    // Each setting is written under its own guard: a printer that rejects duplex, say, still
    // receives the orientation and paper size. The caller is not told which ones failed, so it
    // should read a property back if it depends on it.
    ignoringErrors([&] { current->setCopies(static_cast<int16_t>(printer.copyCount())); });
    ignoringErrors([&] { current->setDuplex(duplexOf(printer.duplex())); });
    ignoringErrors(
        [&] { current->setOrientation(printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1); });
    ignoringErrors([&] { current->setPaperSize(paperSizeOf(printer.pageLayout().pageSize())); });
    ignoringErrors([&] { current->setPrintQuality(static_cast<int16_t>(printer.resolution())); });
    ignoringErrors([&] { current->setColorMode(printer.colorMode() == QPrinter::Color ? 2 : 1); });
    ignoringErrors([&] { current->setPaperBin(paperBinOf(printer.paperSource())); });
    return current;
}

QString CommonDialogs::ShowFolderDialog(int32_t ParentHWND, const QString& DialogTitle, int32_t FlagsIn)
{
    return ui::showFolderDialog(ParentHWND, DialogTitle, FlagsIn);
}

const com::MemberTable& CommonDialogs::members() const
{
    using com::Args;
    using com::Param;
    // A left-out optional argument without a declared default arrives as its type's empty value.
    const std::vector<Param> fileParams{
        {QStringLiteral("ParentHWND")},
        {QStringLiteral("DefaultFileName"), false, true, QString()},
        {QStringLiteral("FileFilter"), false, true, StandardFilter},
        {QStringLiteral("DialogTitle"), false, true, QStringLiteral("Open File")},
        {QStringLiteral("FlagsIn"), false, true, int32_t{0}},
        {QStringLiteral("InitialDirectory"), true, true, QStringLiteral("C:\\")},
    };
    // Built on the first call and shared by all objects of the class, which is why each handler
    // receives its object as an argument. Handlers read arguments by position, so the order of a
    // parameter list and the indexes in its handler must change together; the open and save
    // dialogs share one list.
    static const com::MemberTable table =
        com::Members<CommonDialogs>()
            .method("ShowOpenFileDialog", fileParams,
                    [](CommonDialogs& self, Args a) {
                        return self.ShowOpenFileDialog(vb::CLng(a[0]), vb::CStr(a[1]), vb::CStr(a[2]), vb::CStr(a[3]),
                                                       vb::CLng(a[4]), vb::CStr(a[5]));
                    })
            .method("ShowSaveDialog", fileParams,
                    [](CommonDialogs& self, Args a) {
                        return self.ShowSaveDialog(vb::CLng(a[0]), vb::CStr(a[1]), vb::CStr(a[2]), vb::CStr(a[3]),
                                                   vb::CLng(a[4]), vb::CStr(a[5]));
                    })
            .method("ShowColorDialog",
                    {{QStringLiteral("ParentHWND")}, {QStringLiteral("FlagsIn"), false, true, int32_t{0}}},
                    [](CommonDialogs& self, Args a) { return self.ShowColorDialog(vb::CLng(a[0]), vb::CLng(a[1])); })
            .method("ShowFontDialog",
                    {{QStringLiteral("ParentHWND")}, {QStringLiteral("FlagsIn"), false, true, DefaultFontFlags}},
                    [](CommonDialogs& self, Args a) {
                        // The pointer is wrapped even when it is null, so a late-bound caller must
                        // test for a cancelled dialog before using the font.
                        return vb::Variant(self.ShowFontDialog(vb::CLng(a[0]), vb::CLng(a[1])));
                    })
            .method("ShowPageSetupDlg",
                    {{QStringLiteral("ParentHWND")}, {QStringLiteral("FlagsIn"), false, true, int32_t{0}}},
                    [](CommonDialogs& self, Args a) { return self.ShowPageSetupDlg(vb::CLng(a[0]), vb::CLng(a[1])); })
            .method("ShowPrinterDialog",
                    {{QStringLiteral("ParentHWND")}, {QStringLiteral("PrintFlags"), false, true, int32_t{0}}},
                    [](CommonDialogs& self, Args a) {
                        return vb::Variant(self.ShowPrinterDialog(vb::CLng(a[0]), vb::CLng(a[1])));
                    })
            .method("ShowFolderDialog",
                    {{QStringLiteral("ParentHWND")},
                     {QStringLiteral("DialogTitle"), false, true, QStringLiteral("Select Folder")},
                     {QStringLiteral("FlagsIn"), false, true, DefaultFolderFlags}},
                    [](CommonDialogs& self, Args a) {
                        return self.ShowFolderDialog(vb::CLng(a[0]), vb::CStr(a[1]), vb::CLng(a[2]));
                    });
    return table;
}

} // namespace TNCommon362
