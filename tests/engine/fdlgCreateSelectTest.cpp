/*
 * Drives the pick list that a row source describes and checks the answer it leaves on the engine
 * object. Setting the row source parses the text, fills the list and records a failure as the
 * answer "Error"; showing the form modally then lets the user choose. The form is one shared
 * default instance, so its caption and source carry over from one showing to the next, and several
 * tests unload it explicitly. Scripts for the modal window and expected message boxes must be
 * queued before the step that triggers them.
 */
#include "EngineTest.h"

#include "defaults/engine/clsCreateNewRecord.h"
#include "defaults/engine/fdlgCreateSelect.h"

#include "platform/ado/Connection.h"
#include "platform/ui/Timer.h"
#include "platform/ui/VbConstants.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using defaults::clsCreateNewRecord;
using defaults::fdlgCreateSelect;

class fdlgCreateSelectTest : public enginetest::EngineTest {
protected:
    // The form is never handed this engine; its answers reach it as the current object, so the
    // engine has to exist before a row source is set.
    fdlgCreateSelectTest() : engine(clsCreateNewRecord::create()) { }

    using Script = std::function<void(QListWidget&, ui::Form&)>;
    // Sets the row source and shows the list with the script, as a kind-6 default does.
    void pick(const QString& rowSource, Script script)
    {
        list().setRowSource(rowSource);
        // Capturing by reference is sound here because ShowModal runs the script before pick()
        // returns.
        modals().expect(QStringLiteral("fdlgCreateSelect"),
                        [&](ui::Form& form) { script(*find<QListWidget>(form, QStringLiteral("lstSelectMe")), form); });
        list().ShowModal();
    }
    static fdlgCreateSelect& list() { return fdlgCreateSelect::Default(); }
    static QStringList items(const QListWidget& list)
    {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.item(i)->text();
        return texts;
    }
    static void select(QListWidget& list, const QString& text)
    {
        // If no item has this text, value(0) is null and the list is left without a current item.
        list.setCurrentItem(list.findItems(text, Qt::MatchExactly).value(0));
    }
    static void click(ui::Form& form, const char* button) { find<QPushButton>(form, QLatin1String(button))->click(); }
    void expectMustSelect()
    {
        // Queues one message box, answered with OK; call it once per expected refusal.
        prompter().expectMsgBox(QStringLiteral("You MUST select an item to continue"), ui::vbInformation,
                                QStringLiteral("qdlDefaults362"), ui::vbOK);
    }

    std::shared_ptr<clsCreateNewRecord> engine;
};

TEST_F(fdlgCreateSelectTest, ValueListIsCaptionedAndSortedWithoutCaseKeepingDuplicates)
{
    pick(QStringLiteral("Ward|0north|South|East|North|east"), [](QListWidget& list, ui::Form& form) {
        EXPECT_EQ(form.Caption(), QStringLiteral("Ward"));
        EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
        // Items that differ only in case keep the order of the text: "East" came before "east",
        // and "north" before "North".
        EXPECT_EQ(items(list), (QStringList{"East", "east", "north", "North", "South"}));
        select(list, QStringLiteral("South"));
        click(form, "cmdOK");
    });
    EXPECT_EQ(engine->PromptAnswer(), QStringLiteral("South"));
    EXPECT_FALSE(list().RowSourceError());
    // The property writes the flag out as the word False, so it does not return the text that was
    // set, which had "0" there.
    EXPECT_EQ(list().RowSource(), QStringLiteral("Ward|Falsenorth|South|East|North|east"));
    // The items do not outlive the window; the caption and the source do.
    EXPECT_EQ(list().lstSelectMe().count(), 0);
    EXPECT_EQ(list().Caption(), QStringLiteral("Ward"));
    list().Unload();
}

TEST_F(fdlgCreateSelectTest, OkWithoutAChoiceAsksAgainAndStaysOpen)
{
    // Two boxes are queued, one for the click on OK and one for the Enter key, both without a
    // choice.
    expectMustSelect();
    expectMustSelect();
    pick(QStringLiteral("Ward|0North"), [](QListWidget& list, ui::Form& form) {
        click(form, "cmdOK");
        EXPECT_TRUE(form.isLoaded());
        QTest::keyClick(&list, Qt::Key_Return); // Enter presses OK
        EXPECT_TRUE(form.isLoaded());
        select(list, QStringLiteral("North"));
        QTest::keyClick(&list, Qt::Key_Return);
    });
    EXPECT_EQ(engine->PromptAnswer(), QStringLiteral("North"));
}

TEST_F(fdlgCreateSelectTest, CancelAnswersCancelAndEscDoesNothing)
{
    pick(QStringLiteral("Ward|0North"), [](QListWidget& list, ui::Form& form) {
        select(list, QStringLiteral("North"));
        // An item is selected first, so Esc is shown neither to pick it nor to close the window.
        QTest::keyClick(&list, Qt::Key_Escape);
        EXPECT_TRUE(form.isLoaded());
        click(form, "cmdCancel");
    });
    EXPECT_EQ(engine->PromptAnswer(), QStringLiteral("Cancel"));
}

TEST_F(fdlgCreateSelectTest, DoubleClickPicksAndAnItemReadingCancelIsACancel)
{
    pick(QStringLiteral("Choose|0Keep|cANCEL"), [](QListWidget& list, ui::Form&) {
        // The engine stores cancel in any case as "Cancel", so picking this item cannot be told
        // apart from pressing the Cancel button.
        QListWidgetItem* cancel = list.findItems(QStringLiteral("cANCEL"), Qt::MatchExactly).value(0);
        ASSERT_NE(cancel, nullptr);
        enginetest::doubleClick(list, *cancel);
    });
    EXPECT_EQ(engine->PromptAnswer(), QStringLiteral("Cancel"));
}

TEST_F(fdlgCreateSelectTest, TimerPutsTheWindowOnTopWhileItIsOpen)
{
    pick(QStringLiteral("Ward|0North"), [](QListWidget&, ui::Form& form) {
        auto* timer = find<ui::Timer>(form, QStringLiteral("ctlTimer"));
        EXPECT_EQ(timer->Interval(), 10000);
        EXPECT_TRUE(timer->Enabled());
        EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Fires the timer by hand, so the test does not wait out the interval of 10000.
        timer->fire();
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Qt hides a window when its flags are changed, so the form has to show itself again after
        // going on top.
        EXPECT_TRUE(form.isVisible());
        click(form, "cmdCancel");
    });
    // The timer must stop with the window, because the shared form instance lives on.
    EXPECT_FALSE(list().findChild<ui::Timer*>(QStringLiteral("ctlTimer"))->Enabled());
}

TEST_F(fdlgCreateSelectTest, TextsThatCannotBeReadAnswerErrorAndKeepTheFailure)
{
    // The caption stays as the last text left it when the text has no "|".
    list().setRowSource(QStringLiteral("Before|0a"));
    list().Unload();
    struct Case {
        QString text;
        QString caption;
    };
    // The order matters: "Ward" has no bar and keeps the old caption, while "Ward|xNorth" fails
    // only at the flag, after its caption was taken.
    for (const Case& c : {Case{"Ward", "Before"}, Case{"Ward|xNorth", "Ward"}}) {
        // Cleared so that "Error" can only come from the text set next, not from the previous
        // case.
        engine->setPromptAnswer({});
        list().setRowSource(c.text);
        EXPECT_EQ(engine->PromptAnswer(), QStringLiteral("Error")) << c.text.toStdString();
        ASSERT_TRUE(list().RowSourceError());
        EXPECT_EQ(list().RowSourceError()->number(), 5);
        EXPECT_TRUE(list().RowSourceError()->description().contains(c.text));
        // Shown anyway; OK without a choice then closes with the answer "Error".
        modals().expect(QStringLiteral("fdlgCreateSelect"), [&](ui::Form& form) {
            EXPECT_EQ(form.Caption(), c.caption);
            // No message box is queued: the answer is already "Error", so OK closes the window
            // instead of asking again.
            click(form, "cmdOK");
        });
        list().ShowModal();
        EXPECT_EQ(engine->PromptAnswer(), QStringLiteral("Error"));
    }
}

TEST_F(fdlgCreateSelectTest, QueryRunsOnTheCurrentObjectsConnection)
{
    auto db = database();
    db->Execute(QStringLiteral("CREATE TABLE Officers (Name TEXT, Grade INTEGER)"));
    db->Execute(QStringLiteral("INSERT INTO Officers VALUES ('smith', 1), ('Jones', 2), ('Adams', 3)"));
    // The form gets no connection of its own. The query must run on this very one, as "Brown" is
    // inserted in a transaction that is still open.
    engine->setDBConnection(db);
    db->BeginTrans(); // as during a creation: the query sees the transaction's own changes
    db->Execute(QStringLiteral("INSERT INTO Officers VALUES ('Brown', 4)"));

    pick(QStringLiteral("Officer|1SELECT Name FROM Officers"), [](QListWidget& list, ui::Form& form) {
        // The statement has no ORDER BY; the list sorts the names without regard to case, which
        // puts "smith" last instead of mixing capitals first.
        EXPECT_EQ(items(list), (QStringList{"Adams", "Brown", "Jones", "smith"}));
        select(list, QStringLiteral("Jones"));
        click(form, "cmdOK");
    });
    EXPECT_EQ(engine->PromptAnswer(), QStringLiteral("Jones"));
    db->RollbackTrans();
}

TEST_F(fdlgCreateSelectTest, QueriesThatFailKeepTheItemsReadBeforeTheFailure)
{
    auto db = database();
    db->Execute(QStringLiteral("CREATE TABLE Officers (Name TEXT, Grade INTEGER)"));
    // Sorted by grade, the Null comes second: "Smith" is already in the list when reading fails,
    // and "Adams" is never reached.
    db->Execute(QStringLiteral("INSERT INTO Officers VALUES ('Smith', 1), (NULL, 2), ('Adams', 3)"));
    engine->setDBConnection(db);

    struct Case {
        QString text;
        QStringList items;
    };
    const Case cases[] = {
        {"Officer|1SELECT Name FROM Officers ORDER BY Grade", {"Smith"}}, // a Null item
        {"Officer|1SELECT Nothing FROM Nowhere", {}},
        {"Officer|1", {}}, // an empty statement
    };
    for (const Case& c : cases) {
        engine->setPromptAnswer({});
        list().setRowSource(c.text);
        EXPECT_EQ(engine->PromptAnswer(), QStringLiteral("Error")) << c.text.toStdString();
        EXPECT_TRUE(list().RowSourceError()) << c.text.toStdString();
        // Read before Unload, since the items do not outlive the window. The form is never shown
        // in this test; setting the row source alone runs the query.
        EXPECT_EQ(items(list().lstSelectMe()), c.items) << c.text.toStdString();
        list().Unload();
    }
}

} // namespace
