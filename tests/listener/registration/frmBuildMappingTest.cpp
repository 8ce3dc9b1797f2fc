// The mapping builder offscreen: elements dragged from its tree onto its rows with the mouse
// events a user's drag sends, ticks clicked where the tick box is drawn, boxes answered by the
// scripted prompter, and the main window a real one.
#include "RegistrationTest.h"
#include "tests/fixtures/ui/DragDrop.h"
#include "tests/fixtures/ui/UserInput.h"

#include "listener/registration/frmBuildMapping.h"

#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/com/LibraryRegistration.h"
#include "platform/ui/Application.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/Node.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbConstants.h"

#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "BuiltPaths.h"

namespace {

using listener::frmBuildMapping;
using quorvane::test::clickTickBox;
using quorvane::test::dragNodeToItem;
using quorvane::test::dropAt;
using registrationtest::RegistrationTest;
using namespace ui;

// Sub-items of a column-list row.
constexpr int Mapped = 2;
constexpr int Default = 3;

// Prefixed to the documents that open with an XML declaration. The tree test also loads a document
// without it, so both forms are covered.
const QString declaration = QStringLiteral("<?xml version=\"1.0\"?>\n");
// Six children under the root, which the tree shows as twelve nodes, an element and a value for
// each. The lengths matter to the drop cases: "1 High Street" has 13 characters and overruns
// POSTCODE's 8, "ANN" fits, and "yes" is longer than COUNCIL's 2 without being refused there.
const QString sample = declaration
    + QStringLiteral("<DGSA><SubID>SAP-2001</SubID><Name>ANN</Name><Surname>JONES</Surname>"
                     "<Site>1 High Street</Site><Council>yes</Council><X>x</X></DGSA>");

// A row of the main window's column list.
struct Column {
    // Serves as the row's key as well as its text, so a name may stand only once in a set of rows.
    const char* name;
    // Held as text, as the list holds it. The tests here use "200" for columns that take text and
    // "2" for the COUNCIL flag column.
    const char* type;
    const char* length;
    // Element names in the tree's upper case, joined by " + " with the spaces when a column takes
    // several, as in "NAME + SURNAME". An empty text means the column is unmapped.
    const char* mapped = "";
    bool ticked = false;
    const char* defaultValue = "";
};

// Fixture that fills the main window's list, opens builders over it and reads back what they did.
// A test calls mainRows first, then open, because a builder copies the rows as it loads; changing
// the main list afterwards does not reach a builder that is already open.
class frmBuildMappingTest : public RegistrationTest {
protected:
    // Every test starts on destination 1, the one whose column label reads TarnCONTROL. The
    // caption test relies on this as its starting point.
    frmBuildMappingTest() { useDestination(1, QStringLiteral("TC")); }

    // Replaces the whole column list, so the cases of a table can call it one after another
    // without rows left over from the case before.
    void mainRows(const std::vector<Column>& columns)
    {
        list()->Clear();
        for (const Column& c : columns) {
            const QString name = QString::fromUtf8(c.name);
            ListItem* item = list()->add(name, name);
            item->setToolTipText(QStringLiteral("About ") + name);
            // The order here is the order of the list's sub-items, counted from 1. The mapping
            // stands second because Mapped is 2; moving an entry would shift the meaning of every
            // index the tests read.
            const QString subItems[] = {
                QStringLiteral("sample"),  QString::fromUtf8(c.mapped), QString::fromUtf8(c.defaultValue),
                QString::fromUtf8(c.type), QStringLiteral("YES"),       QString::fromUtf8(c.length)};
            // Sub-items count from 1 and the array from 0, hence the minus one: sub-item 2 takes
            // subItems[1], the mapping.
            for (int index = 1; index <= 6; ++index) {
                item->setSubItems(index, subItems[index - 1]);
                // Gives each sub-item a key of its own, such as "SUBID2" for the mapping of SUBID,
                // so the tests can tell whether a copy keeps the keys as well as the texts.
                item->setSubItemKey(index, name + QString::number(index));
            }
            item->setChecked(c.ticked);
        }
    }

    // A builder on a received document, loaded and shown.
    std::unique_ptr<frmBuildMapping> open(const QString& type = QStringLiteral("DGSAPFULL"),
                                          const QString& xml = sample)
    {
        auto builder = std::make_unique<frmBuildMapping>(*window);
        // The document has to be set before Show, since loading reads it to build the tree. A
        // builder shown without one records errors and has an empty tree.
        builder->setXMLObject(vb::Variant(std::make_shared<zuduzuru::ZuduZuruDocument>(type, xml)));
        builder->Show();
        // Lets the pending window events run, so that a test finds the builder loaded and
        // activated with its captions set.
        DoEvents();
        return builder;
    }

    // Element nodes are keyed by the upper-case name with "_P" added, so "NAME" finds "NAME_P".
    // Their value nodes end in "_VALUE0" and are not found here.
    static Node* element(frmBuildMapping& builder, const QString& name)
    {
        return builder.tvwSource()->find(name + QStringLiteral("_P"));
    }
    // The node's picture: 1 for an element not marked as mapped, 2 for a marked one. An element
    // missing from the tree gives a text instead, so a comparison with 1 or 2 fails with a
    // readable message and no null node is dereferenced.
    static QVariant picture(frmBuildMapping& builder, const QString& name)
    {
        Node* node = element(builder, name);
        return node ? node->Image() : QVariant(QStringLiteral("no node"));
    }
    static ListItem* builderRow(frmBuildMapping& builder, const QString& column)
    {
        return builder.lstControl()->item(column);
    }

    // Returns false when the tree has no such element, otherwise what the mouse drag reports. The
    // column must be a row of the builder, because its item is dereferenced without a check.
    static bool drag(frmBuildMapping& builder, const QString& name, const QString& column,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Node* node = element(builder, name);
        if (!node)
            return false;
        return dragNodeToItem(*builder.tvwSource(), *node, *builder.lstControl(), *builderRow(builder, column),
                              modifiers);
    }

    // "procedure value" of every Error.log record, in order.
    QStringList errorRecords() const
    {
        // Opened in binary so that the line ends arrive as \r\n on every platform, which the
        // pattern below spells out. When there is no log the text stays empty, and so does the
        // list of records.
        std::ifstream in(logFolder() / "Error.log", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        QStringList records;
        // Takes the number from the "Error Value" line, passes over exactly one line and takes the
        // procedure from the next. The groups are put together in reverse, giving for example
        // "frmBuildMapping.Form_Load 35601".
        const QRegularExpression record(
            QStringLiteral("Error Value =([^\r]*)\r\n[^\r]*\r\nError Procedure =([^\r]*)\r\n"));
        for (const QRegularExpressionMatch& m : record.globalMatch(QString::fromStdString(text.str())))
            records << m.captured(2) + u' ' + m.captured(1);
        return records;
    }

    // One text per row with its key, text, tool tip, tick and the six keyed sub-items, such as
    // "SUBID|SUBID|About SUBID|x|SUBID1=sample|...". Comparing two of these lists shows a change
    // in any of them and also a change in the order of the rows.
    std::vector<QString> mainTexts()
    {
        std::vector<QString> texts;
        for (int index = 1; index <= list()->count(); ++index) {
            ListItem* item = list()->item(index);
            QString text =
                item->Key() + u'|' + item->Text() + u'|' + item->ToolTipText() + u'|' + (item->Checked() ? u'x' : u'-');
            for (int sub = 1; sub <= 6; ++sub)
                text += u'|' + item->subItemKey(sub) + u'=' + item->SubItems(sub);
            texts.push_back(text);
        }
        return texts;
    }
};

// The boxes a drop can bring.
enum class Box {
    ValueTooLong, // the value check's own refusal of an over-long text
    Mismatch,
    Override,
    TooLong, // the drop's own question
};

// One expected box of a drop. The answers of a case are listed in the order the boxes come up.
struct Answer {
    Box box;
    // Counts only for the two Yes/No boxes, Override and TooLong. The other two have just an OK
    // button and are answered vbOK whatever stands here.
    int answer = vbOK;
    // Truncation switched off in the main window while the box is up.
    bool truncationOffWhileUp = false;
};

// Each case drops one element on one row and names the boxes it must bring and the state it must
// leave. A plain drop replaces the mapping and ticks the row, asking first if the column has a
// default. Shift on a mapped row adds the element and leaves the tick as it was; on an empty row,
// or together with Ctrl, it acts as a plain drop.
TEST_F(frmBuildMappingTest, DropsMapReplaceOrAddByModifiersMappingDefaultsAndLength)
{
    const Qt::KeyboardModifiers plain = Qt::NoModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const struct {
        const char* what;
        Column row; // the row dropped on; COUNCIL (a flag) stays beside it
        // The setting before the drop. With it on, the value check lets an over-long text through,
        // so the drop's own question can only appear if the setting goes off in between.
        bool truncate;
        const char* element;
        Qt::KeyboardModifiers modifiers;
        std::vector<Answer> answers;
        const char* mappedAfter;
        bool tickedAfter;
        int elementPicture; // of the dropped element afterwards
        // Shows whether an earlier mapping let go of its element. Replacing SURNAME by NAME puts
        // it back to 1, while adding NAME to a ticked SURNAME row leaves it at 2.
        int surnamePicture;
        bool truncateAfter;
    } cases[] = {
        {"plain on an empty row", {"POSTCODE", "200", "8"}, false, "NAME", plain, {}, "NAME", true, 2, 1, false},
        {"plain, too long, truncation off: the value check refuses",
         {"POSTCODE", "200", "8"},
         false,
         "SITE",
         plain,
         {{Box::ValueTooLong}, {Box::Mismatch}},
         "",
         false,
         1,
         1,
         false},
        {"plain, too long, truncation on", {"POSTCODE", "200", "8"}, true, "SITE", plain, {}, "SITE", true, 2, 1, true},
        {"plain replaces SURNAME with NAME: a name inside another is not part of it",
         {"POSTCODE", "200", "8", "SURNAME", true},
         false,
         "NAME",
         plain,
         {},
         "NAME",
         true,
         2,
         1,
         false},
        {"plain, default set, Yes",
         {"POSTCODE", "200", "8", "", false, "Agent"},
         false,
         "NAME",
         plain,
         {{Box::Override, vbYes}},
         "NAME",
         true,
         2,
         1,
         false},
        {"plain, default set, No",
         {"POSTCODE", "200", "8", "SURNAME", true, "Agent"},
         false,
         "NAME",
         plain,
         {{Box::Override, vbNo}},
         "SURNAME",
         true,
         1,
         2,
         false},
        {"plain, default set, No; too long once truncation went off: Yes still cancels",
         {"POSTCODE", "200", "8", "SURNAME", true, "Agent"},
         true,
         "SITE",
         plain,
         {{Box::Override, vbNo, true}, {Box::TooLong, vbYes}},
         "SURNAME",
         true,
         1,
         2,
         true},
        {"plain, default set, Yes; too long once truncation went off, No",
         {"POSTCODE", "200", "8", "", false, "Agent"},
         true,
         "SITE",
         plain,
         {{Box::Override, vbYes, true}, {Box::TooLong, vbNo}},
         "",
         false,
         1,
         1,
         false},
        {"plain, default set, Yes; too long once truncation went off, Yes",
         {"POSTCODE", "200", "8", "SURNAME", true, "Agent"},
         true,
         "SITE",
         plain,
         {{Box::Override, vbYes, true}, {Box::TooLong, vbYes}},
         "SITE",
         true,
         2,
         1,
         true},
        {"plain on a row naming the element already",
         {"POSTCODE", "200", "8", "SURNAME + NAME", true, "Agent"},
         false,
         "NAME",
         plain,
         {{Box::Override, vbYes}},
         "SURNAME + NAME",
         true,
         2,
         2,
         false},
        {"plain, a flag word longer than the flag column: only text is cut",
         {"COUNCIL", "2", "2"},
         false,
         "COUNCIL",
         plain,
         {},
         "COUNCIL",
         true,
         2,
         1,
         false},
        {"plain, a name on a flag column",
         {"COUNCIL", "2", "2"},
         false,
         "NAME",
         plain,
         {{Box::Mismatch}},
         "",
         false,
         1,
         1,
         false},
        {"Shift on a mapped row adds, asking nothing",
         {"POSTCODE", "200", "8", "SURNAME", true, "Agent"},
         false,
         "NAME",
         shift,
         {},
         "SURNAME + NAME",
         true,
         2,
         2,
         false},
        {"Shift leaves the tick alone",
         {"POSTCODE", "200", "8", "SURNAME", false},
         false,
         "NAME",
         shift,
         {},
         "SURNAME + NAME",
         false,
         2,
         1,
         false},
        {"Shift on a row naming the element already",
         {"POSTCODE", "200", "8", "NAME + SURNAME", true},
         false,
         "NAME",
         shift,
         {},
         "NAME + SURNAME",
         true,
         2,
         2,
         false},
        {"Shift, too long: the value is checked first",
         {"POSTCODE", "200", "8", "SURNAME", true},
         false,
         "SITE",
         shift,
         {{Box::ValueTooLong}, {Box::Mismatch}},
         "SURNAME",
         true,
         1,
         2,
         false},
        {"Shift on an empty row drops plainly",
         {"POSTCODE", "200", "8", "", false, "Agent"},
         false,
         "NAME",
         shift,
         {{Box::Override, vbNo}},
         "",
         false,
         1,
         1,
         false},
        {"Shift on an empty row drops plainly, Yes",
         {"POSTCODE", "200", "8", "", false, "Agent"},
         false,
         "NAME",
         shift,
         {{Box::Override, vbYes}},
         "NAME",
         true,
         2,
         1,
         false},
        {"Shift with Ctrl replaces",
         {"POSTCODE", "200", "8", "SURNAME", true},
         false,
         "NAME",
         Qt::ShiftModifier | Qt::ControlModifier,
         {},
         "NAME",
         true,
         2,
         1,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString column = QString::fromUtf8(c.row.name);
        std::vector<Column> rows = {c.row};
        // Adds the flag column beside the case's own row, except where that row is COUNCIL itself,
        // which would put the same key in the list twice.
        if (column != u"COUNCIL")
            rows.push_back({"COUNCIL", "2", "2"});
        mainRows(rows);
        window->setTruncateStrings(c.truncate ? 1 : 0);
        auto builder = open();
        const QString dropped = QString::fromUtf8(c.element);
        for (const Answer& a : c.answers) {
            // Runs while the box is up and so changes the setting between the value check and the
            // length check. With truncation on, SITE passes the first; the Override box turns it
            // off, and 13 characters against 8 then bring the TooLong question. Yes there turns
            // truncation on again even if Override was answered No, and No leaves it off.
            auto whileUp = [this, off = a.truncationOffWhileUp] {
                if (off)
                    window->setTruncateStrings(0);
            };
            switch (a.box) {
            case Box::ValueTooLong:
                // The text names SITE's value outright, so only a case that drops SITE can expect
                // this box. In the table it is followed by the Mismatch box, as the refused value
                // then counts as not matching the column.
                prompter().expectMsgBox(
                    QStringLiteral("The value 1 High Street exceeds the maximum length of the column ") + column
                        + QStringLiteral(". Choose 'Truncate strings?' from Settings."),
                    vbOKOnly | vbSystemModal, QStringLiteral("Source data too long"), vbOK, whileUp);
                break;
            case Box::Mismatch:
                prompter().expectMsgBox(QStringLiteral("The dropped data doesn't match the column datatype"),
                                        vbOKOnly | vbCritical | vbSystemModal, QStringLiteral("Data type mismatch"),
                                        vbOK, whileUp);
                break;
            case Box::Override:
                prompter().expectMsgBox(
                    QStringLiteral(
                        "The current default type specifies a default for this column. Do you want to override?"),
                    vbYesNo | vbSystemModal, QStringLiteral("Override default?"), a.answer, whileUp);
                break;
            case Box::TooLong:
                prompter().expectMsgBox(
                    QStringLiteral("Data from the source column exceeds the length of the destination "
                                   "column. Do you want to truncate the data?"),
                    vbYesNo | vbSystemModal, QStringLiteral("Source data too long"), a.answer, whileUp);
                break;
            }
        }

        // True is expected for the refused and cancelled drops as well, so it says only that the
        // drag went through. Whether the mapping changed is for the checks below.
        ASSERT_TRUE(drag(*builder, dropped, column, c.modifiers));

        EXPECT_TRUE(prompter().verify());
        ListItem* target = builderRow(*builder, column);
        EXPECT_EQ(target->SubItems(Mapped), QString::fromUtf8(c.mappedAfter));
        EXPECT_EQ(target->Checked(), c.tickedAfter);
        EXPECT_EQ(picture(*builder, dropped), QVariant(c.elementPicture));
        if (dropped != u"SURNAME") {
            EXPECT_EQ(picture(*builder, QStringLiteral("SURNAME")), QVariant(c.surnamePicture));
        }
        // The setting and its tick box in the main window are checked apart, since a Yes to the
        // length question has to change both.
        EXPECT_EQ(window->TruncateStrings(), c.truncateAfter ? 1 : 0);
        EXPECT_EQ(window->chkTruncateStrings()->Value(), c.truncateAfter ? 1 : 0);
        // The main window's rows stay as they were while the builder is open.
        EXPECT_EQ(row(column)->SubItems(Mapped), QString::fromUtf8(c.row.mapped));
        // Unloading writes the builder's rows back into the main window, so the check that those
        // rows are untouched has to come before it.
        builder->Unload();
    }
    // The log is not cleared between the cases, so a record left by any of them fails here,
    // outside the trace that names the case.
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(u'\n').toStdString();
}

TEST_F(frmBuildMappingTest, ADropAwayFromTheRowsOrOfForeignTextChangesNothing)
{
    mainRows({{"POSTCODE", "200", "8"}, {"SURNAME", "200", "20"}});
    auto builder = open();
    ListView& rows = *builder->lstControl();

    QMimeData name;
    name.setText(QStringLiteral("NAME"));
    const QRect last = rows.visualItemRect(rows.item(2));
    // A point 30 pixels under the last row. The item's rectangle is counted from below the header,
    // so the header's height is added, and the sum is turned into twips to match the 150 given for
    // x. The list takes the drop there, yet no row may change.
    EXPECT_TRUE(dropAt(rows, 150, twipsFromPixels(rows.header()->height() + last.bottom() + 30), name));
    // Text that names no element of this document, or names one in other letters.
    for (const char* text : {"Somebody else's text", "name", ""}) {
        QMimeData foreign;
        foreign.setText(QString::fromUtf8(text));
        quorvane::test::dropOnItem(rows, *rows.item(1), foreign);
    }

    for (int index = 1; index <= 2; ++index) {
        EXPECT_EQ(rows.item(index)->SubItems(Mapped), QString());
        EXPECT_FALSE(rows.item(index)->Checked());
    }
    EXPECT_EQ(picture(*builder, QStringLiteral("NAME")), QVariant(1));
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(u'\n').toStdString();
}

TEST_F(frmBuildMappingTest, PressingOnAValueDragsItsElement)
{
    mainRows({{"POSTCODE", "200", "8"}});
    auto builder = open();
    // The child node that shows the element's text. It has no mapping name of its own, so a drag
    // begun on it has to carry the parent's.
    Node* value = builder->tvwSource()->node(QStringLiteral("NAME_VALUE0"));
    EXPECT_EQ(value->Text(), QStringLiteral("ANN"));

    ASSERT_TRUE(dragNodeToItem(*builder->tvwSource(), *value, *builder->lstControl(),
                               *builderRow(*builder, QStringLiteral("POSTCODE"))));

    // The press moves the selection from the value to its element, and the row receives "NAME" and
    // not the value "ANN".
    EXPECT_EQ(builder->tvwSource()->selectedItem(), element(*builder, QStringLiteral("NAME")));
    EXPECT_EQ(builderRow(*builder, QStringLiteral("POSTCODE"))->SubItems(Mapped), QStringLiteral("NAME"));
}

TEST_F(frmBuildMappingTest, LoadingCopiesTheRowsAndMarksTheElementsOfTickedRows)
{
    mainRows({{"SUBID", "200", "50", "SubID", false},
              {"APPLICANT_NAME", "200", "100", "NAME + SURNAME", true, "Agent"},
              {"POSTCODE", "200", "8", "SITE", false},
              {"COUNCIL", "2", "2", "COUNCIL", true}});
    // Taken before the builder opens, to show at the end that loading only reads the main window's
    // rows.
    const std::vector<QString> before = mainTexts();
    auto builder = open();

    ListView& rows = *builder->lstControl();
    ASSERT_EQ(rows.count(), 4);
    for (int index = 1; index <= 4; ++index) {
        const ListItem* copy = rows.item(index);
        const ListItem* original = list()->item(index);
        EXPECT_EQ(copy->Key(), original->Key());
        EXPECT_EQ(copy->Text(), original->Text());
        EXPECT_EQ(copy->ToolTipText(), original->ToolTipText());
        EXPECT_EQ(copy->Checked(), original->Checked());
        for (int sub = 1; sub <= 6; ++sub) {
            EXPECT_EQ(copy->SubItems(sub), original->SubItems(sub));
            EXPECT_EQ(copy->subItemKey(sub), original->subItemKey(sub));
        }
    }
    // Unticked rows mark nothing, whatever they hold.
    EXPECT_EQ(picture(*builder, QStringLiteral("NAME")), QVariant(2));
    // SURNAME is marked through the second half of "NAME + SURNAME", so a joined mapping is split
    // and each of its elements marked. SITE and SUBID stay at 1 because only unticked rows name
    // them.
    EXPECT_EQ(picture(*builder, QStringLiteral("SURNAME")), QVariant(2));
    EXPECT_EQ(picture(*builder, QStringLiteral("COUNCIL")), QVariant(2));
    EXPECT_EQ(picture(*builder, QStringLiteral("SITE")), QVariant(1));
    EXPECT_EQ(picture(*builder, QStringLiteral("SUBID")), QVariant(1));
    EXPECT_EQ(mainTexts(), before);
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(u'\n').toStdString();
}

TEST_F(frmBuildMappingTest, AMappingThatNamesNoElementIsRecordedAndTheRestLoads)
{
    // "Site+Town" joins without the spaces: as a whole it names no element.
    mainRows({{"SUBID", "200", "50", "GONE + SUBID", true}, {"POSTCODE", "200", "8", "SITE+TOWN", true}});
    auto builder = open();

    // A mapping that cannot be resolved does not cost its row: both rows are copied.
    EXPECT_EQ(builder->lstControl()->count(), 2);
    // GONE is not in the tree and gives the first record, but SUBID after it in the same mapping
    // is still marked. "SITE+TOWN" is looked up as one name and gives the second record.
    EXPECT_EQ(picture(*builder, QStringLiteral("SUBID")), QVariant(2));
    EXPECT_EQ(errorRecords(),
              QStringList({QStringLiteral("frmBuildMapping.Form_Load 35601"),
                           QStringLiteral("frmBuildMapping.Form_Load 35601")}));
}

// Unticking clears the row's mapping and sets each of its elements back to picture 1, unless
// another row still names it. In the first case NAME and X go back to 1, while SURNAME stays at 2
// because AGENT_NAME maps it as well.
TEST_F(frmBuildMappingTest, UntickingLetsEachElementOfTheMappingGoUnlessAnotherRowNamesIt)
{
    const struct {
        const char* what;
        std::vector<Column> rows; // the first row is unticked by the user
        std::vector<std::pair<const char*, int>> pictures;
        bool tickedAfter;
    } cases[] = {
        {"a joined mapping: each element separately",
         {{"APPLICANT_NAME", "200", "100", "NAME + SURNAME + X", true}, {"AGENT_NAME", "200", "100", "SURNAME", true}},
         {{"NAME", 1}, {"SURNAME", 2}, {"X", 1}},
         false},
        {"a name inside another row's name is not named by it",
         {{"APPLICANT_NAME", "200", "100", "NAME", true}, {"AGENT_NAME", "200", "100", "SURNAME", true}},
         {{"NAME", 1}, {"SURNAME", 2}},
         false},
        {"an element two other rows name too",
         {{"APPLICANT_NAME", "200", "100", "SITE", true},
          {"AGENT_NAME", "200", "100", "SITE", true},
          {"SITE_ADDRESS", "200", "100", "SITE + X", true}},
         {{"SITE", 2}, {"X", 2}},
         false},
        {"an empty row ticked is unticked again", {{"APPLICANT_NAME", "200", "100"}}, {{"NAME", 1}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mainRows(c.rows);
        auto builder = open();
        ListItem* first = builder->lstControl()->item(1);

        // A click on a row without a mapping first ticks it, and the builder takes the tick off
        // again, so the empty row of the last case also ends unticked.
        clickTickBox(*builder->lstControl(), first);

        EXPECT_EQ(first->SubItems(Mapped), QString());
        EXPECT_EQ(first->Checked(), c.tickedAfter);
        for (const auto& [name, expected] : c.pictures)
            EXPECT_EQ(picture(*builder, QString::fromUtf8(name)), QVariant(expected)) << name;
        // Starts at 1 to leave out the unticked row. The vector counts from 0 and the list from 1,
        // so c.rows[1] is compared with item 2.
        for (size_t index = 1; index < c.rows.size(); ++index)
            EXPECT_EQ(builder->lstControl()->item(static_cast<int>(index) + 1)->SubItems(Mapped),
                      QString::fromUtf8(c.rows[index].mapped));
        builder->Unload();
    }
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(u'\n').toStdString();
}

TEST_F(frmBuildMappingTest, ReplacingAJoinedMappingLetsEachOfItsElementsGo)
{
    mainRows({{"APPLICANT_NAME", "200", "100", "NAME + SURNAME", true}, {"AGENT_NAME", "200", "100", "SURNAME", true}});
    auto builder = open();

    // A plain drop over a joined mapping releases its old elements one by one: NAME goes back to
    // 1, while SURNAME keeps 2 through AGENT_NAME.
    ASSERT_TRUE(drag(*builder, QStringLiteral("SUBID"), QStringLiteral("APPLICANT_NAME")));

    EXPECT_EQ(builderRow(*builder, QStringLiteral("APPLICANT_NAME"))->SubItems(Mapped), QStringLiteral("SUBID"));
    EXPECT_EQ(picture(*builder, QStringLiteral("NAME")), QVariant(1));
    EXPECT_EQ(picture(*builder, QStringLiteral("SURNAME")), QVariant(2));
    EXPECT_EQ(picture(*builder, QStringLiteral("SUBID")), QVariant(2));
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(u'\n').toStdString();
}

TEST_F(frmBuildMappingTest, ClosingPutsTheRowsBackIntoTheMainWindow)
{
    mainRows(
        {{"SUBID", "200", "50"}, {"POSTCODE", "200", "8", "SURNAME", true}, {"COUNCIL", "2", "2", "", false, "0"}});
    const std::vector<QString> before = mainTexts();

    // Without a change the same rows come back, in the same order.
    window->setMappingFormLoaded(-1);
    auto unchanged = open();
    // Unload has to put back the rows and clear the main window's MappingFormLoaded. The test sets
    // that flag to -1 beforehand, so the 0 found afterwards is a change made by the unload.
    EXPECT_TRUE(unchanged->Unload());
    EXPECT_EQ(mainTexts(), before);
    EXPECT_EQ(window->MappingFormLoaded(), 0);
    // Loaded again, it starts from the main window's rows and the document once more.
    unchanged->Show();
    // The same object is loaded a second time. Three rows and twelve nodes show that neither the
    // list nor the tree still held the contents of the first load, which would have doubled them
    // or raised duplicate keys.
    EXPECT_EQ(unchanged->lstControl()->count(), 3);
    EXPECT_EQ(unchanged->tvwSource()->count(), 12);
    EXPECT_EQ(picture(*unchanged, QStringLiteral("SURNAME")), QVariant(2));
    EXPECT_TRUE(unchanged->Unload());
    EXPECT_TRUE(errorRecords().isEmpty()) << errorRecords().join(u'\n').toStdString();

    auto builder = open();
    ASSERT_TRUE(drag(*builder, QStringLiteral("SUBID"), QStringLiteral("SUBID")));
    clickTickBox(*builder->lstControl(), builderRow(*builder, QStringLiteral("POSTCODE")));
    window->setMappingFormLoaded(-1);
    // Closing the window must do the same as Unload: write the rows back, clear the flag and leave
    // the form unloaded.
    EXPECT_TRUE(builder->close());

    // Starts from the old rows and replaces the two that were changed, so the COUNCIL row with its
    // default "0" is expected back exactly as it was.
    std::vector<QString> after = before;
    after[0] =
        QStringLiteral("SUBID|SUBID|About SUBID|x|SUBID1=sample|SUBID2=SUBID|SUBID3=|SUBID4=200|SUBID5=YES|SUBID6=50");
    after[1] =
        QStringLiteral("POSTCODE|POSTCODE|About "
                       "POSTCODE|-|POSTCODE1=sample|POSTCODE2=|POSTCODE3=|POSTCODE4=200|POSTCODE5=YES|POSTCODE6=8");
    EXPECT_EQ(mainTexts(), after);
    EXPECT_EQ(window->MappingFormLoaded(), 0);
    EXPECT_FALSE(builder->isLoaded());
}

TEST_F(frmBuildMappingTest, TheLastWindowToCloseWins)
{
    mainRows({{"SUBID", "200", "50"}, {"POSTCODE", "200", "8"}});
    auto first = open();
    auto second = open();
    ASSERT_TRUE(drag(*first, QStringLiteral("SUBID"), QStringLiteral("SUBID")));
    ASSERT_TRUE(drag(*second, QStringLiteral("NAME"), QStringLiteral("POSTCODE")));

    // Each builder writes back all its rows, not just those it changed. The first stores SUBID's
    // mapping; the second, which copied the rows while that mapping was still empty, then
    // overwrites it and stores its own for POSTCODE.
    first->Unload();
    EXPECT_EQ(row(QStringLiteral("SUBID"))->SubItems(Mapped), QStringLiteral("SUBID"));
    second->Unload();
    EXPECT_EQ(row(QStringLiteral("SUBID"))->SubItems(Mapped), QString());
    EXPECT_EQ(row(QStringLiteral("POSTCODE"))->SubItems(Mapped), QStringLiteral("NAME"));
}

TEST_F(frmBuildMappingTest, AWindowOpenedToShowDeletesItselfOnceClosedAndGoesWithTheMainWindow)
{
    mainRows({{"SUBID", "200", "50"}});
    const vb::Variant document(std::make_shared<zuduzuru::ZuduZuruDocument>(QStringLiteral("DGSAPFULL"), sample));
    // QPointer turns null when the window is destroyed, which lets the test watch windows it does
    // not own. No test code deletes them.
    QPointer<frmBuildMapping> closed = frmBuildMapping::showNew(*window, document);
    QPointer<frmBuildMapping> open = frmBuildMapping::showNew(*window, document);
    ASSERT_TRUE(closed && open);
    EXPECT_TRUE(closed->isVisible());
    EXPECT_EQ(closed->tvwSource()->count(), 12);
    // The main window is the parent although the builder is a window of its own. Qt destroys
    // children with their parent, and this is how the builder still open goes when the main window
    // is reset.
    EXPECT_EQ(closed->parentWidget(), window.get());
    EXPECT_TRUE(closed->isWindow());

    closed->close();
    // The deletion is only looked for once events have run, so code that has closed such a window
    // must not count on the pointer from then on.
    DoEvents();
    EXPECT_TRUE(closed.isNull());
    EXPECT_FALSE(open.isNull());
    window.reset();
    EXPECT_TRUE(open.isNull());
}

TEST_F(frmBuildMappingTest, AWindowWithoutADocumentStillCopiesTheRows)
{
    mainRows({{"SUBID", "200", "50", "SUBID", true}});
    // Built directly because open always sets a document.
    frmBuildMapping builder(*window);
    builder.Show();
    DoEvents();

    EXPECT_EQ(builder.tvwSource()->count(), 0);
    EXPECT_EQ(builder.lstControl()->count(), 1);
    EXPECT_TRUE(builder.lstControl()->item(1)->Checked());
    // Each failed step is recorded and the next one runs: the document's text, its type and its
    // elements; the ticked row's element; the caption.
    EXPECT_EQ(errorRecords(),
              QStringList({QStringLiteral("frmBuildMapping.LoadSourceTree 91"),
                           QStringLiteral("frmBuildMapping.LoadSourceTree 91"),
                           QStringLiteral("frmBuildMapping.LoadSourceTree 91"),
                           QStringLiteral("frmBuildMapping.Form_Load 35601"),
                           QStringLiteral("frmBuildMapping.Form_Activate 91")}));
    EXPECT_TRUE(routedErrors().isEmpty()) << routedErrors().join(u'\n').toStdString();
}

// Sizes one window through the cases in turn. The tree takes about 0.306 of the width, rounded to
// whole pixels of 15 twips, and the list takes the rest between fixed margins.
TEST_F(frmBuildMappingTest, ResizingKeepsTheTreeShareAndTheListMargins)
{
    mainRows({});
    auto builder = open();
    // The tree and the list end 240 twips above the window's inside bottom, with no empty band
    // below them: their height is the inside height less their top (360) and that margin.
    const struct {
        int width;
        int height;
        // listLeft is treeWidth plus 585, and listWidth is the width less listLeft less 330: 12225
        // - 4320 - 330 = 7575. At width 1200 that gives 1200 - 945 - 330 = -75, so the list keeps
        // the 4755 of the case before. The cases therefore depend on their order.
        int treeWidth, listLeft, listWidth;
        bool moves; // false: 1485 twips high or less, nothing moves
    } cases[] = {
        // The designed size.
        {12225, 5955, 3735, 4320, 7575, true},
        {15000, 9000, 4590, 5175, 9495, true},
        {8160, 3000, 2490, 3075, 4755, true},
        // Too narrow for the list: its width stays as it was.
        {1200, 3000, 360, 945, 4755, true},
        {4890, 1500, 1500, 2085, 2475, true},
        {9000, 1485, 1500, 2085, 2475, false},
        {9000, 600, 1500, 2085, 2475, false},
    };
    // Kept outside the loop because a case that moves nothing is compared with the height left by
    // the last case that did.
    double treeHeight = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        // The height is set before the width on purpose. Going from 4890 x 1500 to 9000 x 1485,
        // setting the width first would pass through 9000 x 1500, a size at which the controls
        // still move, and the expected 1500 and 2475 would no longer hold.
        builder->setHeight(c.height);
        builder->setWidth(c.width);
        DoEvents();
        ASSERT_EQ(builder->Width(), c.width);
        ASSERT_EQ(builder->Height(), c.height);
        // The 600 is the top of 360 and the bottom margin of 240. It is taken from the inside
        // height that Qt gives in pixels, not from the Height in twips set above.
        if (c.moves)
            treeHeight = twipsFromPixels(builder->height()) - 600;
        const QWidget& tree = *builder->tvwSource();
        const QWidget& rows = *builder->lstControl();
        EXPECT_EQ(twipsFromPixels(tree.x()), 240);
        EXPECT_EQ(twipsFromPixels(tree.y()), 360);
        EXPECT_EQ(twipsFromPixels(tree.width()), c.treeWidth);
        EXPECT_EQ(twipsFromPixels(tree.height()), treeHeight);
        EXPECT_EQ(twipsFromPixels(rows.x()), c.listLeft);
        EXPECT_EQ(twipsFromPixels(rows.y()), 360);
        EXPECT_EQ(twipsFromPixels(rows.width()), c.listWidth);
        EXPECT_EQ(twipsFromPixels(rows.height()), treeHeight);
        if (c.moves) {
            // QRect::bottom is the last pixel row inside the rectangle, so one is added to reach
            // the edge before the margin of 240 twips, which is 16 pixels.
            EXPECT_EQ(tree.geometry().bottom() + 1 + pixelsFromTwips(240), builder->height());
        }
        EXPECT_EQ(builder->lblTreeView()->geometry(), QRect(16, 8, 257, 17));
        // The list's label moves with the list's left edge and keeps its size, while the tree's
        // label above stays where it is.
        EXPECT_EQ(builder->lblListView()->geometry(), QRect(pixelsFromTwips(c.listLeft), 8, 217, 17));
    }
}

TEST_F(frmBuildMappingTest, CaptionsFollowTheDestinationAtEveryActivation)
{
    mainRows({});
    auto builder = open(QStringLiteral("DGSAPBN"));
    EXPECT_EQ(builder->Caption(), QStringLiteral("DGSAPBN mapping template"));
    EXPECT_EQ(builder->lblListView()->text(), QStringLiteral("TarnCONTROL destination columns"));

    QWidget other;
    // Neighbouring entries must name different products, starting from the TarnCONTROL that the
    // builder shows at first. Otherwise the check that the label is still the old one before
    // activation would fail.
    for (const auto& [destination, product] :
         {std::pair{2, "TarnPLANNING"}, std::pair{1, "TarnCONTROL"}, std::pair{0, "TarnPLANNING"}}) {
        SCOPED_TRACE(destination);
        // Another window takes the activation first. Without it the builder would be active
        // already, and activating it would bring no event to refresh the label.
        other.show();
        other.activateWindow();
        DoEvents();
        window->setDestinationDatabase(destination);
        EXPECT_NE(builder->lblListView()->text(), QString::fromUtf8(product) + QStringLiteral(" destination columns"))
            << "changed before the window was activated";
        builder->activateWindow();
        DoEvents();
        EXPECT_EQ(builder->lblListView()->text(), QString::fromUtf8(product) + QStringLiteral(" destination columns"));
    }
}

TEST_F(frmBuildMappingTest, TheTreeHoldsTheChildrenOfTheDocumentElement)
{
    const struct {
        const char* what;
        QString type;
        QString xml;
        // Names come in upper case, a comment node appears as #COMMENT, and the text of nested
        // elements is run together without a separator: Line and Town give "1 High StTarn". An
        // element without text still has a value node, an empty one.
        std::vector<std::pair<const char*, const char*>> nodes; // element and value, in order
        // The exact records of loading. For the repeated name there are two, since NAME and its
        // value each meet a key already taken; the first pair of nodes stays as it was.
        QStringList errors;
    } cases[] = {
        {"with a declaration",
         QStringLiteral("DGSAPBN"),
         declaration
             + QStringLiteral("<DGSA><SubID>S-1</SubID><Address><Line>1 High St</Line><Town>Tarn</Town></Address>"
                              "<!--checked--><empty/></DGSA>"),
         {{"SUBID", "S-1"}, {"ADDRESS", "1 High StTarn"}, {"#COMMENT", "checked"}, {"EMPTY", ""}},
         {}},
        {"without a declaration",
         QStringLiteral("DGSAPBN"),
         QStringLiteral("<DGSA><Name>ANN</Name></DGSA>"),
         {{"NAME", "ANN"}},
         {}},
        {"a name twice: the first is shown",
         QStringLiteral("DGSAPBN"),
         QStringLiteral("<DGSA><Name>ANN</Name><Site>here</Site><NAME>BOB</NAME></DGSA>"),
         {{"NAME", "ANN"}, {"SITE", "here"}},
         {QStringLiteral("frmBuildMapping.LoadSourceTree 35602"),
          QStringLiteral("frmBuildMapping.LoadSourceTree 35602")}},
        {"not XML",
         QStringLiteral("DGSAPBN"),
         QStringLiteral("<DGSA><Name>"),
         {},
         {QStringLiteral("frmBuildMapping.LoadSourceTree 91")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case expects exactly its own records, so the log of the one before has to go before
        // the builder loads. Removing a file that does not exist is no error.
        std::filesystem::remove(logFolder() / "Error.log");
        mainRows({{"SUBID", "200", "50"}});
        auto builder = open(c.type, c.xml);
        const TreeView& tree = *builder->tvwSource();

        // An assertion that ends the test, because the loop uses the same index for the tree and
        // for the expected nodes.
        ASSERT_EQ(tree.topLevelItemCount(), static_cast<int>(c.nodes.size()));
        for (int index = 0; index < tree.topLevelItemCount(); ++index) {
            const auto* node = static_cast<const Node*>(tree.topLevelItem(index));
            const QString name = QString::fromUtf8(c.nodes[static_cast<size_t>(index)].first);
            EXPECT_EQ(node->Key(), name + QStringLiteral("_P"));
            EXPECT_EQ(node->Text(), name);
            EXPECT_EQ(node->Image(), QVariant(1));
            // Stops here if there is no child, since the value node is dereferenced right after.
            ASSERT_EQ(node->Children(), 1);
            const Node* value = node->Child();
            EXPECT_EQ(value->Key(), name + QStringLiteral("_VALUE0"));
            EXPECT_EQ(value->Text(), QString::fromUtf8(c.nodes[static_cast<size_t>(index)].second));
        }
        // The rows are there whatever became of the tree.
        EXPECT_EQ(builder->lstControl()->count(), 1);
        EXPECT_EQ(errorRecords(), c.errors);
        builder->Unload();
    }
}

TEST_F(frmBuildMappingTest, APlanningDocumentShowsItsFlattenedValues)
{
    // The values sit in two groups, Applicant and Site. The expected nodes are the innermost
    // elements only, with no node for either group, unlike the DGSAPBN document whose Address
    // stays one element with its texts joined.
    const QString submission = declaration
        + QStringLiteral("<Proposal><Applicant><Name>ANN</Name><Phone>0123</Phone></Applicant>"
                         "<Site><Town>Tarn</Town></Site></Proposal>");
    const struct {
        const char* type;
        bool transformInstalled;
        QStringList nodes;
        QStringList errors;
    } cases[] = {
        {"DGPPHOUSE",
         true,
         {QStringLiteral("NAME=ANN"), QStringLiteral("PHONE=0123"), QStringLiteral("TOWN=Tarn")},
         {}},
        // The type is recognised as registration recognises it.
        {"dgpphouse",
         true,
         {QStringLiteral("NAME=ANN"), QStringLiteral("PHONE=0123"), QStringLiteral("TOWN=Tarn")},
         {}},
        // Without the transform nothing is found, as registration finds nothing.
        {"DGPPHOUSE",
         false,
         {},
         {QStringLiteral("frmBuildMapping.LoadSourceTree 429"), QStringLiteral("frmBuildMapping.LoadSourceTree 91"),
          QStringLiteral("frmBuildMapping.LoadSourceTree 91")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Registration outlasts a case, so each one sets the state it needs and does not rely on
        // what the previous case left.
        if (c.transformInstalled)
            com::registerLibrary(QStringLiteral(REGTEST_TRANSFORM_LIBRARY));
        else
            com::unregisterLibrary(QStringLiteral(REGTEST_TRANSFORM_LIBRARY));
        std::filesystem::remove(logFolder() / "Error.log");
        mainRows({{"APPLICANT_NAME", "200", "100"}});
        auto builder = open(QString::fromUtf8(c.type), submission);
        const TreeView& tree = *builder->tvwSource();

        QStringList shown;
        for (int index = 0; index < tree.topLevelItemCount(); ++index) {
            const auto* node = static_cast<const Node*>(tree.topLevelItem(index));
            shown << node->Text() + u'=' + node->Child()->Text();
        }
        EXPECT_EQ(shown, c.nodes);
        EXPECT_EQ(builder->lstControl()->count(), 1);
        EXPECT_EQ(errorRecords(), c.errors);
        builder->Unload();
    }
}

} // namespace
