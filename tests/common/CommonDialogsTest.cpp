/*
 * Drives CommonDialogs through real Qt dialogs and checks what each call returns and what the
 * object remembers afterwards. A test first queues a handler under the name of the system call,
 * then makes the Show call. The handler inspects the dialog inside the form and accepts or rejects
 * it, and only then does the Show call give its result. Handlers queued under one name are used up
 * in the order they were queued, so their order must match the calls. The printer list is shared
 * beyond one object, so the fixture replaces it before a test and restores it after.
 */
#include "tests/fixtures/qt/RaisedError.h"

#include "common/CommonDialogs.h"
#include "common/Enumerations.h"
#include "common/Printers.h"
#include "platform/ui/Form.h"
#include "platform/win32/Paths.h"
#include "tests/fixtures/ui/UiTest.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <filesystem>
#include <fstream>

namespace {

using quorvane::test::errorOf;
using namespace Qt::StringLiterals;
using namespace TNCommon362;

// Fixture for all the dialog tests. GoogleTest builds a new one for each test, so the filter index
// and custom colours in its CommonDialogs start afresh, while the printer list source outlives the
// object and has to be put back.
class CommonDialogsTest : public quorvane::test::UiTest {
protected:
    CommonDialogsTest()
    {
        // Two printers unless a test says otherwise; the system's list is not used.
        setPrinterListSource([] {
            return std::vector<PrinterDescription>{
                {u"Office Laser"_s, u"Laser Driver"_s, u"usb:1"_s, 11906, true},
                {u"Plotter"_s, u"Plot Driver"_s, u"net:2"_s, 16838, false},
            };
        });
    }
    // An empty source gives the list back to the system. Without this the two made-up printers
    // would stay in place for whatever test runs next in the process.
    ~CommonDialogsTest() override { setPrinterListSource({}); }

    // Looks through all descendants of the form for the first D. A base class works too, which is
    // how cancel finds a dialog of any kind through QDialog. It uses ADD_FAILURE because the
    // ASSERT macros return without a value and cannot be used in a function that returns a
    // pointer.
    template <class D>
    static D* dialogIn(ui::Form& form)
    {
        D* dialog = form.findChild<D*>();
        if (!dialog)
            ADD_FAILURE() << "no dialog in " << form.objectName().toStdString();
        return dialog;
    }
    // Has the signature of a handler, so a test can pass it to expect as it is when it has nothing
    // to look at before the dialog is dismissed.
    static void cancel(ui::Form& form) { dialogIn<QDialog>(form)->reject(); }
    // Types into the file dialog's name box, as a person does.
    static void typeName(QFileDialog* dialog, const QString& name)
    {
        // fileNameEdit is the object name Qt gives the name box of its own file dialog. A native
        // system dialog has no such child, so this depends on the Qt widget dialog being shown.
        auto* edit = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s);
        ASSERT_TRUE(edit);
        edit->setText(name);
    }
    // The file dialog hides its accept; the person's OK goes through the dialog's.
    static void accept(QDialog* dialog) { dialog->accept(); }

    // A file of the test's own to choose.
    QString makeFile(const char* name) const
    {
        // The stream is a temporary that closes at the end of its statement, so the file is
        // complete on disk before its path is returned.
        const auto path = dir() / name;
        std::ofstream(path) << "x";
        return QString::fromStdString(path.string());
    }

    // One object serves a whole test, so what one call leaves behind, such as the chosen filter,
    // is visible to the next call.
    CommonDialogs dialogs;
};

TEST_F(CommonDialogsTest, OpenDialogReturnsTheChosenPathWithTheStandardDefaults)
{
    const QString file = makeFile("plan.txt");
    modals().expect(u"GetOpenFileName"_s, [&](ui::Form& form) {
        auto* dialog = dialogIn<QFileDialog>(form);
        EXPECT_EQ(form.windowTitle(), u"Open File"_s);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->nameFilters(), QStringList{u"All Files (*.*)"_s});
        // No starting folder was passed, so the dialog opens in the folder that stands for drive
        // C.
        EXPECT_EQ(dialog->directory().absolutePath(), QString::fromStdString(win32::driveFolder('c')));
        typeName(dialog, file);
        accept(dialog);
    });
    EXPECT_EQ(dialogs.ShowOpenFileDialog(0), file);
    // The index counts from 1, so the first and only filter is 1, not 0.
    EXPECT_EQ(dialogs.filterIndex(), 1);
}

TEST_F(CommonDialogsTest, FilterPairsWithOrWithoutTheFinalBar)
{
    QStringList withBar, withoutBar, empty;
    auto record = [&](QStringList& into) {
        return [&](ui::Form& form) {
            into = dialogIn<QFileDialog>(form)->nameFilters();
            cancel(form);
        };
    };
    // The three handlers fill withBar, withoutBar and empty in this order, which must stay the
    // order of the three calls below.
    modals().expect(u"GetOpenFileName"_s, record(withBar));
    modals().expect(u"GetOpenFileName"_s, record(withoutBar));
    modals().expect(u"GetOpenFileName"_s, record(empty));
    // The local name hides the fixture's dir() from its own initialiser onwards, so the call has
    // to go through this.
    const QString dir = QString::fromStdString(this->dir().string());
    EXPECT_EQ(dialogs.ShowOpenFileDialog(0, {}, u"Text (*.txt)|*.txt|Plans|*.pln;*.dwg|"_s, u"Open"_s, 0, dir), u""_s);
    EXPECT_EQ(dialogs.ShowOpenFileDialog(0, {}, u"Text (*.txt)|*.txt|Plans|*.pln;*.dwg"_s, u"Open"_s, 0, dir), u""_s);
    EXPECT_EQ(dialogs.ShowOpenFileDialog(0, {}, u""_s, u"Open"_s, 0, dir), u""_s);
    EXPECT_EQ(withBar, (QStringList{u"Text (*.txt)"_s, u"Plans (*.pln *.dwg)"_s}));
    EXPECT_EQ(withoutBar, withBar);
    EXPECT_TRUE(empty.isEmpty() || empty == QStringList{u"All Files (*)"_s}) << empty.join(u'|').toStdString();
}

// The filter index belongs to the object and is shared by the open and save dialogs. Choosing the
// second filter in the open dialog makes the save dialog start on it, and cancelling the save
// dialog leaves the index at 2.
TEST_F(CommonDialogsTest, TheLastChosenFilterIsWhereTheNextFileDialogStarts)
{
    const QString filter = u"Text|*.txt|Plans|*.pln|"_s;
    const QString file = makeFile("site.pln");
    const QString dir = QString::fromStdString(this->dir().string());
    modals().expect(u"GetOpenFileName"_s, [&](ui::Form& form) {
        auto* dialog = dialogIn<QFileDialog>(form);
        // A new object starts on the first filter.
        EXPECT_EQ(dialog->selectedNameFilter(), u"Text (*.txt)"_s);
        dialog->selectNameFilter(u"Plans (*.pln)"_s);
        typeName(dialog, file);
        accept(dialog);
    });
    modals().expect(u"GetSaveFileName"_s, [&](ui::Form& form) {
        auto* dialog = dialogIn<QFileDialog>(form);
        // This title is the one passed to ShowSaveDialog below, not a sign that the open dialog
        // was shown; the accept mode on the next line tells the two apart.
        EXPECT_EQ(form.windowTitle(), u"Open File"_s);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->selectedNameFilter(), u"Plans (*.pln)"_s);
        cancel(form);
    });
    EXPECT_EQ(dialogs.ShowOpenFileDialog(0, {}, filter, u"Open"_s, 0, dir), file);
    EXPECT_EQ(dialogs.filterIndex(), 2);
    EXPECT_EQ(dialogs.ShowSaveDialog(0, {}, filter, u"Open File"_s, 0, dir), u""_s);
    EXPECT_EQ(dialogs.filterIndex(), 2);
}

TEST_F(CommonDialogsTest, SaveDialogOffersTheDefaultNameWithoutItsSpaces)
{
    const QString dir = QString::fromStdString(this->dir().string());
    // Accepts without typing, so the returned name can only come from the default that was
    // offered. No report.txt exists in the folder, so the overwrite prompt has nothing to ask
    // about.
    modals().expect(u"GetSaveFileName"_s, [&](ui::Form& form) { accept(dialogIn<QFileDialog>(form)); });
    EXPECT_EQ(dialogs.ShowSaveDialog(0, u"  report.txt  "_s, CommonDialogs::StandardFilter, u"Save"_s,
                                     OFN_OVERWRITEPROMPT, dir),
              dir + u"/report.txt"_s);
}

TEST_F(CommonDialogsTest, OverlongDefaultFileNameFailsBeforeAnyDialog)
{
    // No handler is queued, because the length check comes before any dialog is made. A name of
    // 255 characters is already too long and raises error 5, invalid procedure call.
    EXPECT_EQ(errorOf([&] { dialogs.ShowOpenFileDialog(0, QString(255, u'a')); }), 5);
    EXPECT_EQ(errorOf([&] { dialogs.ShowSaveDialog(0, QString(255, u'a')); }), 5);
}

TEST_F(CommonDialogsTest, ColourDialogKeepsCustomColoursOnlyWhenConfirmed)
{
    // The three components differ, so a result with red and blue exchanged would be noticed.
    const QColor blue(0x10, 0x20, 0x30);
    modals().expect(u"ChooseColor"_s, [&](ui::Form& form) {
        auto* dialog = dialogIn<QColorDialog>(form);
        EXPECT_EQ(dialog->currentColor(), QColor(Qt::black));
        // Qt keeps its custom colours in one static table for the whole process. CommonDialogs
        // therefore has to load its own table before a dialog and take the changes back only after
        // an OK.
        QColorDialog::setCustomColor(3, blue);
        dialog->setCurrentColor(blue);
        accept(dialog);
    });
    modals().expect(u"ChooseColor"_s, [&](ui::Form& form) {
        EXPECT_EQ(QColorDialog::customColor(3), blue);
        QColorDialog::setCustomColor(3, Qt::red);
        cancel(form);
    });
    modals().expect(u"ChooseColor"_s, [&](ui::Form& form) {
        EXPECT_EQ(QColorDialog::customColor(3), blue) << "the cancelled change is gone";
        dialogIn<QColorDialog>(form)->accept();
    });
    // The number holds red in the lowest byte, then green, then blue: 0x10, 0x20 and 0x30 become
    // 0x302010.
    EXPECT_EQ(dialogs.ShowColorDialog(0), 0x302010);
    EXPECT_EQ(dialogs.customColors()[3], 0x302010);
    // Cancel is -1 because 0 is a valid answer, namely black.
    EXPECT_EQ(dialogs.ShowColorDialog(0), -1);
    EXPECT_EQ(dialogs.customColors()[3], 0x302010);
    // The dialog starts from black again and not from the colour confirmed earlier, so accepting
    // it untouched gives 0.
    EXPECT_EQ(dialogs.ShowColorDialog(0), 0) << "black";

    // Each object shows its own table.
    CommonDialogs other;
    modals().expect(u"ChooseColor"_s, [&](ui::Form& form) {
        // Slot 3 is white here although the first object confirmed another colour in it, which
        // shows that the static Qt table is refilled from the object on each call.
        EXPECT_EQ(QColorDialog::customColor(3), QColor(Qt::white));
        cancel(form);
    });
    EXPECT_EQ(other.ShowColorDialog(0), -1);
}

TEST_F(CommonDialogsTest, FontDialogStartsFromTimesNewRomanAndReturnsANewObject)
{
    modals().expect(u"ChooseFont"_s, [&](ui::Form& form) { dialogIn<QFontDialog>(form)->accept(); });
    const auto unchanged = dialogs.ShowFontDialog(0);
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(unchanged->FontWeight(), 400);
    // The face name comes back at its fixed length of 31, padded with spaces, so a comparison with
    // the bare name would fail.
    EXPECT_EQ(unchanged->FontFaceName(), u"Times New Roman"_s.leftJustified(31, u' '));
    // A negative height is the character height without internal leading, in pixels. At 96 dots
    // per inch 12 points give 12 * 96 / 72 = 16.
    EXPECT_EQ(unchanged->FontHeight(), -16);
    EXPECT_EQ(unchanged->FontCharSet(), DEFAULT_CHARSET);
    EXPECT_EQ(unchanged->FontPitchAndFamily(), FF_ROMAN);

    modals().expect(u"ChooseFont"_s, [&](ui::Form& form) {
        auto* dialog = dialogIn<QFontDialog>(form);
        QFont chosen(u"DejaVu Sans"_s, 18, QFont::Bold, true);
        chosen.setUnderline(true);
        dialog->setCurrentFont(chosen);
        accept(dialog);
    });
    const auto bold = dialogs.ShowFontDialog(0);
    ASSERT_TRUE(bold);
    // Each confirmed dialog makes a new object, so a font the client kept from an earlier call
    // does not change under it.
    EXPECT_NE(bold, unchanged);
    EXPECT_EQ(bold->FontFaceName(), u"DejaVu Sans"_s.leftJustified(31, u' '));
    EXPECT_EQ(bold->FontWeight(), 700);
    EXPECT_EQ(bold->FontItalic(), 1);
    EXPECT_EQ(bold->FontUnderline(), 1);
    EXPECT_EQ(bold->FontStrikeOut(), 0);
    // 18 points give 18 * 96 / 72 = 24 pixels.
    EXPECT_EQ(bold->FontHeight(), -24);

    modals().expect(u"ChooseFont"_s, cancel);
    // Cancel gives a null pointer, so a client has to test the result before using it.
    EXPECT_EQ(dialogs.ShowFontDialog(0), nullptr);
}

TEST_F(CommonDialogsTest, PageSetupAnswersZeroOrMinusOne)
{
    modals().expect(u"PageSetupDlg"_s, [&](ui::Form& form) { dialogIn<QPageSetupDialog>(form)->accept(); });
    modals().expect(u"PageSetupDlg"_s, cancel);
    EXPECT_EQ(dialogs.ShowPageSetupDlg(0), 0);
    EXPECT_EQ(dialogs.ShowPageSetupDlg(0), -1);
}

TEST_F(CommonDialogsTest, PrintDialogCancelledKeepsTheCurrentPrinterAsItWas)
{
    const auto before = currentPrinter();
    modals().expect(u"PrintDlg"_s, cancel);
    const auto result = dialogs.ShowPrinterDialog(0);
    // Cancelling still returns a printer, the current one, so the result does not tell a client
    // whether the dialog was confirmed.
    EXPECT_EQ(result, before);
    EXPECT_EQ(result->DeviceName(), u"Office Laser"_s);
    EXPECT_EQ(result->Copies(), 1);
    EXPECT_EQ(result->Orientation(), 1);
}

TEST_F(CommonDialogsTest, PrintDialogConfirmedAppliesTheChosenSettings)
{
    modals().expect(u"PrintDlg"_s, [&](ui::Form& form) {
        auto* dialog = dialogIn<QPrintDialog>(form);
        // Accepting comes first because Qt's dialog can write its own widgets' values to the
        // printer at that moment, which would replace copies and orientation set earlier.
        accept(dialog);
        // What the person chose, as the dialog hands it back.
        dialog->printer()->setCopyCount(3);
        dialog->printer()->setPageOrientation(QPageLayout::Landscape);
    });
    const auto result = dialogs.ShowPrinterDialog(0);
    EXPECT_EQ(result, currentPrinter());
    EXPECT_EQ(result->Copies(), 3);
    // Orientation is 1 for portrait and 2 for landscape.
    EXPECT_EQ(result->Orientation(), 2);
}

TEST_F(CommonDialogsTest, ChosenPrinterIsFoundByItsFullNameIgnoringCaseLastMatchWinning)
{
    // The first 32 characters, "Planning Department Colour Laser", are also the start of the third
    // printer's name. A comparison cut to 32 characters would match both, and the last match would
    // give driver C instead of B.
    const QString longName = u"Planning Department Colour Laser Printer, Second Floor"_s;
    setPrinterListSource([&] {
        return std::vector<PrinterDescription>{
            {u"Office"_s, u"A"_s, u"p1"_s, 11906, true},
            {longName, u"B"_s, u"p2"_s, 11906, false},
            {longName.left(32) + u" (copy)"_s, u"C"_s, u"p3"_s, 11906, false},
            {u"PLOTTER"_s, u"D"_s, u"p4"_s, 11906, false},
            {u"plotter"_s, u"E"_s, u"p5"_s, 11906, false},
        };
    });
    EXPECT_EQ(currentPrinter()->DeviceName(), u"Office"_s);
    EXPECT_EQ(selectPrinter(longName.toUpper())->DriverName(), u"B"_s);
    // PLOTTER and plotter both match when case is ignored, and the later entry, with driver E,
    // wins.
    EXPECT_EQ(selectPrinter(u"Plotter"_s)->DriverName(), u"E"_s);
    EXPECT_EQ(selectPrinter(u"Nowhere"_s)->DriverName(), u"E"_s) << "no match leaves the current printer";
}

TEST_F(CommonDialogsTest, WithoutPrintersTheFontAndPrintDialogsRaiseThePrinterError)
{
    setPrinterListSource([] { return std::vector<PrinterDescription>{}; });
    // The font dialog needs a printer as well, so it fails the same way as the print dialog,
    // before any dialog is shown.
    EXPECT_EQ(errorOf([&] { dialogs.ShowFontDialog(0); }), Printer::PrinterError);
    EXPECT_EQ(errorOf([&] { dialogs.ShowPrinterDialog(0); }), Printer::PrinterError);
    EXPECT_EQ(errorOf([] { currentPrinter()->DeviceName(); }), Printer::PrinterError);
    // Page setup needs no printer.
    modals().expect(u"PageSetupDlg"_s, cancel);
    EXPECT_EQ(dialogs.ShowPageSetupDlg(0), -1);
}

TEST_F(CommonDialogsTest, TheSystemsOwnPrinterListIsUsedWhenNoListIsPutInPlace)
{
    setPrinterListSource({});
    // The checks below hold only where the system has no printers, so the test is skipped
    // elsewhere rather than failing because of the machine it runs on.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has printers installed";
    EXPECT_TRUE(installedPrinters().empty());
    EXPECT_EQ(errorOf([&] { dialogs.ShowPrinterDialog(0); }), Printer::PrinterError);
}

TEST_F(CommonDialogsTest, FolderDialogReturnsThePathOrNothing)
{
    const auto folder = dir() / "plans";
    // The folder must exist before the dialog runs, since a dialog in Directory mode accepts only
    // an existing folder.
    std::filesystem::create_directory(folder);
    const QString path = QString::fromStdString(folder.string());
    modals().expect(u"SHBrowseForFolder"_s, [&](ui::Form& form) {
        auto* dialog = dialogIn<QFileDialog>(form);
        EXPECT_EQ(form.windowTitle(), u"Select Folder"_s);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        typeName(dialog, path);
        accept(dialog);
    });
    modals().expect(u"SHBrowseForFolder"_s, cancel);
    EXPECT_EQ(dialogs.ShowFolderDialog(0), path);
    EXPECT_EQ(dialogs.ShowFolderDialog(0, u"Pick"_s), u""_s);
}

TEST(FontObject, FaceNameIsAFixedFieldOf31Characters)
{
    FontObject font;
    // A new object holds 31 null characters, not spaces. Padding with spaces starts with the first
    // assignment: 40 characters are cut to 31, and the 5 of Arial are followed by 26 spaces.
    EXPECT_EQ(font.FontFaceName(), QString(31, QChar(u'\0')));
    EXPECT_EQ(font.FontWeight(), 0);
    EXPECT_EQ(font.FontHeight(), 0);
    EXPECT_EQ(font.FontCharSet(), 0);
    font.setFontFaceName(QString(40, u'x'));
    EXPECT_EQ(font.FontFaceName(), QString(31, u'x'));
    font.setFontFaceName(u"Arial"_s);
    EXPECT_EQ(font.FontFaceName(), u"Arial"_s + QString(26, u' '));
}

} // namespace
