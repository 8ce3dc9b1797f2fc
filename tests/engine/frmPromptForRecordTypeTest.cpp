/*
 * Drives the record type prompt through a modal showing and checks what each way of closing it
 * leaves in the engine. A test hands show() a script, which acts on the window while ShowModal is
 * running and ends by closing it. The test then reads SelectedRecordType and AppDefaultType: an
 * answer replaces both, while a cancel gives "0000" and leaves the record type alone. The window
 * is one shared instance and its answers go to the newest engine object, so the fixture creates an
 * engine before anything is shown.
 */
#include "EngineTest.h"

#include "defaults/engine/basMain.h"
#include "defaults/engine/clsCreateNewRecord.h"
#include "defaults/engine/frmPromptForRecordType.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using defaults::clsCreateNewRecord;
using defaults::frmPromptForRecordType;

class frmPromptForRecordTypeTest : public enginetest::EngineTest {
protected:
    // "Before" is a type that no test puts in the list, so a record type that was kept can be told
    // from one that was chosen.
    frmPromptForRecordTypeTest() : engine(clsCreateNewRecord::create())
    {
        engine->setAppDefaultType(QStringLiteral("Before"));
    }

    // Fills the list as the creation does and shows the window with the script.
    void show(const QStringList& types, std::function<void(QListWidget&, ui::Form&)> script)
    {
        for (const QString& type : types)
            prompt().lstRecordTypes().addItem(type);
        // The script is registered before ShowModal, which returns only once the window is closed.
        // Capturing by reference is sound because script outlives that call.
        modals().expect(QStringLiteral("frmPromptForRecordType"), [&](ui::Form& form) {
            script(*find<QListWidget>(form, QStringLiteral("lstRecordTypes")), form);
        });
        prompt().ShowModal();
    }
    static frmPromptForRecordType& prompt() { return frmPromptForRecordType::Default(); }
    static void select(QListWidget& list, const QString& text)
    {
        // With no exact match value(0) gives a null item instead of reading past the end of an
        // empty result.
        list.setCurrentItem(list.findItems(text, Qt::MatchExactly).value(0));
    }
    static void click(ui::Form& form, const char* button) { find<QPushButton>(form, QLatin1String(button))->click(); }

    std::shared_ptr<clsCreateNewRecord> engine;
};

TEST_F(frmPromptForRecordTypeTest, IsACaptionedListInTheOrderFilledWithoutAControlBox)
{
    // The types are deliberately out of alphabetical order: a sorting list would put Advice at
    // index 0 and Full at index 2, the reverse of what is checked.
    show({QStringLiteral("Full"), QStringLiteral("Certificate"), QStringLiteral("Advice")},
         [](QListWidget& list, ui::Form& form) {
             EXPECT_EQ(form.Caption(), QStringLiteral("Select Record Type"));
             EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));
             EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); // put on top when it loaded
             ASSERT_EQ(list.count(), 3);
             EXPECT_EQ(list.item(0)->text(), QStringLiteral("Full"));
             EXPECT_EQ(list.item(2)->text(), QStringLiteral("Advice"));
             EXPECT_EQ(list.selectionMode(), QAbstractItemView::SingleSelection);
             EXPECT_EQ(find<QPushButton>(form, QStringLiteral("cmdOK"))->text(), QStringLiteral("&OK"));
             click(form, "cmdCancel");
         });
    // Every answer unloads the window, so the next showing starts with an empty list.
    EXPECT_FALSE(prompt().isLoaded());
    EXPECT_EQ(prompt().lstRecordTypes().count(), 0);
    prompt().Unload();
}

TEST_F(frmPromptForRecordTypeTest, OkAndDoubleClickAnswerTheChosenTypeAndMakeItTheRecordType)
{
    show({QStringLiteral("Full"), QStringLiteral("Outline")}, [](QListWidget& list, ui::Form& form) {
        select(list, QStringLiteral("Outline"));
        click(form, "cmdOK");
    });
    EXPECT_EQ(engine->SelectedRecordType(), QStringLiteral("Outline"));
    EXPECT_EQ(engine->AppDefaultType(), QStringLiteral("Outline"));

    // The second showing picks the other type, so an answer left over from the first cannot pass
    // for the double click's.
    show({QStringLiteral("Full"), QStringLiteral("Outline")}, [](QListWidget& list, ui::Form&) {
        QListWidgetItem* full = list.item(0);
        enginetest::doubleClick(list, *full);
    });
    EXPECT_EQ(engine->SelectedRecordType(), QStringLiteral("Full"));
    EXPECT_EQ(engine->AppDefaultType(), QStringLiteral("Full"));
}

TEST_F(frmPromptForRecordTypeTest, OkWithoutAChoiceAnswersEmptyAndEmptiesTheRecordType)
{
    // OK with nothing selected still counts as an answer, so the empty text overwrites "Before"; a
    // cancel would have kept it.
    show({QStringLiteral("Full")}, [](QListWidget&, ui::Form& form) { click(form, "cmdOK"); });
    EXPECT_EQ(engine->SelectedRecordType(), QString());
    EXPECT_EQ(engine->AppDefaultType(), QString());
}

TEST_F(frmPromptForRecordTypeTest, CancelEscAndATypeNamed0000AllCancelAndKeepTheRecordType)
{
    const std::function<void(QListWidget&, ui::Form&)> ways[] = {
        [](QListWidget&, ui::Form& form) { click(form, "cmdCancel"); },
        [](QListWidget& list, ui::Form&) { QTest::keyClick(&list, Qt::Key_Escape); },
        [](QListWidget& list, ui::Form& form) {
            // This type's name equals the cancel answer, so choosing it with OK ends as a cancel
            // does and "0000" never becomes the record type.
            select(list, QStringLiteral("0000"));
            click(form, "cmdOK");
        },
    };
    for (const auto& way : ways) {
        show({QStringLiteral("Full"), QStringLiteral("0000")}, way);
        EXPECT_EQ(engine->SelectedRecordType(), QStringLiteral("0000"));
        EXPECT_EQ(engine->AppDefaultType(), QStringLiteral("Before"));
    }
}

TEST_F(frmPromptForRecordTypeTest, EnterDoesNotChoose)
{
    show({QStringLiteral("Full")}, [](QListWidget& list, ui::Form& form) {
        select(list, QStringLiteral("Full"));
        QTest::keyClick(&list, Qt::Key_Return);
        QTest::keyClick(&form, Qt::Key_Enter);
        // Still being loaded shows that neither key closed the window; the script must then
        // cancel, or the showing would not end.
        EXPECT_TRUE(form.isLoaded());
        click(form, "cmdCancel");
    });
    EXPECT_EQ(engine->SelectedRecordType(), QStringLiteral("0000"));
}

TEST_F(frmPromptForRecordTypeTest, AnswersGoToTheCurrentObject)
{
    auto later = clsCreateNewRecord::create(); // the newest object is current
    show({QStringLiteral("Full")}, [](QListWidget& list, ui::Form& form) {
        select(list, QStringLiteral("Full"));
        click(form, "cmdOK");
    });
    // The answer reaches only the later object; the fixture's engine, though still alive, keeps
    // its initial empty selection.
    EXPECT_EQ(later->SelectedRecordType(), QStringLiteral("Full"));
    EXPECT_EQ(engine->SelectedRecordType(), QString());
}

} // namespace
