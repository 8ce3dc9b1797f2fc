// The composite updater's dialog as the administrator reaches it: from the composite builder's
// Update over the administration window, on the sample database.
#include "AdminTest.h"
#include "tests/fixtures/ado/SampleDatabase.h"
#include "tests/fixtures/ui/Palettes.h"

#include "defaults/admin/clsDefaultsManagement.h"
#include "defaults/admin/fdlgUpdateAltRef.h"
#include "defaults/admin/frmManagement.h"

#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Form.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"

#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>

namespace {

using admintest::AdminTest;
using defaults::fdlgUpdateAltRef;

const QString title = QStringLiteral("Defaults");

// openUpdater leads through two nested modal dialogs and runs a script in the inner one. Checks on
// the stored rows come after it has returned, when both dialogs are closed.
class fdlgUpdateAltRefTest : public AdminTest {
protected:
    fdlgUpdateAltRefTest()
    {
        // The client hands the administration a connection of its own.
        auto management = defaults::clsDefaultsManagement::create();
        // A sibling is a separate connection to the same database, so the tests can change and
        // read rows through database() while a dialog works on its own.
        management->setDBConnection(database()->openSibling());
    }

    // Takes the form to look in, because the builder and the updater are open at the same time and
    // share the names cmdUpdate and cmdCancel.
    static void pressIn(ui::Form& form, const char* name)
    {
        find<QPushButton>(form, QString::fromLatin1(name))->click();
    }
    static ui::TextBox& box(ui::Form& form, const char* name)
    {
        return *find<ui::TextBox>(form, QString::fromLatin1(name));
    }

    // Selects the field's node of "Full Plans", opens the composite builder, puts the template
    // in and presses its Update; `script` drives the updater. The builder is then left with OK.
    void openUpdater(const QString& field, const QString& composite, std::function<void(ui::Form&)> script)
    {
        chooseApplication(QStringLiteral("TarnCONTROL Building Control"));
        click(node(QStringLiteral("Full Plans"), field));
        // A handler has to be registered before the click that opens its dialog, so the updater's
        // is registered inside the builder's, just before cmdUpdate. Capturing by reference works
        // because the press at the end returns only after the handlers have run.
        modals().expect(QStringLiteral("fdlgCompExpression"), [&](ui::Form& builder) {
            box(builder, "txtCompExpression").setText(composite);
            modals().expect(QStringLiteral("fdlgUpdateAltRef"), std::move(script));
            pressIn(builder, "cmdUpdate");
            pressIn(builder, "cmdOK");
        });
        press(QStringLiteral("cmdBuildComposite"));
    }

    // Takes a bare condition such as RefNo = 40, because the references themselves change during
    // the tests.
    QString altRef(const QString& where)
    {
        return quorvane::test::SampleDatabase::scalarText(
            *database(), QStringLiteral("SELECT AltRef FROM Applications WHERE ") + where);
    }
    // The sample holds one association, so the first row is the whole table. Its two sides are
    // joined as "A > B" for one comparison.
    QString link()
    {
        auto rows = database()->Execute(QStringLiteral("SELECT AltRef1, AltRef2 FROM AssociatedApps"));
        return vb::CStr(rows->Fields(0).Value()) + QStringLiteral(" > ") + vb::CStr(rows->Fields(1).Value());
    }
    // The status box and the progress bar: whether shown, and what they show.
    static QString progress(ui::Form& form)
    {
        // A dash stands for a hidden control: "bar 1/3 status Record 1 of 2" is a run under way,
        // "- 0/100 - Status" a dialog just opened. Value and text are given for hidden controls
        // too, so that a missed reset would show.
        auto* bar = find<QProgressBar>(form, QStringLiteral("prgProgress"));
        ui::TextBox& status = box(form, "txtStatus");
        return QStringLiteral("%1 %2/%3 %4 %5")
            .arg(bar->isVisible() ? "bar" : "-")
            .arg(bar->value())
            .arg(bar->maximum())
            .arg(status.isVisible() ? "status" : "-", status.Text());
    }
};

TEST_F(fdlgUpdateAltRefTest, AChangedTemplateIsWrittenIntoTheSelectedRecordsAndTheirLinksAndTheFieldIndexed)
{
    // @RYEAR@ without a format gives the whole year, and the 0000 after @RefNo@ pads to four
    // digits, so record 40 of 2006 becomes FP/2006/0040.
    const QString composite = QStringLiteral("FP/@RYEAR@/@RefNo@0000");
    openUpdater(QStringLiteral("AltRef"), composite, [&](ui::Form& form) {
        auto& dialog = static_cast<fdlgUpdateAltRef&>(form);
        EXPECT_EQ(form.Caption(), QStringLiteral("Update Composite Expressions"));
        // It opens centred on the composite builder under it.
        const QPoint offset = form.frameGeometry().center() - form.parentWidget()->window()->frameGeometry().center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        EXPECT_EQ(box(form, "txtWhereClause").Text(), QStringLiteral("AltRef LIKE 'QDL%' OR AltRef IS NULL\r\n"));
        EXPECT_EQ(dialog.DatabaseName(), QStringLiteral("main"));
        EXPECT_EQ(dialog.DBOwner(), QStringLiteral("dbo"));
        EXPECT_EQ(dialog.TableName(), QStringLiteral("Applications"));
        EXPECT_EQ(dialog.AltRefName(), QStringLiteral("AltRef"));
        EXPECT_EQ(dialog.appCode(), QStringLiteral("TC"));
        EXPECT_EQ(progress(form), QStringLiteral("- 0/100 - Status"));
        {
            // The two greyed boxes stay readable under a dark palette.
            const QPalette previous = form.palette();
            // The palette is changed on the open form and put back afterwards. Lightness runs from
            // 0 to 255, so a value below 128 shows that the boxes did turn dark and that the
            // contrast was measured on a dark base.
            form.setPalette(quorvane::test::darkPalette());
            for (const char* name : {"txtStatus", "txtTimeRemaining"}) {
                EXPECT_GE(quorvane::test::textContrast(box(form, name).editor()), 4.5) << name;
                EXPECT_LT(box(form, name).editor().palette().color(QPalette::Base).lightness(), 128) << name;
            }
            form.setPalette(previous);
        }
        EXPECT_EQ(box(form, "txtWhereClause").editor().accessibleName(), QStringLiteral("Full Where Clause"));

        // The initial filter selects nothing in the sample.
        prompter().expectMsgBox(QStringLiteral("No records to update"), ui::vbInformation, title, ui::vbOK);
        pressIn(form, "cmdUpdate");

        box(form, "txtWhereClause").setText(QStringLiteral("AltRef LIKE 'FP%'"));
        // The function given last runs while the message is up, the one moment when this state can
        // be seen. The maximum is 3 for two records. Update is still disabled, so a second run
        // cannot start before this one has ended.
        prompter().expectMsgBox(QStringLiteral("Fields updated"), ui::vbInformation, title, ui::vbOK, [&] {
            // The last row done: the bar is put away before the message, the status after it.
            EXPECT_EQ(progress(form), QStringLiteral("- 0/3 status Record 2 of 2"));
            EXPECT_FALSE(find<QPushButton>(form, QStringLiteral("cmdUpdate"))->isEnabled());
        });
        pressIn(form, "cmdUpdate");
        // The maximum of 3 remains from the run, unlike the 100 of a new dialog; the status is
        // hidden and its text put back.
        EXPECT_EQ(progress(form), QStringLiteral("- 0/3 - Status"));
        EXPECT_TRUE(find<QPushButton>(form, QStringLiteral("cmdUpdate"))->isEnabled());

        prompter().expectMsgBox(QString::fromLatin1(fdlgUpdateAltRef::IndexCreatedMessage), ui::vbInformation, title,
                                ui::vbOK);
        pressIn(form, "cmdIndexField");
        prompter().expectMsgBox(QStringLiteral("Error -2147217900\r\nindex idxApplicationsAltRef already exists\r\n"
                                               "Source: SQLite"),
                                ui::vbOKOnly, title, ui::vbOK);
        // The second press meets the index made by the first. The database's error is shown with
        // its number and source, and the dialog stays open.
        pressIn(form, "cmdIndexField");
        pressIn(form, "cmdCancel");
    });
    EXPECT_EQ(altRef(QStringLiteral("RefNo = 40")), QStringLiteral("FP/2006/0040"));
    EXPECT_EQ(altRef(QStringLiteral("RefNo = 41")), QStringLiteral("FP/2006/0041"));
    // The sample's link names the record for TC on its first side and for no application on its
    // second, as the listener writes it: both sides follow.
    EXPECT_EQ(link(), QStringLiteral("FP/2006/0040 > FP/2006/0040"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = "
                                   "'idxApplicationsAltRef'")),
              1);
    // The builder's OK wrote the template into the editor.
    EXPECT_EQ(find<ui::TextBox>(window(), QStringLiteral("txtComposite"))->Text(), composite);
}

TEST_F(fdlgUpdateAltRefTest, FailuresAreShownAndEndTheRunWithTheStatusPutBack)
{
    openUpdater(QStringLiteral("AltRef"), QStringLiteral("FP/@RYEAR@/@RefNo@0000"), [&](ui::Form& form) {
        // The filter is refused as a whole, and the count of AssociatedApps at the end shows that
        // the second statement never ran.
        box(form, "txtWhereClause").setText(QStringLiteral("AltRef LIKE 'FP%'; DELETE FROM AssociatedApps"));
        prompter().expectMsgBox(QStringLiteral("Error 5\r\nThe filter can only be a condition on the table's rows, the "
                                               "text that follows WHERE; it holds \";\", which would make it more than "
                                               "one statement."),
                                ui::vbOKOnly, title, ui::vbOK);
        pressIn(form, "cmdUpdate");

        // The second record has no year: it fails, and the first stays written.
        database()->Execute(QStringLiteral("UPDATE Applications SET RYEAR = NULL WHERE RefNo = 41"));
        // An empty filter sets no condition, so both records are selected and the total is still
        // 2.
        box(form, "txtWhereClause").setText({});
        prompter().expectMsgBox(
            QStringLiteral("Error 94\r\nInvalid use of Null: the field RYEAR of the row with AltRef "
                           "= FP/06/0041 is Null, and the composite uses it"),
            ui::vbOKOnly, title, ui::vbOK,
            [&] { EXPECT_EQ(progress(form), QStringLiteral("bar 1/3 status Record 1 of 2")); });
        pressIn(form, "cmdUpdate");
        EXPECT_EQ(progress(form), QStringLiteral("- 0/3 - Status"));
        pressIn(form, "cmdCancel");
    });
    // Nothing is rolled back: the record written before the failure keeps its new reference, and
    // the failing one keeps the old.
    EXPECT_EQ(altRef(QStringLiteral("RefNo = 40")), QStringLiteral("FP/2006/0040"));
    EXPECT_EQ(altRef(QStringLiteral("RefNo = 41")), QStringLiteral("FP/06/0041"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM AssociatedApps")), 1);
}

TEST_F(fdlgUpdateAltRefTest, CancelDuringARunStopsAfterTheCurrentRowAndThenCloses)
{
    openUpdater(QStringLiteral("AltRef"), QStringLiteral("X/@RefNo@"), [&](ui::Form& form) {
        box(form, "txtWhereClause").setText(QStringLiteral("AltRef LIKE 'FP%'"));
        // Cancel arrives while the first row is written, as a click between rows would.
        QPushButton* cancel = find<QPushButton>(form, QStringLiteral("cmdCancel"));
        // A queued call waits until events are next processed. It is posted before Update is
        // pressed, since that press returns only when the run has ended, and it takes effect
        // during the run only because events are processed between rows. A direct click here would
        // close the dialog before anything was written.
        QMetaObject::invokeMethod(
            cancel, [cancel] { cancel->click(); }, Qt::QueuedConnection);
        pressIn(form, "cmdUpdate");
        // Cancel has by now ended the run and closed the form, so the script presses nothing more.
        EXPECT_FALSE(form.isLoaded());
    });
    // Without a format the number is written as it is, so 40 gives X/40.
    EXPECT_EQ(altRef(QStringLiteral("RefNo = 40")), QStringLiteral("X/40"));
    EXPECT_EQ(altRef(QStringLiteral("RefNo = 41")), QStringLiteral("FP/06/0041"));
}

TEST_F(fdlgUpdateAltRefTest, ALoadingFailureIsShownAndLeavesOnlyCancel)
{
    chooseApplication(QStringLiteral("TarnCONTROL Building Control"));
    click(node(QStringLiteral("Full Plans"), QStringLiteral("AltRef")));
    modals().expect(QStringLiteral("fdlgCompExpression"), [&](ui::Form& builder) {
        // The record type's configuration went away after the builder opened.
        database()->Execute(QStringLiteral("DELETE FROM qsysDefaultsMain WHERE AppDefaultType = 'Full Plans'"));
        prompter().expectMsgBox(QStringLiteral("Error 3021\r\nThe record type \"Full Plans\" of the application TC has "
                                               "no configured fields"),
                                ui::vbOKOnly, title, ui::vbOK);
        // The updater still comes up after its loading has failed, so it needs a handler that
        // closes it.
        modals().expect(QStringLiteral("fdlgUpdateAltRef"), [&](ui::Form& form) {
            EXPECT_FALSE(find<QPushButton>(form, QStringLiteral("cmdUpdate"))->isEnabled());
            EXPECT_FALSE(find<QPushButton>(form, QStringLiteral("cmdIndexField"))->isEnabled());
            pressIn(form, "cmdCancel");
        });
        pressIn(builder, "cmdUpdate");
        pressIn(builder, "cmdCancel");
    });
    press(QStringLiteral("cmdBuildComposite"));
}

TEST_F(fdlgUpdateAltRefTest, TheDataClassOfAColumnOfTheTable)
{
    openUpdater(QStringLiteral("AltRef"), QStringLiteral("X"), [&](ui::Form& form) {
        auto& dialog = static_cast<fdlgUpdateAltRef&>(form);
        const struct {
            const char* field;
            const char* dataClass;
        } cases[] = {
            {"RefNo", "Numeric Data"}, {"AltRef", "Textual Data"},  {"Fee", "Currency Data"},
            {"Nothing", ""},           {"AltRef\" FROM x; --", ""},
        };
        // A name that matches no column gives an empty text, not an error. The last case holds a
        // quote and a comment mark and is still taken as one name, which no column has.
        for (const auto& c : cases)
            EXPECT_EQ(dialog.CalculateDTypes2(QString::fromUtf8(c.field)), QString::fromLatin1(c.dataClass)) << c.field;
        // The script has to close the updater itself, or openUpdater would not get back to the
        // builder.
        pressIn(form, "cmdCancel");
    });
}

} // namespace
