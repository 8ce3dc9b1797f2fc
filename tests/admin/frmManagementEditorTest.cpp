// The default editor of the administration window: loading each kind, saving with its checks,
// the field list and data class, the change flag, and the sequences grid.
#include "AdminTest.h"

#include "tests/fixtures/ado/FailingStatements.h"
#include "tests/fixtures/ado/SqlServerDouble.h"

#include "defaults/admin/frmManagement.h"

#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/Application.h"
#include "platform/ui/OptionButton.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbConstants.h"
#include "platform/ui/data/DataCombo.h"
#include "platform/ui/data/DataGrid.h"
#include "platform/vb/Conversions.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <functional>

namespace {

using admintest::AdminTest;
using defaults::frmManagement;

const QString title = QStringLiteral("Defaults");
// Asked when an editor with unsaved changes is left for another node or a new default. The
// expectations answer it with No, which drops the changes.
const QString saveQuestion = QStringLiteral("Data has been changed, do you want to save?");

// The helpers look up their controls in the open window on each call and keep no state of their
// own. The window's newDefault() tells whether the next save inserts a row or updates one, and
// changed() whether the editor holds unsaved edits.
class frmManagementEditorTest : public AdminTest {
public:
    ui::TextBox& box(const char* name) { return *find<ui::TextBox>(window(), QString::fromLatin1(name)); }
    ui::DataCombo& sequences() { return *find<ui::DataCombo>(window(), QStringLiteral("cboSequences")); }
    QComboBox& fields() { return *find<QComboBox>(window(), QStringLiteral("cboFields")); }
    // The seven options share one object name, as a control array does, so the name finds them all
    // and Index, 1 to 7, tells them apart. The same number is stored as the DefaultType.
    ui::OptionButton& option(int index)
    {
        for (ui::OptionButton* button : window().findChildren<ui::OptionButton*>(QStringLiteral("optDefType")))
            if (button->Index() == index)
                return *button;
        ADD_FAILURE() << "no option " << index;
        // A reference has to be returned even when the index is unknown; the failure is recorded
        // and the test goes on with some button.
        return *window().findChildren<ui::OptionButton*>().front();
    }
    int selectedOption()
    {
        for (int i = 1; i <= 7; ++i)
            if (option(i).Value())
                return i;
        return 0;
    }
    void pickField(const QString& field)
    {
        const int index = fields().findText(field);
        ASSERT_GE(index, 0) << field.toStdString();
        fields().setCurrentIndex(index);
        // Setting the index in code does not raise activated, which Qt keeps for a choice by the
        // user, so it is sent by hand.
        emit fields().activated(index);
    }
    // Add on a record type of Building Control, with a field picked and an option chosen.
    void addNew(const QString& recordType, const QString& field, int kind)
    {
        // The selected node tells AddDefault which record type the new default is for; field and
        // kind are then chosen in the editor. If the editor still holds unsaved changes, the save
        // question comes up on the way, and the caller has to expect it first.
        chooseApplication("TarnCONTROL Building Control");
        tree().setSelectedItem(node(recordType));
        window().AddDefault();
        if (!field.isEmpty())
            pickField(field);
        option(kind).click();
    }
    // The form of the window's error messages: errorBox(13, "Type mismatch") is "Error 13", a line
    // break, then the text.
    static QString errorBox(int32_t number, const QString& description)
    {
        return QStringLiteral("Error %1\r\n%2").arg(number).arg(description);
    }
};

TEST_F(frmManagementEditorTest, ClickingAFieldLoadsEachKindIntoTheEditor)
{
    // Stored before the application is chosen, because choosing it fills the tree in which the
    // node is clicked. No sequence has this name.
    addDefault("TC", "Building Notice", "SITE_ADDRESS", 2, "GoneSequence");
    struct Case {
        const char* field;
        int kind;
        const char* prompt;
        const char* rowSource;
        const char* literal;
        const char* sequence;
    };
    // A default is stored as one text, and the kind decides how it is taken apart. The literal
    // column holds that text unchanged; for kind 6 the prompt and the row source are its two
    // parts.
    const Case cases[] = {
        {"APPLICATION_TYPE", 1, "BN", "", "BN", ""},
        {"RefNo", 2, "BCRefNo", "", "BCRefNo", "BCRefNo"},
        // A sequence that no longer exists still shows its name.
        {"SITE_ADDRESS", 2, "GoneSequence", "", "GoneSequence", "GoneSequence"},
        {"DateReceived", 3, "SELECT GETDATE()", "", "SELECT GETDATE()", ""},
        {"AltRef", 4, "BN/@RYEAR@99/@RefNo@0000", "", "BN/@RYEAR@99/@RefNo@0000", ""},
        {"Description", 5, "Describe the proposed work", "", "Describe the proposed work", ""},
        // Split at the first bar only: the row source keeps its own bars.
        {"WorkType", 6, "Type of work", "0Alteration|Extension|Loft conversion|New dwelling",
         "Type of work|0Alteration|Extension|Loft conversion|New dwelling", ""},
        {"ParentRef", 7, "", "", "", ""},
    };
    chooseApplication("TarnCONTROL Building Control");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        click(node("Building Notice", c.field));
        EXPECT_EQ(selectedOption(), c.kind);
        EXPECT_EQ(fields().currentText(), QString::fromLatin1(c.field));
        EXPECT_FALSE(fields().isEnabled());
        EXPECT_EQ(box("txtPrompt").Text(), QString::fromLatin1(c.prompt));
        EXPECT_EQ(box("txtRowSource").Text(), QString::fromLatin1(c.rowSource));
        // The raw text goes into the literal and composite boxes for every kind, even where those
        // boxes cannot be used.
        EXPECT_EQ(box("txtLiteralValue").Text(), QString::fromLatin1(c.literal));
        EXPECT_EQ(box("txtComposite").Text(), QString::fromLatin1(c.literal));
        if (c.kind == 2) {
            EXPECT_EQ(sequences().Text(), QString::fromLatin1(c.sequence));
        }
        // Only the chosen kind's editors can be used.
        EXPECT_EQ(box("txtLiteralValue").isEnabled(), c.kind == 1);
        EXPECT_EQ(sequences().isEnabled(), c.kind == 2);
        EXPECT_EQ(box("txtRowSource").isEnabled(), c.kind == 6);
        EXPECT_EQ(box("txtPrompt").isEnabled(), c.kind == 5 || c.kind == 6);
        // Text set from code can mark the editor changed, so this shows that loading does not.
        EXPECT_FALSE(window().changed());
    }
    EXPECT_TRUE(find<QGroupBox>(window(), "fraDefType")->isEnabled());
}

TEST_F(frmManagementEditorTest, SavingAnEmptyValueShowsTheKindsMessageAndWritesNothing)
{
    struct Case {
        int kind;
        const char* prompt;
        const char* message;
    };
    // Kind 6 needs two values and the prompt is checked first: with both empty the prompt's
    // message appears, and with "Pick one" entered the one for the row source. Kind 7 needs no
    // value and has no case here.
    const Case cases[] = {
        {1, "", "You must enter a literal value for the record to be saved"},
        {2, "", "You must select a sequence for the record to be saved"},
        {3, "", "You must enter an expression for the record to be saved"},
        {4, "", "You must enter a composite expression for the record to be saved"},
        {5, "", "You must enter prompt text for the record to be saved"},
        {6, "", "You must enter prompt text for the record to be saved"},
        {6, "Pick one", "You must enter a valid row source for the record to be saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        addNew("Full Plans", "SITE_ADDRESS", c.kind);
        box("txtPrompt").setText(QString::fromLatin1(c.prompt));
        prompter().expectMsgBox(QString::fromLatin1(c.message), ui::vbInformation, title, ui::vbOK);
        EXPECT_FALSE(window().SaveDefault());
        EXPECT_EQ(stored("TC", "Full Plans", "SITE_ADDRESS"), QStringLiteral("<none>"));
        EXPECT_TRUE(window().newDefault());
    }
}

TEST_F(frmManagementEditorTest, APickListPromptWithABarIsRefused)
{
    // Stored as "Pick|one|0North", the prompt would read back as "Pick" and the list as broken.
    addNew("Full Plans", "SITE_ADDRESS", 6);
    box("txtPrompt").setText("Pick|one");
    box("txtRowSource").setText("0North");
    // The bar separates prompt and list in the stored text, and reading splits at the first one.
    // Bars in the row source come after that split and do no harm.
    prompter().expectMsgBox(QStringLiteral("The prompt text cannot contain \"|\""), ui::vbInformation, title, ui::vbOK);
    EXPECT_FALSE(window().SaveDefault());
    EXPECT_EQ(stored("TC", "Full Plans", "SITE_ADDRESS"), QStringLiteral("<none>"));
    EXPECT_TRUE(window().changed());
}

TEST_F(frmManagementEditorTest, ANewDefaultIsSavedWithTheCurrentKeyTableAndLoadsBackAsWritten)
{
    // The existing rows now name another table. The new row must still get Applications, from the
    // present setup of the application, and not a name copied from its neighbours.
    database()->Execute(QStringLiteral("UPDATE qsysDefaultsMain SET TableName = 'OldTable' WHERE AppCode = 'TC'"));
    addNew("Full Plans", "SITE_ADDRESS", 6);
    box("txtPrompt").setText("Where");
    box("txtRowSource").setText("0North|South");
    press("cmdSaveChanges");
    EXPECT_EQ(stored("TC", "Full Plans", "SITE_ADDRESS"), QStringLiteral("Where|0North|South"));
    EXPECT_EQ(stored("TC", "Full Plans", "SITE_ADDRESS", "DefaultType"), QStringLiteral("6"));
    EXPECT_EQ(stored("TC", "Full Plans", "SITE_ADDRESS", "TableName"), QStringLiteral("Applications"));
    // After the save the editor holds an ordinary stored default: a second save would update the
    // row, and its field can no longer be changed.
    EXPECT_FALSE(window().newDefault());
    EXPECT_FALSE(window().changed());
    EXPECT_FALSE(fields().isEnabled());

    addNew("Full Plans", "POSTCODE", 7);
    press("cmdSaveChanges");
    EXPECT_EQ(stored("TC", "Full Plans", "POSTCODE"), QString());
    EXPECT_EQ(stored("TC", "Full Plans", "POSTCODE", "DefaultType"), QStringLiteral("7"));

    // The tree is read again so that the new node can be clicked. The click then brings back what
    // was stored, not what was left in the boxes.
    press("cmdRefreshView");
    click(node("Full Plans", "SITE_ADDRESS"));
    EXPECT_EQ(box("txtPrompt").Text(), QStringLiteral("Where"));
    EXPECT_EQ(box("txtRowSource").Text(), QStringLiteral("0North|South"));
}

TEST_F(frmManagementEditorTest, ANewDefaultNeedsAFieldThatHasNoDefaultYet)
{
    addNew("Full Plans", {}, 1);
    box("txtLiteralValue").setText("X");
    prompter().expectMsgBox(QStringLiteral("You must select a field for the record to be saved"), ui::vbInformation,
                            title, ui::vbOK);
    EXPECT_FALSE(window().SaveDefault());

    // The field now picked is taken already. The save has to stop before it writes, or the record
    // type would have two defaults for one field; the stored FP stays and the add remains open.
    pickField("APPLICATION_TYPE");
    prompter().expectMsgBox(QStringLiteral("The field APPLICATION_TYPE already has a default in Full Plans"),
                            ui::vbInformation, title, ui::vbOK);
    EXPECT_FALSE(window().SaveDefault());
    EXPECT_EQ(stored("TC", "Full Plans", "APPLICATION_TYPE"), QStringLiteral("FP"));
    EXPECT_TRUE(window().newDefault());
}

TEST_F(frmManagementEditorTest, AnAbandonedAddNeverInsertsLater)
{
    addNew("Full Plans", "SITE_ADDRESS", 1);
    box("txtLiteralValue").setText("Somewhere");
    // The question comes from the click below, which leaves an unsaved add. No gives up the add
    // itself and not only its text.
    prompter().expectMsgBox(saveQuestion, ui::vbQuestion + ui::vbYesNo, title, ui::vbNo);
    click(node("Full Plans", "COUNCIL"));
    EXPECT_FALSE(window().newDefault());
    EXPECT_EQ(stored("TC", "Full Plans", "SITE_ADDRESS"), QStringLiteral("<none>"));
    // The loaded default is updated in place, not inserted again.
    box("txtLiteralValue").setText("1");
    press("cmdSaveChanges");
    EXPECT_EQ(stored("TC", "Full Plans", "COUNCIL"), QStringLiteral("1"));
    // Full Plans has seven defaults in the sample, so the abandoned add left no row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qsysDefaultsMain WHERE AppDefaultType = 'Full Plans'")), 7);
}

TEST_F(frmManagementEditorTest, AFailedSaveIsReportedAndTheEditorIsKeptForARetry)
{
    chooseApplication("TarnCONTROL Building Control");
    click(node("Full Plans", "APPLICATION_TYPE"));
    box("txtLiteralValue").setText("FX");
    {
        // The failure lasts as long as this object: after the closing brace the same button saves
        // the same text without a new entry.
        quorvane::test::FailingStatements failing;
        failing.failMatching(QStringLiteral("UPDATE"), vb::Error(-2147217873, QStringLiteral("The disk is full")));
        prompter().expectMsgBox(errorBox(-2147217873, QStringLiteral("The disk is full")), ui::vbOKOnly, title,
                                ui::vbOK);
        press("cmdSaveChanges");
    }
    EXPECT_EQ(stored("TC", "Full Plans", "APPLICATION_TYPE"), QStringLiteral("FP"));
    EXPECT_TRUE(window().changed());
    EXPECT_EQ(box("txtLiteralValue").Text(), QStringLiteral("FX"));
    press("cmdSaveChanges");
    EXPECT_EQ(stored("TC", "Full Plans", "APPLICATION_TYPE"), QStringLiteral("FX"));
    EXPECT_FALSE(window().changed());

    // A default deleted meanwhile is not saved as if it had been.
    click(node("Full Plans", "COUNCIL"));
    box("txtLiteralValue").setText("2");
    // The row is deleted behind the editor's back, so the update finds nothing to change. Error
    // 3021 is reported, where a silent success would lose the edit.
    database()->Execute(QStringLiteral("DELETE FROM qsysDefaultsMain WHERE FieldName = 'COUNCIL'"));
    prompter().expectMsgBox(errorBox(3021, QStringLiteral("The default of COUNCIL in Full Plans no longer exists")),
                            ui::vbOKOnly, title, ui::vbOK);
    EXPECT_FALSE(window().SaveDefault());
    EXPECT_TRUE(window().changed());

    // A new row the database refuses is not left pending in the shared recordset: the retry
    // writes it once.
    prompter().expectMsgBox(saveQuestion, ui::vbQuestion + ui::vbYesNo, title, ui::vbNo);
    addNew("Full Plans", "POSTCODE", 1);
    box("txtLiteralValue").setText(QStringLiteral("TN1"));
    {
        quorvane::test::FailingStatements failing;
        failing.failMatching(QStringLiteral("INSERT"), vb::Error(-2147217873, QStringLiteral("The disk is full")));
        prompter().expectMsgBox(errorBox(-2147217873, QStringLiteral("The disk is full")), ui::vbOKOnly, title,
                                ui::vbOK);
        EXPECT_FALSE(window().SaveDefault());
    }
    EXPECT_TRUE(window().newDefault());
    EXPECT_TRUE(window().SaveDefault());
    EXPECT_EQ(stored("TC", "Full Plans", "POSTCODE"), QStringLiteral("TN1"));
    // A row left over from the refused attempt would make this 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qsysDefaultsMain WHERE FieldName = 'POSTCODE'")), 1);
}

TEST_F(frmManagementEditorTest, ADroppedFieldIsAnnouncedAndDeletedButOnlyWhenTheColumnsCouldBeRead)
{
    addDefault("TC", "Full Plans", "NoSuchColumn", 1, "x");
    chooseApplication("TarnCONTROL Building Control");
    // The field is checked when its node is clicked, so the click alone brings the message and
    // deletes the row.
    prompter().expectMsgBox(QStringLiteral("That field CANNOT be found in the datasource and will be deleted"),
                            ui::vbExclamation, title, ui::vbOK);
    click(node("Full Plans", "NoSuchColumn"));
    EXPECT_EQ(stored("TC", "Full Plans", "NoSuchColumn"), QStringLiteral("<none>"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM qsysDefaultsMain WHERE AppDefaultType = 'Full Plans'")), 7);

    // A key table whose columns cannot be read tells nothing about the field: it stays.
    database()->Execute(
        QStringLiteral("UPDATE zstblAddToSQL SET KeyTableName = 'Missing' WHERE ApplicationCode = 'TC'"));
    // COUNCIL cannot be found in a table that cannot be read either. The two cases have to be kept
    // apart, or a wrong table name would delete good defaults one click at a time.
    prompter().expectMsgBox(QStringLiteral("The fields of the table Missing cannot be read"), ui::vbExclamation, title,
                            ui::vbOK);
    click(node("Full Plans", "COUNCIL"));
    EXPECT_EQ(stored("TC", "Full Plans", "COUNCIL"), QStringLiteral("0"));
}

TEST_F(frmManagementEditorTest, TheDataClassFollowsTheColumnsType)
{
    struct Case {
        int32_t type;
        const char* shown;
    };
    // The classes do not follow ranges of the type number: 133 is a date but 135 is unsupported,
    // and 6 is currency although 2 and 11 are numeric.
    const Case cases[] = {{2, "Numeric Data"},   {11, "Numeric Data"},      {72, "Numeric Data"},
                          {139, "Numeric Data"}, {6, "Currency Data"},      {7, "Date Data"},
                          {133, "Date Data"},    {135, "Unsupported Data"}, {129, "Textual Data"},
                          {203, "Textual Data"}, {8, "Unsupported Data"},   {205, "Unsupported Data"}};
    for (const Case& c : cases)
        EXPECT_EQ(frmManagement::dataClass(c.type), QString::fromLatin1(c.shown)) << c.type;

    chooseApplication("TarnCONTROL Building Control");
    click(node("Full Plans", "APPLICATION_TYPE"));
    EXPECT_EQ(box("txtDatatype").Text(), QStringLiteral("Textual Data"));
    click(node("Full Plans", "RefNo"));
    EXPECT_EQ(box("txtDatatype").Text(), QStringLiteral("Numeric Data"));
}

TEST_F(frmManagementEditorTest, OnlyRealChangesMarkTheEditorChanged)
{
    struct Case {
        const char* what;
        std::function<void(frmManagementEditorTest&)> edit;
        bool changed;
    };
    // The stored value is FP, so setting FP again is no change while FQ is. Choosing a kind or a
    // field does not count by itself; typing a value or picking a sequence does.
    const Case cases[] = {
        {"the same text from code", [](auto& t) { t.box("txtLiteralValue").setText("FP"); }, false},
        {"other text from code", [](auto& t) { t.box("txtLiteralValue").setText("FQ"); }, true},
        {"typing in the expression", [](auto& t) { QTest::keyClick(&t.box("txtExpressionSQL").editor(), Qt::Key_A); },
         true},
        {"typing in the row source", [](auto& t) { QTest::keyClick(&t.box("txtRowSource").editor(), Qt::Key_A); },
         true},
        {"picking a sequence", [](auto& t) { emit t.sequences().activated(0); }, true},
        {"choosing another kind", [](auto& t) { t.option(3).click(); }, false},
        {"picking a field", [](auto& t) { emit t.fields().activated(0); }, false},
    };
    chooseApplication("TarnCONTROL Building Control");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly loaded default. If the case before left a change, this
        // click asks the save question and gets the No registered for it.
        click(node("Full Plans", "APPLICATION_TYPE"));
        ASSERT_FALSE(window().changed());
        // With kind 1 loaded these boxes are disabled, and a disabled widget takes no key strokes;
        // they are opened here for the typing cases.
        for (const char* name : {"txtExpressionSQL", "txtRowSource"})
            box(name).setEnabled(true);
        c.edit(*this);
        EXPECT_EQ(window().changed(), c.changed);
        // Registered for the click of the next round. The last two cases change nothing, so no
        // expected message is left over at the end.
        if (window().changed())
            prompter().expectMsgBox(saveQuestion, ui::vbQuestion + ui::vbYesNo, title, ui::vbNo);
    }
}

TEST_F(frmManagementEditorTest, ClosingWithUnsavedChangesSavesWithoutAsking)
{
    chooseApplication("TarnCONTROL Building Control");
    click(node("Full Plans", "APPLICATION_TYPE"));
    box("txtLiteralValue").setText("FQ");
    EXPECT_TRUE(window().Unload());
    EXPECT_EQ(stored("TC", "Full Plans", "APPLICATION_TYPE"), QStringLiteral("FQ"));
}

TEST_F(frmManagementEditorTest, AWindowWhoseSaveFailsStillCloses)
{
    chooseApplication("TarnCONTROL Building Control");
    click(node("Full Plans", "APPLICATION_TYPE"));
    // An empty literal cannot be saved, so the save on closing fails with its message. The window
    // closes all the same and the edit is dropped, leaving FP.
    box("txtLiteralValue").setText({});
    prompter().expectMsgBox(QStringLiteral("You must enter a literal value for the record to be saved"),
                            ui::vbInformation, title, ui::vbOK);
    EXPECT_TRUE(window().Unload());
    EXPECT_EQ(stored("TC", "Full Plans", "APPLICATION_TYPE"), QStringLiteral("FP"));
}

// What the window shows: the labels over the editors, the captions of options 5 and 6 whole,
// distinct pictures for the editing commands, the start of a long value, no empty band under
// the frames, and the data class of a field chosen after Add.
TEST_F(frmManagementEditorTest, TheWindowShowsItsLabelsWholeCaptionsAndTheStartOfLongValues)
{
    auto* editor = find<QGroupBox>(window(), "fraDefType");
    struct Labelled {
        const char* label;
        QWidget* control;
    };
    const Labelled labelled[] = {
        {"Select Sequence", &sequences()},
        {"Type SQL for Default", &box("txtExpressionSQL")},
        {"Composite Expression", &box("txtComposite")},
        {"Prompt Text", &box("txtPrompt")},
        {"Build Row Source (use builder button)", &box("txtRowSource")},
    };
    for (const Labelled& l : labelled) {
        SCOPED_TRACE(l.label);
        QLabel* shown = nullptr;
        for (QLabel* label : editor->findChildren<QLabel*>())
            if (label->text() == QString::fromLatin1(l.label))
                shown = label;
        ASSERT_NE(shown, nullptr);
        const QRect over = shown->geometry();
        const QRect under = l.control->geometry();
        // The label has to end above its control, start within one pixel of its left edge and be
        // at least as wide as its text needs, or the text would be cut off.
        EXPECT_LE(over.bottom(), under.top());
        EXPECT_LE(std::abs(over.left() - under.left()), 1);
        EXPECT_GE(over.width(), shown->sizeHint().width());
        EXPECT_TRUE(editor->rect().contains(over));
    }
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(option(i).width(), option(i).sizeHint().width());
        EXPECT_TRUE(editor->rect().contains(option(i).geometry()));
    }
    // These two share a line, so the first has to end before the second begins.
    EXPECT_FALSE(option(5).geometry().intersects(option(6).geometry()));
    EXPECT_EQ(option(5).y(), option(6).y());

    auto* toolbar = find<ui::Toolbar>(window(), "ctlToolBar");
    // Each picture is compared with those before it as a 16 by 16 image, because different icon
    // objects can still show the same pixels.
    QList<QImage> pictures;
    for (const char* key : {"Cut", "Copy", "Paste", "Delete", "New", "Save"}) {
        const QIcon icon = toolbar->button(QString::fromLatin1(key))->icon();
        ASSERT_FALSE(icon.isNull()) << key;
        const QImage picture = icon.pixmap(16, 16).toImage();
        EXPECT_FALSE(pictures.contains(picture)) << key;
        pictures << picture;
    }

    // The frames end a margin above the window's foot.
    const QRect frames = find<QGroupBox>(window(), "fraDefaults")->geometry();
    // An inch has 1440 twips, so 240 are a sixth of an inch.
    EXPECT_LE(window().height() - frames.bottom(), ui::pixelsFromTwips(240));
    EXPECT_LE(window().width() - frames.right(), ui::pixelsFromTwips(240));

    const QString longValue = QStringLiteral("The start of a long literal value ") + QString(200, u'x');
    addDefault("TC", "Full Plans", "SITE_ADDRESS", 1, longValue);
    chooseApplication("TarnCONTROL Building Control");
    click(node("Full Plans", "SITE_ADDRESS"));
    auto* line = qobject_cast<QLineEdit*>(&box("txtLiteralValue").editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), longValue);
    // With the cursor at the end, a line edit scrolls to the tail of a long text; position 0 keeps
    // the start in view.
    EXPECT_EQ(line->cursorPosition(), 0);

    // After Add the field chosen from the list, with the keyboard, shows its class.
    tree().setSelectedItem(node("Full Plans"));
    window().AddDefault();
    fields().setFocus();
    for (const auto& [field, shown] : {std::pair{"POSTCODE", "Textual Data"}, std::pair{"RefNo", "Numeric Data"}}) {
        SCOPED_TRACE(field);
        // Moves one item at a time towards the field, down or up by comparing positions. It also
        // stops at the last item, and the assertion below then fails if the field was not reached.
        while (fields().currentText() != QString::fromLatin1(field) && fields().currentIndex() + 1 < fields().count())
            QTest::keyClick(&fields(),
                            fields().currentIndex() < fields().findText(QString::fromLatin1(field)) ? Qt::Key_Down
                                                                                                    : Qt::Key_Up);
        ASSERT_EQ(fields().currentText(), QString::fromLatin1(field));
        EXPECT_EQ(box("txtDatatype").Text(), QString::fromLatin1(shown));
    }
}

// The builder dialogs open centred on the window (the updater's own test sees it centred on the
// composite builder).
TEST_F(frmManagementEditorTest, TheBuilderDialogsOpenCentredOnTheirOwner)
{
    chooseApplication("TarnCONTROL Building Control");
    click(node("Full Plans", "AltRef"));
    // Away from its first place, so that a dialog placed without regard to its owner would show a
    // clear offset.
    window().move(40, 30);
    auto centreOf = [](const QWidget& w) { return w.window()->frameGeometry().center(); };
    auto expectCentred = [&](const char* dialog, const QWidget& owner, std::function<void(ui::Form&)> then = {}) {
        // The handler runs after expectCentred has returned, so the name and the function are
        // copied into it; the owner is a window that outlives the call.
        modals().expect(QString::fromLatin1(dialog), [&, dialog, then](ui::Form& form) {
            SCOPED_TRACE(dialog);
            const QPoint offset = centreOf(form) - centreOf(owner);
            // The horizontal and vertical offsets may add up to 2 pixels, which leaves room for
            // the rounding of odd sizes.
            EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
            if (then)
                then(form);
            form.Unload();
        });
    };
    // Each builder button is usable with its own kind chosen.
    option(3).click();
    expectCentred("fdlgBuildExpression", window());
    press(QStringLiteral("cmdBuildExpr"));
    option(4).click();
    expectCentred("fdlgCompExpression", window());
    press(QStringLiteral("cmdBuildComposite"));
    option(6).click();
    expectCentred("fdlgBuildRowSource", window());
    press(QStringLiteral("cmdBuildRowSource"));
    EXPECT_EQ(modals().remaining(), 0);
}

// The grid holds an edit until its row is left, so these tests change a cell and then move to
// another row to have it written.
class SequencesGridTest : public frmManagementEditorTest {
protected:
    ui::DataGrid& grid() { return *find<ui::DataGrid>(window(), QStringLiteral("grdSequences")); }
    void showSequences() { find<ui::TabStrip>(window(), "tabDefaults")->setSelectedIndex(2); }
    // Read from the table through the test's own connection, not from the grid. A row has to exist
    // under that name.
    int32_t storedCurrentValue(const QString& name)
    {
        return vb::CLng(
            database()
                ->Execute(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = ?"), {name})
                ->Fields(0)
                .Value());
    }
};

TEST_F(SequencesGridTest, AnEditedRowIsWrittenAndThePickerListsTheSequencesAsTheyStand)
{
    showSequences();
    EXPECT_EQ(grid().columnCaption(1), QStringLiteral("Current Value"));
    EXPECT_EQ(grid().columnCaption(3), QStringLiteral("Initial Value"));
    grid().setRow(0);
    grid().setCol(1);
    grid().setText(QStringLiteral("57"));
    grid().setCol(0);
    grid().setText(QStringLiteral("BCRef"));
    // Two cells of the row were changed before it is left here, so both are written together and
    // the new value is found under the new name.
    grid().setRow(1);
    EXPECT_EQ(storedCurrentValue(QStringLiteral("BCRef")), 57);
    EXPECT_GE(sequences().findText(QStringLiteral("BCRef")), 0);
    EXPECT_LT(sequences().findText(QStringLiteral("BCRefNo")), 0);
}

TEST_F(SequencesGridTest, ARowAdvancedByACreationMeanwhileIsRefusedReportedAndShownAsStored)
{
    showSequences();
    // Changed after the grid has read the row, as a record creation elsewhere would do it. The
    // grid still holds the earlier values, so its update finds no row that matches them.
    database()->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 42 WHERE SequenceName = 'BCRefNo'"));
    prompter().expectMsgBox(errorBox(ado::err::RowChanged,
                                     QStringLiteral("Row cannot be located for updating. Some "
                                                    "values may have been changed since it was "
                                                    "last read.")),
                            ui::vbOKOnly, title, ui::vbOK);
    grid().setRow(0);
    grid().setCol(1);
    grid().setText(QStringLiteral("100"));
    grid().setRow(1);
    EXPECT_EQ(storedCurrentValue(QStringLiteral("BCRefNo")), 42);
    // The stored 42 replaces the typed 100, so the next edit starts from values that match the
    // table.
    EXPECT_EQ(grid().item(0, 1)->text(), QStringLiteral("42"));
    EXPECT_TRUE(routedErrors().isEmpty());
    // Written again from the values now shown, the row saves.
    grid().setRow(0);
    grid().setCol(1);
    grid().setText(QStringLiteral("100"));
    grid().setRow(1);
    EXPECT_EQ(storedCurrentValue(QStringLiteral("BCRefNo")), 100);
}

// The crash an administrator met: a typed value the grid refuses, the row left with the
// editor open, the error box, then the window's handler rebinds the grid from inside the grid's
// own event. The window stays up, the cell shows what is stored and nothing is written.
TEST_F(SequencesGridTest, AValueTheGridRefusesIsReportedAndShownAsStoredWithoutAnEndOfTheProgram)
{
    showSequences();
    // The key strokes below go to a real cell editor, so the window has to be on screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    grid().setCurrentCell(0, 2);
    grid().editItem(grid().item(0, 2));
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : grid().viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("abc"));
    prompter().expectMsgBox(errorBox(13, QStringLiteral("Type mismatch")), ui::vbOKOnly, title, ui::vbOK);
    // Down leaves the row while the editor still holds the refused text. DoEvents then lets
    // anything still queued run before the checks.
    QTest::keyClick(editor, Qt::Key_Down);
    ui::DoEvents();

    EXPECT_EQ(grid().item(0, 2)->text(), QStringLiteral("1"));
    EXPECT_EQ(grid().rowCount(), 3);
    // No edit may stay pending, or leaving the row later would try to write it again.
    EXPECT_FALSE(grid().DataChanged());
    EXPECT_TRUE(routedErrors().isEmpty()) << routedErrors().join(u'\n').toStdString();
    // The grid goes on working: the next edit is written.
    grid().setRow(1);
    grid().setCol(1);
    grid().setText(QStringLiteral("8"));
    grid().setRow(2);
    EXPECT_EQ(storedCurrentValue(QStringLiteral("PlanRefNo")), 8);
}

// On SQL Server the driver names no base table for a recordset's columns: the save of an edited
// and of a new default, and the grid's edit, write to the tables the administration opened,
// named with their owner.
TEST_F(SequencesGridTest, WithoutBaseTablesFromTheDriverTheSaveAndTheGridWriteToTheOwnersTables)
{
    database();
    // Keeps the statements sent while the test runs; they are checked at the end, once the saves
    // and the grid have written.
    quorvane::test::SqlServerDouble server;
    chooseApplication("TarnCONTROL Building Control");
    click(node("Full Plans", "APPLICATION_TYPE"));
    box("txtLiteralValue").setText("FX");
    press("cmdSaveChanges");
    EXPECT_EQ(stored("TC", "Full Plans", "APPLICATION_TYPE"), QStringLiteral("FX"));
    EXPECT_FALSE(window().changed());

    addNew("Full Plans", "POSTCODE", 1);
    box("txtLiteralValue").setText(QStringLiteral("TN1"));
    EXPECT_TRUE(window().SaveDefault());
    EXPECT_EQ(stored("TC", "Full Plans", "POSTCODE"), QStringLiteral("TN1"));

    showSequences();
    grid().setRow(0);
    grid().setCol(1);
    grid().setText(QStringLiteral("57"));
    grid().setRow(1);
    EXPECT_EQ(storedCurrentValue(QStringLiteral("BCRefNo")), 57);

    const QStringList updates = server.sentStartingWith(QStringLiteral("UPDATE"));
    // One update comes from the saved default and one from the grid; the add is an INSERT. The
    // test stops on another count, because both entries are read below.
    ASSERT_EQ(updates.size(), 2) << updates.join(u'\n').toStdString();
    EXPECT_TRUE(updates[0].startsWith(QStringLiteral("UPDATE [qsysDefaultsMain] SET "))) << updates[0].toStdString();
    // Only the edited column is in the SET part, and its value is passed as a parameter.
    EXPECT_TRUE(updates[1].startsWith(QStringLiteral("UPDATE [dbo].[qsysSequences] SET [CurrentValue] = ? WHERE ")))
        << updates[1].toStdString();
    EXPECT_EQ(server.sentStartingWith(QStringLiteral("INSERT INTO [dbo].[qsysDefaultsMain] (")).size(), 1);
    EXPECT_TRUE(routedErrors().isEmpty());
}

} // namespace
