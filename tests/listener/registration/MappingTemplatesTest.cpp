/*
 * Drives the loading and saving of mapping templates through a registration window and checks the
 * outcome in the files, the column list, the record-type tree, the window's variables and the
 * status bar. A typical test writes a template or fills rows by hand, saves or loads by name, and
 * compares a flattened picture of the list with expected text. LoadControl comes before most loads
 * because it gives back a list without the mappings of the step before. The settling time of the
 * template reader is static state shared by the whole process, so a test that sets it puts it back
 * to no value before it ends.
 */
#include "RegistrationTest.h"

#include "listener/registration/MappingTemplates.h"

#include "platform/ado/SessionPool.h"

#include "platform/ui/Node.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidgetItemIterator>

#include <chrono>
#include <fstream>
#include <functional>
#include <limits>
#include <thread>

namespace {

namespace fs = std::filesystem;
using registrationtest::RegistrationTest;

// Starts each test on destination 1 under application code TC with the column list already loaded,
// so a test body may use row() at once. Tests that need another destination, code or template
// folder switch afterwards and call LoadControl again.
class MappingTemplatesTest : public RegistrationTest {
protected:
    MappingTemplatesTest()
    {
        // The destination has to be set before LoadControl, which loads the list for it.
        useDestination(1, QStringLiteral("TC"));
        // An ASSERT macro returns from its function and so cannot be used in a constructor. A
        // failed load is recorded here, but the test body still runs.
        EXPECT_TRUE(registration().LoadControl());
    }

    // Writes over an existing file in place, which the tests on changed templates count as an
    // edit, as opposed to a replacement by rename. The name is simply joined to the folder, so
    // "../outside.csv" lands beside the template folder.
    void writeTemplate(const std::string& name, const std::string& bytes)
    {
        // Binary mode keeps the line ends exactly as given. The stream is a temporary, so the file
        // is flushed and closed at the end of this statement and a load on the next line sees the
        // full content.
        std::ofstream(templateFolder() / name, std::ios::binary) << bytes;
    }
    // Gives the raw bytes with no line-end translation, so a comparison also covers the \r\n. A
    // file that cannot be opened gives the same empty array as an empty file.
    QByteArray templateBytes(const std::string& name)
    {
        QFile file(QString::fromStdString((templateFolder() / name).string()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString monitoring() { return window->stbStatusBar()->panel(QStringLiteral("monitoring"))->Text(); }
    // "COLUMN=mapped" for every ticked row.
    QStringList mapped()
    {
        // Rows come in list order, not in the order they were ticked or written to a template.
        QStringList rows;
        for (int index = 1; index <= list()->count(); ++index) {
            ui::ListItem* item = list()->item(index);
            // A row with a source text but no tick is reported too, with "~" in place of "=": a
            // POSTCODE row holding "abc" unticked gives "POSTCODE~abc". Comparing against "="
            // entries therefore also proves that no half-set row was left behind.
            if (item->Checked() || !item->SubItems(2).isEmpty())
                rows << item->Text() + (item->Checked() ? u'=' : u'~') + item->SubItems(2);
        }
        return rows;
    }
};

TEST_F(MappingTemplatesTest, ASavedTemplateHasTheExactLinesAndReadsBack)
{
    row(QStringLiteral("SITE_ADDRESS"))->setSubItems(2, QStringLiteral("SiteAddress"));
    row(QStringLiteral("SITE_ADDRESS"))->setChecked(true);
    row(QStringLiteral("APPLICANT_NAME"))->setSubItems(2, QStringLiteral("FirstName + Surname"));
    row(QStringLiteral("APPLICANT_NAME"))->setChecked(true);
    // Has a source text but no tick, so the saved bytes below must hold no line for POSTCODE.
    row(QStringLiteral("POSTCODE"))->setSubItems(2, QStringLiteral("not ticked"));
    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    window->txtTemplateName()->setText(QStringLiteral("DGSAPTEST.csv"));
    registration().SaveMappingTemplate();
    // Pins the whole format: the header, one "source, column" line per ticked row, then the
    // application code and the record type. Each line, the last included, ends in \r\n, and the
    // texts keep the case they were typed in, since upper-casing shows only on reading.
    EXPECT_EQ(templateBytes("DGSAPTEST.csv"),
              QByteArray("SOURCE, DESTINATION\r\n"
                         "SiteAddress, SITE_ADDRESS\r\n"
                         "FirstName + Surname, APPLICANT_NAME\r\n"
                         "TPAPP_CODE, TC\r\n"
                         "DEFAULT_TYPE, Full Plans\r\n"));

    ASSERT_TRUE(registration().LoadControl());
    // Emptied so that the type found after the load can only have come from the file.
    window->variables().m_strDefaultType.clear();
    EXPECT_EQ(registration().LoadMapping(QStringLiteral("DGSAPTEST.csv")), 0);
    EXPECT_EQ(mapped(), QStringList({"SITE_ADDRESS=SITEADDRESS", "APPLICANT_NAME=FIRSTNAME + SURNAME"}));
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("FULL PLANS"));
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));
    // Sub-item 3 holds the default value of a column. FP belongs to Full Plans, so the load has
    // applied the defaults of the type as well as its name.
    EXPECT_EQ(row(QStringLiteral("APPLICATION_TYPE"))->SubItems(3), QStringLiteral("FP"));
    // The variable now holds "FULL PLANS" while the node's key keeps the catalogue's spelling, so
    // picture 2 on this node shows that the type is matched without regard to case.
    EXPECT_EQ(window->tvwDefaults()->node(QStringLiteral("Full Plans_C"))->Image().toInt(), 2);
}

// What a row maps comes back in upper case; a joined source keeps its parts in order, and an
// empty part after a last " + " is no part.
TEST_F(MappingTemplatesTest, MappedTextsSurviveARoundTripInUpperCase)
{
    // The last case grows when upper-cased, "ß" becoming "SS", and its letters outside ASCII must
    // come through the file unharmed. In "x + " the part after the separator is empty, so "X"
    // comes back alone with no joining sign.
    const struct {
        const char* written;
        const char* read;
    } cases[] = {{"SiteAddress", "SITEADDRESS"},
                 {"First + Last", "FIRST + LAST"},
                 {"a + b + c", "A + B + C"},
                 {"x + ", "X"},
                 {"Größe", "GRÖSSE"}};
    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    window->txtTemplateName()->setText(QStringLiteral("roundtrip.csv"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        ASSERT_TRUE(registration().LoadControl());
        row(QStringLiteral("DESCRIPTION"))->setSubItems(2, QString::fromUtf8(c.written));
        row(QStringLiteral("DESCRIPTION"))->setChecked(true);
        // Saving over an existing file asks the user first, and no answer is prepared here.
        // Removing the file of the previous case keeps that question from coming up.
        std::filesystem::remove(templateFolder() / "roundtrip.csv");
        registration().SaveMappingTemplate();
        // Clears the row typed above, so the text compared below comes from the file.
        ASSERT_TRUE(registration().LoadControl());
        EXPECT_EQ(registration().LoadMapping(QStringLiteral("roundtrip.csv")), 0);
        EXPECT_EQ(mapped(), QStringList(QStringLiteral("DESCRIPTION=") + QString::fromUtf8(c.read)));
    }
}

TEST_F(MappingTemplatesTest, TheReaderAnswersWhatItFound)
{
    // The answers are 0 for a template that was read, -2 for a plain source mapped to a column the
    // list lacks, -3 for a missing header line and -4 for a missing file. A failed template maps
    // nothing: in unknown.csv the good ALTREF line is dropped along with the bad one. A joined
    // source to an unknown column is passed over instead, so joinedunknown.csv still answers 0.
    const struct {
        const char* name;
        const char* bytes; // none: no file
        // The separator is a comma and one space, and texts are not trimmed: "A,ALTREF" and
        // "ALTREF  " both give -2, whereas a line with no comma at all is skipped. An empty line
        // ends the reading, which is why the unknown column after it in stops.csv does no harm. A
        // second line for a column adds to the first, giving "FIRST + LAST + M + EXTRA".
        int result;
        const char* mapped;
    } cases[] = {
        {"missing.csv", nullptr, -4, ""},
        {"empty.csv", "", -3, ""},
        {"noheader.csv", "SOURCE,DESTINATION\r\nA, ALTREF\r\n", -3, ""},
        {"lowerheader.csv", "my source, destination list\r\na, altref\r\n", 0, "ALTREF=A"},
        {"unknown.csv", "SOURCE, DESTINATION\r\nA, ALTREF\r\nB, NOSUCHCOLUMN\r\n", -2, ""},
        {"joinedunknown.csv", "SOURCE, DESTINATION\r\nA + B, NOSUCHCOLUMN\r\nC, ALTREF\r\n", 0, "ALTREF=C"},
        {"joined.csv", "SOURCE, DESTINATION\r\nFirst + Last + M, APPLICANT_NAME\r\nExtra, APPLICANT_NAME\r\n", 0,
         "APPLICANT_NAME=FIRST + LAST + M + EXTRA"},
        {"stops.csv", "SOURCE, DESTINATION\r\nA, ALTREF\r\n\r\nB, NOSUCHCOLUMN\r\n", 0, "ALTREF=A"},
        {"nospace.csv", "SOURCE, DESTINATION\r\nA,ALTREF\r\n", -2, ""},
        {"trailing.csv", "SOURCE, DESTINATION\r\nA, ALTREF  \r\n", -2, ""},
        {"linefeeds.csv", "SOURCE, DESTINATION\nA, altref\nTPAPP_CODE, tc\n", 0, "ALTREF=A"},
        {"nocomma.csv", "SOURCE, DESTINATION\r\njust text\r\nA, ALTREF\r\n", 0, "ALTREF=A"},
        {"nothing.csv", "SOURCE, DESTINATION\r\nTPAPP_CODE, TC\r\nDEFAULT_TYPE, Full Plans\r\n", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(registration().LoadControl());
        // A null pointer leaves the file out and an empty string writes an empty file, which keeps
        // the answers -4 and -3 apart.
        if (c.bytes)
            writeTemplate(c.name, c.bytes);
        EXPECT_EQ(registration().LoadMapping(QString::fromUtf8(c.name)), c.result);
        const QString expected = QString::fromUtf8(c.mapped);
        // A QStringList made from an empty string holds one empty entry and would not equal the
        // empty list that mapped() gives when nothing is mapped.
        EXPECT_EQ(mapped(), expected.isEmpty() ? QStringList() : QStringList(expected));
    }
}

// A template is read again whenever its file changed since it was last read: edited (also within
// the same second, to the same size), replaced by another file, made unreadable as a template,
// deleted. Edits that close together are caught by the file times alone once the file settled.
TEST_F(MappingTemplatesTest, ATemplateChangedBetweenTwoDocumentsIsReadAgain)
{
    const std::string name = "DGSAPFULL.csv";
    // Turns one load into one text: the mapped rows when it succeeds, otherwise the result code,
    // so that the table can hold "ALTREF=A" and "-4" in the same column.
    const auto load = [&] {
        EXPECT_TRUE(registration().LoadControl());
        const int16_t result = registration().LoadMapping(QString::fromStdString(name));
        return result == 0 ? mapped().join(u' ') : QString::number(result);
    };
    // The steps build on each other and must keep their order. From "A" to "B" the byte count
    // stays the same, so size alone cannot tell that edit.
    const struct {
        const char* change;
        std::function<void()> make;
        const char* mapped;
    } cases[] = {
        {"first read", [&] { writeTemplate(name, "SOURCE, DESTINATION\r\nA, ALTREF\r\n"); }, "ALTREF=A"},
        {"read again unchanged", [] {}, "ALTREF=A"},
        {"edited to the same size", [&] { writeTemplate(name, "SOURCE, DESTINATION\r\nB, ALTREF\r\n"); }, "ALTREF=B"},
        {"edited longer", [&] { writeTemplate(name, "SOURCE, DESTINATION\r\nB + C, ALTREF\r\n"); }, "ALTREF=B + C"},
        {"replaced",
         [&] {
             // Written outside the template folder and then moved over the old name, so the name
             // now leads to a different file instead of to the old one with new content.
             std::ofstream(dir() / "new.csv", std::ios::binary) << "SOURCE, DESTINATION\r\nD + E, ALTREF\r\n";
             fs::rename(dir() / "new.csv", templateFolder() / name);
         },
         "ALTREF=D + E"},
        {"header lost", [&] { writeTemplate(name, "SOURCE,DESTINATION\r\nD + E, ALTREF\r\n"); }, "-3"},
        {"header back", [&] { writeTemplate(name, "SOURCE, DESTINATION\r\nF + G, ALTREF\r\n"); }, "ALTREF=F + G"},
        {"deleted", [&] { fs::remove(templateFolder() / name); }, "-4"},
        {"written again", [&] { writeTemplate(name, "SOURCE, DESTINATION\r\nH + I, ALTREF\r\n"); }, "ALTREF=H + I"},
    };
    // Trusted late, at the file system's own grain, and at once.
    for (const std::optional<int64_t> settling :
         {std::optional<int64_t>(2'000'000'000), std::optional<int64_t>(), std::optional<int64_t>(0)}) {
        // Static, so it also governs templates read before this call and stays in force until it
        // is set again.
        listener::MappingTemplates::setSettlingTime(settling);
        // The round before ends with the file in place, while the first step expects to create it.
        // Removing a file that does not exist is no error, so the first round passes here too.
        fs::remove(templateFolder() / name);
        for (const auto& c : cases) {
            // No value is shown as -1, a number the rounds do not otherwise use.
            SCOPED_TRACE(std::string(c.change) + " settling " + std::to_string(settling.value_or(-1)));
            // Trusted at once, a change is only told by the file's status: made at least a tick
            // of the file times apart.
            if (settling == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            c.make();
            EXPECT_EQ(load(), QString::fromUtf8(c.mapped));
            // Loads again with nothing changed, so the kept outcome must equal the one just read.
            // This holds for failures as well: after "deleted" both loads have to answer -4.
            EXPECT_EQ(load(), QString::fromUtf8(c.mapped));
        }
    }
    listener::MappingTemplates::setSettlingTime(std::nullopt);
}

// The column types the kept sessions know follow a template that was edited: on a server that
// tells no schema version, an edited template is what says the table may have changed.
TEST_F(MappingTemplatesTest, AnEditedTemplateLetsTheKeptSessionsGo)
{
    const std::string name = "DGSAPFULL.csv";
    // With no settling time an unchanged file is recognised by its status at once, so the second
    // load below counts as unchanged without waiting.
    listener::MappingTemplates::setSettlingTime(0);
    const auto loadWithAKeptSession = [&] {
        EXPECT_TRUE(registration().LoadControl());
        // Running a statement leaves a session in the pool. Without one there beforehand, an empty
        // pool after the load would prove nothing.
        execute(QStringLiteral("SELECT 1"));
        EXPECT_GE(ado::SessionPool::size(), 1u);
        // The load is the last step, so the pool size a caller reads afterwards is what the load
        // left.
        return registration().LoadMapping(QString::fromStdString(name));
    };
    writeTemplate(name, "SOURCE, DESTINATION\r\nA, ALTREF\r\n");
    EXPECT_EQ(loadWithAKeptSession(), 0);
    // The first load reads the file and this one finds it unchanged, which is the case where the
    // sessions must stay.
    EXPECT_EQ(loadWithAKeptSession(), 0);
    EXPECT_GE(ado::SessionPool::size(), 1u) << "a template read again unchanged keeps the sessions";

    // Made at least a tick of the file times apart, so that the status tells the edit.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    writeTemplate(name, "SOURCE, DESTINATION\r\nB + C, ALTREF\r\n");
    EXPECT_EQ(loadWithAKeptSession(), 0);
    EXPECT_EQ(ado::SessionPool::size(), 0u) << "an edited template lets them go";
    // Makes sure the new content was taken over, and not just the sessions dropped.
    EXPECT_EQ(mapped().join(u' '), QStringLiteral("ALTREF=B + C"));
    listener::MappingTemplates::setSettlingTime(std::nullopt);
}

// Everything a template load leaves on a window: the column list's rows, the record-type tree
// with its pictures, open nodes, selection and current node, the current record type, the
// application code and the status.
QStringList shownBy(listener::frmMain& shown)
{
    QStringList state;
    ui::ListView& rows = *shown.lstControl();
    for (int index = 1; index <= rows.count(); ++index) {
        const ui::ListItem* item = rows.item(index);
        state << item->Text() + u'|' + item->SubItems(1) + u'|' + item->SubItems(2) + u'|' + item->SubItems(3) + u'|'
                + (item->Checked() ? u'x' : u'-');
    }
    ui::TreeView& tree = *shown.tvwDefaults();
    // Walks the whole tree, children included, parents before their children. The cast relies on
    // the tree holding nothing but ui::Node items.
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        auto* node = static_cast<ui::Node*>(*it);
        state << node->Key() + u':' + node->Text() + u':' + node->Image().toString()
                + (node->isExpanded() ? QStringLiteral(":open") : QString());
    }
    const ui::Node* selected = tree.selectedItem();
    state << QStringLiteral("selected ") + (selected ? selected->Key() : QString());
    // Qt keeps the current item apart from the selection, so clearing the selection need not clear
    // this one. Both are recorded because a tree that is reused could restore one and miss the
    // other. Either may be null and then gives an empty key.
    const auto* current = static_cast<const ui::Node*>(tree.currentItem());
    state << QStringLiteral("current ") + (current ? current->Key() : QString());
    state << QStringLiteral("type ") + shown.variables().m_strDefaultType;
    state << QStringLiteral("code ") + shown.CurrentApplicationCode();
    state << QStringLiteral("status ") + shown.stbStatusBar()->panel(QStringLiteral("monitoring"))->Text();
    return state;
}

// A template loaded with what is kept of it, of the column list, of the catalogue and of the
// tree shows what a template read afresh onto a tree built afresh from a catalogue read afresh
// shows, whatever changed before: the user's clicks and edits, the template's file (edited,
// added, removed, renamed), the settings, the catalogue in the database.
TEST_F(MappingTemplatesTest, ATemplateLoadedWithWhatIsKeptShowsWhatAFreshReadShows)
{
    // A second folder with its own fp.csv, whose mappings and type differ. The same name must
    // therefore give another result once the store changes.
    const fs::path otherStore = dir() / "other store";
    fs::create_directory(otherStore);
    writeTemplate("fp.csv",
                  "SOURCE, DESTINATION\r\nSiteAddress + SiteTown, SITE_ADDRESS\r\nPostcode, POSTCODE\r\n"
                  "TPAPP_CODE, TC\r\nDEFAULT_TYPE, Full Plans\r\n");
    writeTemplate("bn.csv",
                  "SOURCE, DESTINATION\r\nWork, DESCRIPTION\r\nTPAPP_CODE, TC\r\nDEFAULT_TYPE, Building Notice\r\n");
    writeTemplate("plain.csv", "SOURCE, DESTINATION\r\nApplicant, APPLICANT_NAME\r\n");
    writeTemplate("pp.csv",
                  "SOURCE, DESTINATION\r\nProposal, PROPOSAL\r\nTPAPP_CODE, TP\r\nDEFAULT_TYPE, Householder\r\n");
    std::ofstream(otherStore / "fp.csv", std::ios::binary)
        << "SOURCE, DESTINATION\r\nElsewhere, DESCRIPTION\r\nTPAPP_CODE, TC\r\nDEFAULT_TYPE, Building Notice\r\n";

    // The reference reads everything afresh before each load: the catalogue (so the tree is
    // built again) and the template (never trusted by its status alone).
    listener::frmMain reference;
    // Puts a window on a destination with every setting given anew. LoadControl comes last because
    // it works with the settings made before it.
    const auto destination = [&](listener::frmMain& shown, int code, const char* application) {
        shown.setDestinationDatabase(code);
        shown.setConnectionString(connectionString());
        shown.setCurrentApplicationCode(QString::fromUtf8(application));
        shown.setTemplateStore(QString::fromStdString(templateFolder().string()));
        EXPECT_TRUE(shown.registration().LoadControl());
    };
    // Brings the second window to the state in which the fixture left the first, the starting
    // point for comparing the two.
    destination(reference, 1, "TC");
    // User actions and settings must reach both windows, or the comparison would fail for a reason
    // that has nothing to do with loading. Changes to files and database are shared already and
    // are made once.
    const auto both = [&](const std::function<void(listener::frmMain&)>& change) {
        change(*window);
        change(reference);
    };
    // Setting the selection from code stands in for the mouse, and the click handler is then
    // called by hand to follow it up.
    const auto click = [](const char* key) {
        return [key](listener::frmMain& shown) {
            shown.tvwDefaults()->setSelectedItem(shown.tvwDefaults()->node(QString::fromUtf8(key)));
            shown.registration().tvwDefaults_Click();
        };
    };
    // One continuous story: each load starts from what the loads and changes before it left, with
    // no LoadControl in between unless the step switches the destination. Moving or dropping a
    // step changes what later ones test.
    const struct {
        const char* what;
        std::function<void()> change;
        // A null applicationType skips the check on the default, whereas an empty string demands
        // that the default be empty.
        const char* name;
        // The default of APPLICATION_TYPE then, when checked.
        const char* applicationType;
    } loads[] = {
        {"first", [] {}, "fp.csv", "FP"},
        {"again", [] {}, "fp.csv", "FP"},
        {"another template", [] {}, "bn.csv", "BN"},
        {"back", [] {}, "fp.csv", nullptr},
        {"the user clicked another type", [&] { both(click("Building Notice_C")); }, "fp.csv", nullptr},
        {"the user clicked the application", [&] { both(click("TarnCONTROL Building Control_P")); }, "fp.csv", nullptr},
        {"the user ticked a column and typed a default",
         [&] {
             both([](listener::frmMain& shown) {
                 shown.lstControl()->item(QStringLiteral("ALTREF"))->setChecked(true);
                 shown.lstControl()->item(QStringLiteral("ALTREF"))->setSubItems(3, QStringLiteral("typed"));
             });
         },
         "fp.csv", nullptr},
        {"the selection taken away",
         [&] { both([](listener::frmMain& shown) { shown.tvwDefaults()->clearSelection(); }); }, "fp.csv", nullptr},
        {"the tree emptied", [&] { both([](listener::frmMain& shown) { shown.tvwDefaults()->Clear(); }); }, "fp.csv",
         nullptr},
        {"the record type changed by hand",
         [&] {
             // Changes the variable behind the tree's back, and plain.csv names no type of its
             // own, so the load has to work from a type the tree was not told about.
             both([](listener::frmMain& shown) {
                 shown.variables().m_strDefaultType = QStringLiteral("Building Notice");
             });
         },
         "plain.csv", nullptr},
        {"the template edited to the same size",
         [&] {
             // Both spellings of the town read as SITETOWN, so the new record type is what shows
             // the edit: the default goes from FP to BN.
             writeTemplate("fp.csv",
                           "SOURCE, DESTINATION\r\nSiteAddress + SiteTowN, SITE_ADDRESS\r\nPostcode, POSTCODE\r\n"
                           "TPAPP_CODE, TC\r\nDEFAULT_TYPE, Building Notice\r\n");
         },
         "fp.csv", "BN"},
        {"the catalogue changed by another connection and read again",
         [&] {
             execute(QStringLiteral("UPDATE qsysDefaultsMain SET DefaultValue = 'BX' WHERE AppCode = 'TC' AND "
                                    "AppDefaultType = 'Building Notice' AND FieldName = 'APPLICATION_TYPE'"));
             // Gives the new type Alteration a single default, for AppCode. A later template that
             // selects it must therefore leave APPLICATION_TYPE empty, and not keep the value of
             // the type before.
             execute(QStringLiteral(
                 "INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, DefaultType, "
                 "DefaultValue) VALUES ('TC', 'Alteration', 'Applications', 'AppCode', 1, 'TC')"));
             // The first window keeps its catalogue, so it must be told to read it again before BX
             // can show.
             both([](listener::frmMain& shown) { shown.registration().CollectDefaults(); });
         },
         "fp.csv", "BX"},
        {"another application code set",
         [&] { both([](listener::frmMain& shown) { shown.setCurrentApplicationCode(QStringLiteral("XX")); }); },
         "fp.csv", nullptr},
        {"another destination", [&] { both([&](listener::frmMain& shown) { destination(shown, 2, "TP"); }); }, "pp.csv",
         nullptr},
        {"a template of the other destination", [] {}, "fp.csv", nullptr},
        {"the first destination again", [&] { both([&](listener::frmMain& shown) { destination(shown, 1, "TC"); }); },
         "fp.csv", nullptr},
        {"another template store",
         [&] {
             // The file name stays fp.csv, so a kept template must not be found by its name alone.
             both([&](listener::frmMain& shown) {
                 shown.setTemplateStore(QString::fromStdString(otherStore.string()));
             });
         },
         "fp.csv", "BX"},
        {"the template removed", [&] { fs::remove(otherStore / "fp.csv"); }, "fp.csv", nullptr},
        {"a template added",
         [&] {
             std::ofstream(otherStore / "fp.csv", std::ios::binary)
                 << "SOURCE, DESTINATION\r\nAdded, WORKTYPE\r\nDEFAULT_TYPE, Alteration\r\n";
         },
         "fp.csv", ""},
        {"the first store again",
         [&] {
             both([&](listener::frmMain& shown) {
                 shown.setTemplateStore(QString::fromStdString(templateFolder().string()));
             });
         },
         "fp.csv", nullptr},
        {"two templates swapped by renaming",
         [&] {
             // Only names move: each file keeps its content. Afterwards fp.csv maps DESCRIPTION
             // and bn.csv is the edited template that maps SITE_ADDRESS.
             fs::rename(templateFolder() / "fp.csv", templateFolder() / "swap.csv");
             fs::rename(templateFolder() / "bn.csv", templateFolder() / "fp.csv");
             fs::rename(templateFolder() / "swap.csv", templateFolder() / "bn.csv");
         },
         "fp.csv", nullptr},
        {"and the other one", [] {}, "bn.csv", nullptr},
    };
    for (const auto& load : loads) {
        SCOPED_TRACE(load.what);
        // Trusted by their status at once, templates are told changed by it alone: a tick of the
        // file times apart (an edit within the tick is the settling time's, tested above).
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        load.change();
        const QString name = QString::fromUtf8(load.name);
        listener::MappingTemplates::setSettlingTime(0);
        // The window under test loads first, so its result cannot come from the fresh reading done
        // for the reference in the same turn.
        const int16_t result = registration().LoadMapping(name);
        reference.registration().CollectDefaults();
        // With the largest possible settling time no file ever counts as settled, so the reference
        // reads the template itself again.
        listener::MappingTemplates::setSettlingTime(std::numeric_limits<int64_t>::max());
        EXPECT_EQ(result, reference.registration().LoadMapping(name));
        listener::MappingTemplates::setSettlingTime(std::nullopt);
        // Compared after the result codes, and also for loads that fail, since a failed load must
        // leave both windows alike too.
        EXPECT_EQ(shownBy(*window), shownBy(reference));
        if (load.applicationType) {
            // Equality alone would also hold if both windows were wrong in the same way, so some
            // steps check a fixed value as well.
            EXPECT_EQ(row(QStringLiteral("APPLICATION_TYPE"))->SubItems(3), QString::fromUtf8(load.applicationType));
        }
    }
    // The loads did what they say: the last one read the edited template under its new name.
    EXPECT_EQ(row(QStringLiteral("SITE_ADDRESS"))->SubItems(2), QStringLiteral("SITEADDRESS + SITETOWN"));
    // The load before this one mapped DESCRIPTION, and no LoadControl ran since, so the load
    // itself has to clear the mappings of its predecessor.
    EXPECT_EQ(row(QStringLiteral("DESCRIPTION"))->SubItems(2), QString());
    EXPECT_EQ(row(QStringLiteral("APPLICATION_TYPE"))->SubItems(3), QStringLiteral("BX"));
    // Alteration was the current type a few loads earlier. Its picture must be back to 0 once
    // another type is marked.
    EXPECT_EQ(window->tvwDefaults()->node(QStringLiteral("Alteration_C"))->Image().toInt(), 0);
    EXPECT_EQ(window->tvwDefaults()->node(QStringLiteral("Building Notice_C"))->Image().toInt(), 2);
}

// A template loaded while the column list can be seen shows its mappings whole.
TEST_F(MappingTemplatesTest, ALoadedTemplatesMappingsShowWhole)
{
    // Shown as it stands, without the window's start-up.
    window->show();
    // Brings forward the tab page at index 2, so that the columns are sized while the list is on
    // screen.
    window->tabOptions()->setSelectedIndex(2);
    writeTemplate("long.csv",
                  "SOURCE, DESTINATION\r\nSiteAddress + SiteTown + SiteCounty, SITE_ADDRESS\r\n"
                  "TPAPP_CODE, TC\r\nDEFAULT_TYPE, Full Plans\r\n");
    // The second round loads the same unchanged template onto a freshly loaded list, so the
    // columns must fit again when the template need not be read anew.
    for (int document = 0; document < 2; ++document) {
        ASSERT_TRUE(registration().LoadControl());
        ASSERT_EQ(registration().LoadMapping(QStringLiteral("long.csv")), 0);
        // Widths may be settled by events still in the queue, so a few short turns of the event
        // loop run before measuring.
        for (int turn = 0; turn < 5; ++turn)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Measures with the list's own font. The widths are lower bounds for the bare text, with
        // no allowance for margins.
        const QFontMetrics texts(list()->font());
        for (int index = 1; index <= list()->count(); ++index) {
            const ui::ListItem* item = list()->item(index);
            // Header section 0 shows the item's text, and sections 2 and 3 show the sub-items of
            // the same number. Row numbers start at 1, section numbers at 0.
            EXPECT_GE(list()->header()->sectionSize(0), texts.horizontalAdvance(item->Text()));
            EXPECT_GE(list()->header()->sectionSize(2), texts.horizontalAdvance(item->SubItems(2)));
            EXPECT_GE(list()->header()->sectionSize(3), texts.horizontalAdvance(item->SubItems(3)));
        }
    }
}

// Key lines take effect even when the template fails.
TEST_F(MappingTemplatesTest, KeyLinesApplyEvenWhenTheTemplateFails)
{
    // Starts under a code other than the template's, so that a change to TC can be seen.
    useDestination(1, QStringLiteral("XX"));
    ASSERT_TRUE(registration().LoadControl());
    writeTemplate("keys.csv",
                  "SOURCE, DESTINATION\r\nA, NOSUCHCOLUMN\r\nTPAPP_CODE, tc\r\nDEFAULT_TYPE, building notice\r\n");
    // The unknown column makes the template fail, yet both key lines after it must have been read
    // by then.
    EXPECT_EQ(registration().LoadMapping(QStringLiteral("keys.csv")), -2);
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));
    // The tree was loaded under XX, so its node count is checked to see that it was filled again
    // for the code from the template.
    EXPECT_EQ(window->tvwDefaults()->count(), 3);
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("BUILDING NOTICE"));
    EXPECT_EQ(row(QStringLiteral("APPLICATION_TYPE"))->SubItems(3), QStringLiteral("BN"));
    EXPECT_EQ(window->tvwDefaults()->node(QStringLiteral("Building Notice_C"))->Image().toInt(), 2);
    EXPECT_TRUE(mapped().isEmpty());
}

// Document elements named as the keys map like any other: key lines are only the run of one
// of each key that ends the template, where the writer puts them.
TEST_F(MappingTemplatesTest, ElementsNamedAsKeysAreMappedLikeAnyOther)
{
    // Covers each key name in a different case, and the two joined. In the saved file these lines
    // stand before the real key lines, for example "TPAPP_CODE, SITE_ADDRESS" well above
    // "TPAPP_CODE, TC".
    const struct {
        const char* column;
        const char* element;
    } rows[] = {
        {"SITE_ADDRESS", "TPAPP_CODE"}, {"DESCRIPTION", "default_type"}, {"POSTCODE", "Tpapp_Code + DEFAULT_TYPE"}};
    for (const auto& r : rows) {
        row(QString::fromUtf8(r.column))->setSubItems(2, QString::fromUtf8(r.element));
        row(QString::fromUtf8(r.column))->setChecked(true);
    }
    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    window->txtTemplateName()->setText(QStringLiteral("keys.csv"));
    registration().SaveMappingTemplate();
    ASSERT_TRUE(registration().LoadControl());
    // Type and code are both emptied, so the values checked after the load must come from the
    // closing key lines.
    window->variables().m_strDefaultType.clear();
    window->setCurrentApplicationCode(QString());
    EXPECT_EQ(registration().LoadMapping(QStringLiteral("keys.csv")), 0);
    // The expected order is that of the list, with DESCRIPTION first, although SITE_ADDRESS was
    // ticked first.
    EXPECT_EQ(
        mapped(),
        QStringList({"DESCRIPTION=DEFAULT_TYPE", "SITE_ADDRESS=TPAPP_CODE", "POSTCODE=TPAPP_CODE + DEFAULT_TYPE"}));
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("FULL PLANS"));

    // A key line followed by a mapping line is a mapping too (here of a column the list lacks).
    ASSERT_TRUE(registration().LoadControl());
    // "TPAPP_CODE, XX" is followed by a mapping, so it reads as source TPAPP_CODE for a column XX.
    // The list has no such column, which gives -2, and the code must stay TC.
    writeTemplate("early.csv", "SOURCE, DESTINATION\r\nTPAPP_CODE, XX\r\nA, ALTREF\r\nDEFAULT_TYPE, Full Plans\r\n");
    EXPECT_EQ(registration().LoadMapping(QStringLiteral("early.csv")), -2);
    EXPECT_EQ(window->CurrentApplicationCode(), QStringLiteral("TC"));
}

// What the format cannot carry is refused when saving, with the reason, and nothing is
// written; a record type holding ", " ends its line and is carried.
TEST_F(MappingTemplatesTest, TheWriterRefusesWhatTheFormatCannotCarry)
{
    window->txtTemplateName()->setText(QStringLiteral("refused.csv"));
    // A reader splits a line at ", " and ends it at a line break, so such characters inside a
    // source text would come back as a different mapping. A lone comma and a carriage return at
    // the very end are refused as well. The status names the column or the value at fault.
    const struct {
        const char* mapped;
        const char* recordType;
        const char* code;
        const char* status;
    } cases[] = {
        {"Site, Address", "Full Plans", "TC", "The mapping of SITE_ADDRESS holds a comma or a line break. Save failed"},
        {"a,b", "Full Plans", "TC", "The mapping of SITE_ADDRESS holds a comma or a line break. Save failed"},
        {"Line\r\nBreak", "Full Plans", "TC", "The mapping of SITE_ADDRESS holds a comma or a line break. Save failed"},
        {"Site\r", "Full Plans", "TC", "The mapping of SITE_ADDRESS holds a comma or a line break. Save failed"},
        {"Site", "Full\nPlans", "TC", "The default type holds a line break. Save failed"},
        {"Site", "Full Plans", "T\rC", "The application code holds a line break. Save failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mapped);
        ASSERT_TRUE(registration().LoadControl());
        row(QStringLiteral("SITE_ADDRESS"))->setSubItems(2, QString::fromUtf8(c.mapped));
        row(QStringLiteral("SITE_ADDRESS"))->setChecked(true);
        window->variables().m_strDefaultType = QString::fromUtf8(c.recordType);
        window->setCurrentApplicationCode(QString::fromUtf8(c.code));
        registration().SaveMappingTemplate();
        EXPECT_EQ(monitoring(), QString::fromUtf8(c.status));
        // The cases share one file name, so a single refused save that still wrote something would
        // show here. It also means that the save after the loop finds no file and raises no
        // overwrite question.
        EXPECT_FALSE(fs::exists(templateFolder() / "refused.csv"));
    }

    ASSERT_TRUE(registration().LoadControl());
    row(QStringLiteral("SITE_ADDRESS"))->setSubItems(2, QStringLiteral("Site"));
    row(QStringLiteral("SITE_ADDRESS"))->setChecked(true);
    // Written as "DEFAULT_TYPE, Plans, Full". The line is split at its first ", " only, so the
    // rest comes back whole as the type.
    window->variables().m_strDefaultType = QStringLiteral("Plans, Full");
    window->setCurrentApplicationCode(QStringLiteral("TC"));
    registration().SaveMappingTemplate();
    ASSERT_TRUE(registration().LoadControl());
    EXPECT_EQ(registration().LoadMapping(QStringLiteral("refused.csv")), 0);
    EXPECT_EQ(mapped(), QStringList(QStringLiteral("SITE_ADDRESS=SITE")));
    EXPECT_EQ(window->variables().m_strDefaultType, QStringLiteral("PLANS, FULL"));
}

// A document type or typed name that would lead out of the template store names no template.
TEST_F(MappingTemplatesTest, NamesThatLeaveTheTemplateStoreAreRefused)
{
    // The file really exists outside the folder, so -4 for its name comes from refusing the name
    // and not from failing to find a file.
    writeTemplate("../outside.csv", "SOURCE, DESTINATION\r\nA, ALTREF\r\n");
    writeTemplate("inside.csv", "SOURCE, DESTINATION\r\nA, ALTREF\r\n");
    // The names cover a parent folder, a subfolder with either slash, a drive prefix and a control
    // character. Backslashes and drive prefixes are refused on any platform, even where they would
    // be ordinary characters, and so is a path that would lead back to inside.csv.
    for (const char* name :
         {"../outside.csv", "..", "sub/inside.csv", "sub\\..\\inside.csv", "C:inside.csv", "ins\x01ide.csv"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(listener::MappingTemplates::isSafeFileName(QString::fromUtf8(name)));
        EXPECT_EQ(registration().LoadMapping(QString::fromUtf8(name)), -4);
    }
    EXPECT_TRUE(mapped().isEmpty());

    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    // A typed name goes through the same rule when saving. A record type is set first, since
    // without one the save would stop with a different message.
    window->txtTemplateName()->setText(QStringLiteral("..\\..\\evil.csv"));
    registration().SaveMappingTemplate();
    EXPECT_EQ(monitoring(), QStringLiteral("Template name is not valid. Save failed"));
    EXPECT_FALSE(fs::exists(dir() / "evil.csv"));
}

TEST_F(MappingTemplatesTest, TheWriterNeedsARecordTypeAndAsksBeforeOverwriting)
{
    window->setTemplateStore(QString::fromStdString((dir() / "newstore").string()));
    // No record type is set yet, so the save stops before it touches the disk: not even the
    // missing folder may be made.
    registration().SaveMappingTemplate();
    EXPECT_EQ(monitoring(), QStringLiteral("No default type selected. Save failed"));
    EXPECT_FALSE(fs::exists(dir() / "newstore"));

    // Without a name the document type names the file; the missing folder is made.
    window->variables().m_strDefaultType = QStringLiteral("Full Plans");
    window->variables().m_strDocumentType = QStringLiteral("DGSAPFULL");
    registration().SaveMappingTemplate();
    const fs::path saved = dir() / "newstore" / "DGSAPFULL.csv";
    ASSERT_TRUE(fs::exists(saved));
    // With no row ticked the file is just the header and the two key lines, so its size is enough
    // to tell that nothing else was written.
    EXPECT_EQ(fs::file_size(saved),
              std::string("SOURCE, DESTINATION\r\nTPAPP_CODE, TC\r\nDEFAULT_TYPE, Full Plans\r\n").size());

    // The text must match the question the program asks letter for letter, spelling included.
    const QString question = QStringLiteral("Do you want to overwrite the exisiting file DGSAPFULL.csv?");
    const int buttons = ui::vbYesNo + ui::vbInformation + ui::vbSystemModal;
    window->variables().m_strDefaultType = QStringLiteral("Building Notice");
    // The expected question and its answer are registered before the save, because the save asks
    // while it runs. Answering No must leave the first content in place.
    prompter().expectMsgBox(question, buttons, QStringLiteral("Overwrite file?"), ui::vbNo);
    registration().SaveMappingTemplate();
    std::ifstream first(saved);
    std::string content((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("Full Plans"), std::string::npos);

    prompter().expectMsgBox(question, buttons, QStringLiteral("Overwrite file?"), ui::vbYes);
    registration().SaveMappingTemplate();
    // Opened anew after the second save, since the earlier stream belongs to the reading before
    // it.
    std::ifstream second(saved);
    content.assign((std::istreambuf_iterator<char>(second)), std::istreambuf_iterator<char>());
    EXPECT_NE(content.find("DEFAULT_TYPE, Building Notice\r\n"), std::string::npos);
}

// The sample templates fit the sample documents' types and the sample database.
TEST_F(MappingTemplatesTest, EverySampleTemplateLoads)
{
    // Read straight from the source tree. This test only loads, so the sample files stay as they
    // are.
    const fs::path samples = sourceDir() / "listener" / "samples" / "templates";
    const struct {
        const char* name;
        int destination;
        const char* code;
        const char* recordType;
    } cases[] = {{"DGSAPFULL.csv", 1, "TC", "FULL PLANS"},
                 {"DGSAPBN.csv", 1, "TC", "FULL PLANS"},
                 {"DGPPHOUSE.csv", 2, "TP", "HOUSEHOLDER"},
                 {"DGPPFULL.csv", 2, "TP", "HOUSEHOLDER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The code is left empty, so the one checked below has to come from the template's own key
        // line. The cases share one window, which also takes it from destination 1 to destination
        // 2.
        useDestination(c.destination, QString());
        window->setTemplateStore(QString::fromStdString(samples.string()));
        ASSERT_TRUE(registration().LoadControl());
        EXPECT_EQ(registration().LoadMapping(QString::fromUtf8(c.name)), 0);
        EXPECT_EQ(window->CurrentApplicationCode(), QString::fromUtf8(c.code));
        EXPECT_EQ(window->variables().m_strDefaultType, QString::fromUtf8(c.recordType));
        // A lower bound, so a sample may gain mappings without breaking the test.
        EXPECT_GE(mapped().size(), 11);
    }
}

} // namespace
