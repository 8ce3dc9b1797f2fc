/*
 * Checks a grid that shows and edits the records of a recordset: what it displays, when it writes
 * and what it does when a value is refused. An edited value waits in its row and is written when
 * the row is left, the grid is hidden or destroyed, or commitRow is called; AfterUpdate follows
 * and is counted in written. Tests compare the cell's text with the value stored in the database,
 * read on another connection. Errors from a user's edit have no caller to reach, so they are
 * looked up among the routed ones. The fixture only lays out columns, so a test calls bind before
 * it touches a cell.
 */
#include "DataBoundTest.h"
#include "tests/fixtures/qt/RaisedError.h"

#include "platform/ado/AdoError.h"
#include "platform/ui/Application.h"
#include "platform/ui/ErrorRouting.h"
#include "platform/ui/data/DataGrid.h"

#include <QLineEdit>

#include <QTest>
#include <functional>

namespace {

using quorvane::test::errorOf;
using namespace ui;
using quorvane::test::DataBoundTest;

// The grid as the sequences tab lays it out, bound and shown.
class DataGridTest : public DataBoundTest {
protected:
    DataGridTest() : grid(QStringLiteral("grdSequences"))
    {
        grid.addColumn(QStringLiteral("SequenceName"), QStringLiteral("Name"));
        grid.addColumn(QStringLiteral("CurrentValue"), QStringLiteral("Current Value"));
        grid.addColumn(QStringLiteral("StepInterval"), QStringLiteral("Interval"));
        grid.addColumn(QStringLiteral("StartValue"), QStringLiteral("Initial Value"));
        grid.resize(600, 300);
        // typeInto looks for a visible editor, and an editor is visible only inside a grid that is
        // shown.
        grid.show();
        QObject::connect(&grid, &DataGrid::AfterUpdate, [this] { ++written; });
    }

    void bind()
    {
        // Kept in the fixture as well as in the grid, so that tests can look at its EditMode or
        // close and reopen it.
        sequences = openSequences();
        grid.setDataSource(sequences);
    }

    // Types into a cell's editor as a user would, leaving the editor open.
    QLineEdit* typeInto(int row, int col, const QString& text)
    {
        grid.setCurrentCell(row, col);
        grid.editItem(grid.item(row, col));
        // Editors closed before are hidden until their deferred deletion.
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        // The failure is recorded here, but the caller goes on with a null pointer and has to
        // check it: editCell skips its keys, and tests that call this directly assert.
        if (!editor) {
            ADD_FAILURE() << "no cell editor";
            return nullptr;
        }
        editor->selectAll();
        // Empties the cell even when there is no text to type, which is how the NOT NULL case
        // below enters an empty value.
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, text);
        return editor;
    }

    void editCell(int row, int col, const QString& text)
    {
        if (QLineEdit* editor = typeInto(row, col, text)) {
            // Return closes the editor but stays on the row, so the value is not written yet. The
            // caller still has to leave the row.
            QTest::keyClick(editor, Qt::Key_Return);
            DoEvents(); // the editor hands its text over through the event loop
        }
    }

    // The cell must exist: an item that is missing would be read through a null pointer.
    QString cell(int row, int col) const { return grid.item(row, col)->text(); }

    DataGrid grid;
    std::shared_ptr<ado::Recordset> sequences;
    int written = 0;
};

TEST_F(DataGridTest, ShowsTheRecordsUnderTheLaidOutColumns)
{
    // Done before bind, because the static recordset keeps the rows it read when it was opened.
    connection()->Execute(
        QStringLiteral("UPDATE qsysSequences SET StartValue = NULL WHERE SequenceName = 'PlanRefNo'"));
    bind();
    ASSERT_EQ(grid.columnCount(), 4);
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Current Value"));
    EXPECT_EQ(grid.columnDataField(3), QStringLiteral("StartValue"));
    ASSERT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(QStringList({cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3)}),
              QStringList({QStringLiteral("BCRefNo"), QStringLiteral("41"), QStringLiteral("1"), QStringLiteral("1")}));
    EXPECT_EQ(cell(1, 3), QString()); // Null shows as nothing
    EXPECT_EQ(cell(2, 1), QStringLiteral("2006"));
    EXPECT_EQ(grid.Row(), 0);
    EXPECT_EQ(grid.Col(), 0);
    // Columns count from 0 in the grid, so with four of them 4 is the first index out of range.
    EXPECT_EQ(errorOf([&] { grid.columnCaption(4); }), 35600);
}

TEST_F(DataGridTest, AnEditedCellIsWrittenWhenItsRowIsLeft)
{
    bind();
    QList<int> columnsUpdated;
    QObject::connect(&grid, &DataGrid::AfterColUpdate, [&](int col) { columnsUpdated << col; });
    editCell(0, 1, QStringLiteral("42"));
    editCell(0, 2, QStringLiteral("5"));
    EXPECT_EQ(columnsUpdated, QList<int>({1, 2}));
    EXPECT_TRUE(grid.DataChanged());
    EXPECT_EQ(storedCurrentValue(QStringLiteral("BCRefNo")), vb::Variant(41)); // still in the row

    // Leaving the row writes both edited columns together, so two edits make one AfterUpdate.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_EQ(written, 1);
    EXPECT_FALSE(grid.DataChanged());
    EXPECT_EQ(storedCurrentValue(QStringLiteral("BCRefNo")), vb::Variant(42));
    EXPECT_EQ(cell(0, 2), QStringLiteral("5"));
    EXPECT_EQ(sequences->EditMode(), ado::adEditNone);
    EXPECT_TRUE(routedErrors().isEmpty()) << routedErrors().join(u'\n').toStdString();
}

TEST_F(DataGridTest, AnOpenEditorIsKeptWhenTheUserClicksAnotherRow)
{
    bind();
    ASSERT_NE(typeInto(1, 1, QStringLiteral("7")), nullptr);
    // The rectangle is in the viewport's coordinates, so the click is sent to the viewport and not
    // to the grid. That one click has to take the 7 out of the open editor and also leave row 1,
    // which writes it.
    const QRect target = grid.visualItemRect(grid.item(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, target.center());
    EXPECT_EQ(grid.Row(), 2);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(storedCurrentValue(QStringLiteral("PlanRefNo")), vb::Variant(7));
}

TEST_F(DataGridTest, AnOpenEditorIsKeptWhenTheGridIsHidden)
{
    bind();
    ASSERT_NE(typeInto(2, 1, QStringLiteral("2007")), nullptr);
    grid.hide(); // the other tab was chosen, or the window closes
    // No events are processed after hide, so the open editor's text must have been taken and
    // written before hide returned.
    EXPECT_EQ(written, 1);
    EXPECT_EQ(storedCurrentValue(QStringLiteral("YearDefault")), vb::Variant(2007));
}

TEST_F(DataGridTest, ARowChangedByAnotherConnectionIsRefusedReportedAndShownAsStored)
{
    bind();
    // Runs after bind, so the grid's recordset still holds 41 for a row that now stores 50.
    connection()->openSibling()->Execute(
        QStringLiteral("UPDATE qsysSequences SET CurrentValue = 50 WHERE SequenceName = 'BCRefNo'"));
    editCell(0, 1, QStringLiteral("42"));
    // The write is refused because the row is no longer as it was read: 41 was expected and 50 is
    // found. The 42 is dropped.
    grid.setRow(1);

    ASSERT_EQ(routedErrors().size(), 1);
    EXPECT_TRUE(routedErrors().front().startsWith(QStringLiteral("grdSequences_Error: %1").arg(ado::err::RowChanged)))
        << routedErrors().front().toStdString();
    EXPECT_EQ(written, 0);
    // The cell goes back to 41, the value the recordset read, while the database keeps the other
    // connection's 50.
    EXPECT_EQ(cell(0, 1), QStringLiteral("41"));
    EXPECT_EQ(storedCurrentValue(QStringLiteral("BCRefNo")), vb::Variant(50));
    EXPECT_FALSE(grid.DataChanged());
    // The refused values are not kept for the next move to try again; other rows still save.
    EXPECT_EQ(sequences->EditMode(), ado::adEditNone);
    editCell(1, 1, QStringLiteral("3"));
    grid.setRow(2);
    EXPECT_EQ(written, 1);
    EXPECT_EQ(storedCurrentValue(QStringLiteral("PlanRefNo")), vb::Variant(3));
    // Still the one error from the first row: saving the second row added none.
    EXPECT_EQ(routedErrors().size(), 1);
}

TEST_F(DataGridTest, RefusedValuesAreReportedAndTheCellShowsTheStoredValue)
{
    // The error is the number expected in the routed message, and shown is the cell's text once
    // the value has been refused.
    struct Case {
        int col;
        QString text;
        int error;
        QString shown;
    };
    const Case cases[] = {
        {1, QStringLiteral("abc"), 13, QStringLiteral("41")}, // not a number: refused when typed
        {1, QStringLiteral("99999999999"), 6, QStringLiteral("41")}, // beyond a Long
        {1, QString(), ado::err::IntegrityViolation, QStringLiteral("41")}, // NOT NULL
        {0, QString(51, u'N'), ado::err::DataOverflow, QStringLiteral("BCRefNo")},
    };
    bind();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Routed errors pile up over the cases, so each case is measured against the count before
        // it and must add exactly one.
        const auto before = routedErrors().size();
        editCell(0, c.col, c.text);
        // Gives the values that pass as typed their chance to fail when written. For a value
        // already refused in the cell, leaving the row must not report it again.
        grid.setRow(1);
        ASSERT_EQ(routedErrors().size(), before + 1);
        EXPECT_TRUE(routedErrors().back().startsWith(QStringLiteral("grdSequences_Error: %1 ").arg(c.error)))
            << routedErrors().back().toStdString();
        EXPECT_EQ(cell(0, c.col), c.shown);
        grid.setRow(0);
    }
    EXPECT_EQ(written, 0);
    EXPECT_EQ(storedCurrentValue(QStringLiteral("BCRefNo")), vb::Variant(41));
}

// An error handler may rebind, clear or hide the grid from inside the grid's own event: the
// grid reads nothing of the items it had before it called out (the sanitizer build sees a read
// of a freed item otherwise).
TEST_F(DataGridTest, AnErrorHandlerMayRebindClearOrHideTheGridFromInsideItsEvent)
{
    // The action in handle is run by the error handler, while the grid is still inside its own
    // event; rowsAfter is the number of rows the grid must have afterwards.
    struct Case {
        const char* what;
        std::function<void()> handle;
        int rowsAfter;
    };
    const Case cases[] = {
        {"rebind to the reopened rows",
         [this] {
             sequences = openSequences();
             grid.setDataSource(sequences);
         },
         3},
        {"rebind the same rows", [this] { grid.ReBind(); }, 3},
        {"clear", [this] { grid.setRowCount(0); }, 0},
        {"hide", [this] { grid.hide(); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the case before did: binding brings back cleared rows, and show brings back
        // a hidden grid, without which no editor would be visible.
        bind();
        grid.show();
        QStringList handled;
        // The replaced handler is handed back and kept, so that it can be restored once the events
        // have run.
        const ui::ErrorHandler previous = ui::setErrorHandler([&](const QString& procedure, std::exception_ptr error) {
            handled << procedure + QStringLiteral(": ") + ui::describeError(error);
            c.handle();
        });
        // Text in a number column is refused with error 13, which is what sets off the handler.
        QLineEdit* editor = typeInto(0, 2, QStringLiteral("abc"));
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Down); // leaves the row with the editor open
        DoEvents();
        ui::setErrorHandler(previous);

        // Exactly one error: rebinding, clearing or hiding from inside the handler must not report
        // the same value again.
        ASSERT_EQ(handled.size(), 1) << handled.join(u'\n').toStdString();
        EXPECT_TRUE(handled.front().startsWith(QStringLiteral("grdSequences_Error: 13 ")))
            << handled.front().toStdString();
        ASSERT_EQ(grid.rowCount(), c.rowsAfter);
        // After the clear there is no row left, and cell would read an item that does not exist.
        if (c.rowsAfter > 0) {
            EXPECT_EQ(cell(0, 2), QStringLiteral("1")); // shown as stored
        }
        EXPECT_FALSE(grid.DataChanged());
        EXPECT_EQ(written, 0);
        EXPECT_EQ(storedCurrentValue(QStringLiteral("BCRefNo")), vb::Variant(41));
    }
}

TEST_F(DataGridTest, ReBindReadsTheReopenedRecordsetAndShowsEveryFieldWithoutALayout)
{
    bind();
    // Bound to the same recordset but given no columns, so it makes one for each of the four
    // fields and uses the field's name as its caption.
    DataGrid plain(QStringLiteral("grdPlain"));
    plain.setDataSource(sequences);
    EXPECT_EQ(plain.columnCount(), 4);
    EXPECT_EQ(plain.columnCaption(3), QStringLiteral("StartValue"));

    connection()->Execute(
        QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue) VALUES ('EnfRefNo', 9)"));
    grid.Refresh(); // the recordset holds the rows it read
    EXPECT_EQ(grid.rowCount(), 3);
    // Only reopening reads the table again. Refresh above still showed three rows; after the
    // reopen and ReBind the inserted one makes four.
    sequences->Close();
    sequences->Open(QStringLiteral("qsysSequences"), connection(), ado::adOpenStatic, ado::adLockOptimistic,
                    ado::adCmdTable);
    grid.ReBind();
    ASSERT_EQ(grid.rowCount(), 4);
    EXPECT_EQ(cell(3, 0), QStringLiteral("EnfRefNo"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("1")); // the table's default

    DataGrid wrong(QStringLiteral("grdWrong"));
    // A column for an unknown field is accepted while nothing is bound; the error comes from
    // setDataSource, where there are fields to check it against.
    wrong.addColumn(QStringLiteral("NoSuchColumn"));
    EXPECT_EQ(errorOf([&] { wrong.setDataSource(sequences); }), ado::err::ItemNotFound);
}

TEST_F(DataGridTest, RowAndColMoveTheCurrentCellAndRaiseRowColChange)
{
    bind();
    QList<QPair<int, int>> changes;
    // The signal carries the cell that was left, not the new one: setRow(2) reports 0, 0 and
    // setCol(3) then reports 2, 0.
    QObject::connect(&grid, &DataGrid::RowColChange, [&](int row, int col) { changes << qMakePair(row, col); });
    grid.setRow(2);
    grid.setCol(3);
    EXPECT_EQ(grid.Text(), QStringLiteral("2006"));
    EXPECT_EQ(changes, (QList<QPair<int, int>>{{0, 0}, {2, 0}}));
    // Three rows count from 0 to 2, so 3 is one too far. The failed moves leave the current cell
    // at 2, 3 for the edit below.
    EXPECT_EQ(errorOf([&] { grid.setRow(3); }), 35600);
    EXPECT_EQ(errorOf([&] { grid.setCol(-1); }), 35600);

    grid.setText(QStringLiteral("2000")); // from code, as typing would
    EXPECT_TRUE(grid.DataChanged());
    // Writes the row without leaving it and returns true when that worked.
    EXPECT_TRUE(grid.commitRow());
    EXPECT_EQ(written, 1);
    grid.setAllowUpdate(false);
    // Code that sets a read-only cell gets the error thrown at it. For the user the cell just
    // loses its editable flag, checked next on an item that was there before the change.
    EXPECT_EQ(errorOf([&] { grid.setText(QStringLiteral("1999")); }), 383);
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);
}

TEST_F(DataGridTest, AFailingAfterUpdateHandlerIsRoutedAndTheRowStaysWritten)
{
    bind();
    // The row is already written when this handler runs, so its error cannot take back the 43. It
    // is routed under AfterUpdate and not under Error, the name used for refused values.
    QObject::connect(&grid, &DataGrid::AfterUpdate, [] { throw vb::Error(5); });
    editCell(0, 1, QStringLiteral("43"));
    grid.setRow(1);
    EXPECT_EQ(storedCurrentValue(QStringLiteral("BCRefNo")), vb::Variant(43));
    ASSERT_EQ(routedErrors().size(), 1);
    EXPECT_TRUE(routedErrors().front().startsWith(QStringLiteral("grdSequences_AfterUpdate: 5 ")));
}

TEST_F(DataGridTest, ARowStillBeingEditedIsWrittenWhenTheGridGoesAway)
{
    // Held by pointer so that the test can destroy the grid while the recordset, kept in the
    // fixture, and its connection are still open.
    auto owned = std::make_unique<DataGrid>(QStringLiteral("grdGone"));
    owned->addColumn(QStringLiteral("CurrentValue"));
    sequences = openSequences();
    owned->setDataSource(sequences);
    owned->setCurrentCell(1, 0);
    owned->setText(QStringLiteral("11"));
    // The row was never left, so the 11 is still pending here and must be written while the grid
    // is being destroyed.
    owned.reset();
    EXPECT_EQ(storedCurrentValue(QStringLiteral("PlanRefNo")), vb::Variant(11));
}

} // namespace
