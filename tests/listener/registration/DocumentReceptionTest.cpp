// ZuduZuru's events on the main window: a received document chooses its destination, is refused
// without text, is registered in Auto Register or opened for mapping in Configure mode, and the
// result goes back; the Error event's box; a document arriving while a box is up.
#include "RegistrationTest.h"
#include "tests/fixtures/ado/FailingStatements.h"
#include "tests/zuduzuru/ZuduZuruTestSupport.h"

#include "listener/registration/DocumentRegistration.h"
#include "listener/registration/frmBuildMapping.h"
#include "listener/shell/ProgramInfo.h"

#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/com/Object.h"
#include "platform/ui/Application.h"
#include "platform/ui/Node.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Date.h"

#include <QTabWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "BuiltPaths.h"

namespace {

using namespace Qt::StringLiterals;
using listener::DocumentRegistration;
using registrationtest::RegistrationTest;
using zuduzuru::ZuduZuruDocument;

const std::string endOfSession = "End of session\r\n\r\n" + std::string(82, '-') + "\r\n\r\n";

class DocumentReceptionTest : public RegistrationTest {
protected:
    DocumentReceptionTest()
    {
        installSampleRegistration();
        com::registerLibrary(QStringLiteral(REGTEST_FAKE_LISTENER_LIBRARY));
        // Both destinations are set up; the window starts on building control.
        useDestination(2, u"TP"_s);
        useDestination(1, u"TC"_s);
        seeded = {rowsIn(u"Applications"_s), rowsIn(u"Planning_Applications"_s)};
    }

    static std::shared_ptr<ZuduZuruDocument> document(const QString& type, const QString& xml)
    {
        return std::make_shared<ZuduZuruDocument>(type, xml);
    }
    // A sample document of the server's.
    static std::shared_ptr<ZuduZuruDocument> sample(const QString& type, const QString& asType = {})
    {
        return document(asType.isEmpty() ? type : asType, zuduzurutest::sampleText(type));
    }

    // DataRead as ZuduZuru raises it, with `passed` in the result; the result it gets back.
    int32_t receive(const std::shared_ptr<ZuduZuruDocument>& received, int32_t passed = 42)
    {
        vb::Variant doc(received);
        vb::Variant result(passed);
        registration().DataRead(doc, vb::Variant(int32_t{1}), result);
        return vb::CLng(result);
    }
    // The same through the listener object, as its event reaches the window.
    int32_t deliver(const std::shared_ptr<ZuduZuruDocument>& received, int32_t passed = 42)
    {
        vb::Variant args[] = {vb::Variant(received), vb::Variant(int32_t{1}), vb::Variant(passed)};
        return vb::CLng(window->DGate()->invoke(u"SendDocument"_s, com::CallKind::Method, args));
    }

    vb::Variant held() { return window->variables().m_objDGXML; }
    // The mapping builders open on the main window, oldest first.
    std::vector<listener::frmBuildMapping*> openBuilders()
    {
        std::vector<listener::frmBuildMapping*> builders;
        for (ui::Form* form : window->findChildren<ui::Form*>(u"frmBuildMapping"_s, Qt::FindDirectChildrenOnly))
            builders.push_back(static_cast<listener::frmBuildMapping*>(form));
        return builders;
    }
    static vb::Variant asVariant(const std::shared_ptr<ZuduZuruDocument>& doc) { return vb::Variant(doc); }

    // Records registered since the test began, building control and planning.
    std::pair<int, int> added()
    {
        return {rowsIn(u"Applications"_s) - seeded.first, rowsIn(u"Planning_Applications"_s) - seeded.second};
    }
    int rowsIn(const QString& table)
    {
        auto connection = ado::Connection::create();
        connection->Open(connectionString());
        auto rs = connection->Execute(u"SELECT COUNT(*) FROM "_s + table);
        const int count = vb::CLng(rs->Fields(0).Value());
        connection->Close();
        return count;
    }

    // A column list and a template name for the destination switch to clear.
    void fillTemplatesPage()
    {
        ASSERT_TRUE(registration().LoadControl());
        window->txtTemplateName()->setText(u"chosen.csv"_s);
    }

    vb::ScopedClock clock{vb::Date::fromParts(2024, 12, 17, 9, 30)};
    std::pair<int, int> seeded;
};

// The first four letters, in any case, choose building control or planning; anything else keeps
// the destination, and only a switch clears the column list and the template name. The switch
// comes before the text is judged, so a DGSA document without text still switches.
TEST_F(DocumentReceptionTest, TheTypesFirstFourLettersChooseTheDestination)
{
    window->setProgramMode(1);
    const struct {
        QString type;
        QString xml;
        int32_t from;
        int32_t to;
    } cases[] = {
        {u"dgsaPFULL"_s, zuduzurutest::sampleText(u"DGSAPFULL"_s), 2, 1},
        {u"DgPpHOUSE"_s, zuduzurutest::sampleText(u"DGPPHOUSE"_s), 1, 2},
        {u"DGPP"_s, u"<a><b>x</b></a>"_s, 1, 2},
        {u"DGSA"_s, u"<a><b>x</b></a>"_s, 1, 1}, // the same destination is set again
        {u"DGS"_s, u"<a><b>x</b></a>"_s, 2, 2}, // shorter than four letters: no match
        {u"XDGSA"_s, u"<a><b>x</b></a>"_s, 2, 2},
        {u"DGSAPBAD"_s, u"<a><b>x</b>"_s, 2, 1}, // not well-formed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        window->setDestinationDatabase(c.from);
        fillTemplatesPage();
        const int rows = list()->count();

        EXPECT_EQ(receive(document(c.type, c.xml)), 42);

        EXPECT_EQ(window->DestinationDatabase(), c.to);
        EXPECT_EQ(window->CurrentApplicationCode(), c.to == 1 ? u"TC"_s : u"TP"_s);
        const bool switched = c.type.size() >= 4 && c.type.startsWith(u"DG"_s, Qt::CaseInsensitive);
        EXPECT_EQ(list()->count(), switched ? 0 : rows);
        EXPECT_EQ(window->txtTemplateName()->Text(), switched ? QString() : u"chosen.csv"_s);
    }
    // Manual Register takes nothing further: no log, no document held.
    EXPECT_EQ(registrationLog(), "");
    EXPECT_TRUE(held().isNothing());
}

// A document without text is refused before the mode is looked at: the monitor shows what
// arrived and the result stays as passed. Empty elements and blanks are no text.
TEST_F(DocumentReceptionTest, ADocumentWithoutTextIsPoorlyFormatted)
{
    window->setProgramMode(2);
    const QString cases[] = {
        u"<Submission><SubID>1</SubID>"_s,
        u"<?xml version=\"1.0\"?>\r\n<Submission><SubID/><APPNO></APPNO></Submission>"_s,
        u"<Submission>\n  <SubID>   </SubID>\n\t<APPNO> \t</APPNO>\n</Submission>"_s,
        u"<!DOCTYPE a [<!ENTITY e \"text\">]><a>&e;</a>"_s, // refused by the DOM
        QString(),
        // Nested far deeper than the DOM reads: refused, never registered.
        u"<Submission><SubID>"_s + u"<e>"_s.repeated(200000) + u"1"_s + u"</e>"_s.repeated(200000)
            + u"</SubID><APPNO>A1</APPNO></Submission>"_s,
    };
    for (const QString& xml : cases) {
        SCOPED_TRACE(xml.left(80).toStdString());
        window->tabOptions()->setSelectedIndex(3);
        window->txtDGData()->setText(u"earlier"_s);

        EXPECT_EQ(receive(document(u"DGSAPFULL"_s, xml)), 42);

        EXPECT_EQ(status(), u"XML is poorly formatted"_s);
        EXPECT_EQ(window->txtDGData()->Text(), xml);
        EXPECT_EQ(window->tabOptions()->selectedIndex(), 1);
        // Auto Register says in its log why the document was not taken up.
        EXPECT_TRUE(registrationLog().ends_with("XML is poorly formatted or holds no text (document type DGSAPFULL, "
                                                + std::to_string(xml.size())
                                                + " characters) - not registered, left to the server to hold\r\n\r\n"))
            << registrationLog();
    }
    EXPECT_TRUE(held().isNothing());
    EXPECT_EQ(added(), std::make_pair(0, 0));
}

// Auto Register: -1 when the document was registered, 1 when it was not, each followed by the
// session's closing lines; as passed, without closing lines, when the columns or the template do
// not load.
TEST_F(DocumentReceptionTest, AutoRegisterGivesBackWhetherTheDocumentWasRegistered)
{
    window->setProgramMode(2);
    const QString missingDatabase = u"Provider=SQLite;Data Source="_s
        + QString::fromStdString((dir() / "no such folder" / "none.sqlite3").string());
    const struct {
        const char* what;
        std::shared_ptr<ZuduZuruDocument> received;
        QString planningConnection; // empty: the sample database
        int32_t result;
        const char* logEnd; // nullptr: nothing logged
        QString status;
        const char* output; // the line on standard output, up to the reference
    } cases[] = {
        {"registered",
         sample(u"DGPPHOUSE"_s),
         {},
         -1,
         "created and updated\r\n\r\n",
         u"Record created with reference - "_s,
         "DGPPHOUSE: registered: Record created with reference - "},
        {"nothing placed",
         document(u"DGSAPBN"_s, u"<?xml version=\"1.0\"?><S><Other>x</Other></S>"_s),
         {},
         1,
         "Element count error (1/0)\r\n\r\n",
         u"No records affected - Load failed"_s,
         "DGSAPBN: not registered: No records affected - Load failed\n"},
        {"no template",
         sample(u"DGSAPBN"_s, u"DGSAPNEW"_s),
         {},
         42,
         nullptr,
         u"Unsucessful load of mapping document DGSAPNEW. Use configure mode"_s,
         "DGSAPNEW: not registered: Unsucessful load of mapping document DGSAPNEW. Use configure mode\n"},
        {"no columns", sample(u"DGPPHOUSE"_s), missingDatabase, 42, nullptr, u"before"_s,
         "DGPPHOUSE: not registered: the destination's columns could not be read\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(templateFolder() / "Portvigil_RegistrationLog.txt");
        window->setDestinationDatabase(2);
        window->setConnectionString(c.planningConnection.isEmpty() ? connectionString() : c.planningConnection);
        window->stbStatusBar()->panel(u"monitoring"_s)->setText(u"before"_s);

        testing::internal::CaptureStdout();
        EXPECT_EQ(receive(c.received), c.result);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(output.starts_with(c.output)) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;

        // The document is held before anything is loaded.
        EXPECT_EQ(held(), asVariant(c.received));
        EXPECT_EQ(window->variables().m_strDocumentType, c.received->DocumentType());
        EXPECT_TRUE(status().startsWith(c.status)) << status().toStdString();
        const std::string log = registrationLog();
        if (c.logEnd) {
            EXPECT_TRUE(log.ends_with(c.logEnd + endOfSession)) << log;
        } else {
            EXPECT_EQ(log, "");
        }
    }
    EXPECT_EQ(added(), std::make_pair(0, 1));
}

// Received documents reuse the destination's columns and the record types of the template's
// application read for the ones before; a registration whose write failed at the database has
// both read again for the next document.
TEST_F(DocumentReceptionTest, ColumnsAndRecordTypesAreReadOnceUntilAWriteFails)
{
    window->setProgramMode(2);
    quorvane::test::FailingStatements statements;
    auto reads = [&statements] {
        int columns = 0;
        int recordTypes = 0;
        for (const QString& statement : statements.sent()) {
            columns += statement.contains(u"FROM \"Applications\" LIMIT 10"_s) ? 1 : 0;
            recordTypes += statement.startsWith(u"SELECT DescOfApplication, AppDefaultType"_s) ? 1 : 0;
        }
        return std::make_pair(columns, recordTypes);
    };

    EXPECT_EQ(receive(sample(u"DGSAPFULL"_s)), -1);
    EXPECT_EQ(reads(), std::make_pair(1, 1));
    statements.failMatching(u"UPDATE \"Applications\""_s,
                            vb::Error(static_cast<int32_t>(0x80040E14u), u"no such column: SUBID"_s));
    EXPECT_EQ(receive(sample(u"DGSAPBN"_s)), 1);
    EXPECT_EQ(reads(), std::make_pair(1, 1));
    EXPECT_EQ(receive(sample(u"DGSAPBN"_s)), -1);
    EXPECT_EQ(reads(), std::make_pair(2, 2));
    EXPECT_EQ(added(), std::make_pair(2, 0));
}

// What the user or the mapping builder changed in the column list after a document showed its
// mapping is what the next commit registers, and what was left alone comes out as the template
// put it; the next document shows and registers its template's mapping again.
TEST_F(DocumentReceptionTest, EditsOfTheColumnListAreTakenByTheCommit)
{
    window->setProgramMode(2);
    auto last = [this](const QString& column) {
        auto connection = ado::Connection::create();
        connection->Open(connectionString());
        auto rs = connection->Execute(u"SELECT "_s + column + u" FROM Applications ORDER BY rowid DESC LIMIT 1"_s);
        const vb::Variant value = rs->Fields(0).Value();
        connection->Close();
        return value.isNull() ? u"(null)"_s : vb::CStr(value);
    };
    auto mapping = [this](const QString& column) {
        const ui::ListItem* row = list()->item(column);
        return row->SubItems(2) + (row->Checked() ? u" ticked"_s : u" unticked"_s);
    };
    // The sample under a submission number of its own.
    auto submission = [](int number) {
        return document(
            u"DGSAPFULL"_s,
            zuduzurutest::sampleText(u"DGSAPFULL"_s).replace(u"SAP-2004-000123"_s, u"SAP-2004-%1"_s.arg(number)));
    };

    EXPECT_EQ(receive(submission(1)), -1);
    EXPECT_EQ(mapping(u"POSTCODE"_s), u"POSTCODE ticked"_s);
    EXPECT_EQ(last(u"POSTCODE"_s), u"TB1 4QX"_s);

    list()->item(u"POSTCODE"_s)->setSubItems(2, u"ApplicationType"_s);
    list()->item(u"AGENT_NAME"_s)->setChecked(false);
    window->variables().m_objDGXML = asVariant(submission(2));
    EXPECT_EQ(static_cast<DocumentRegistration&>(registration()).CommitData(), 0);
    EXPECT_EQ(last(u"POSTCODE"_s), u"FP"_s);
    EXPECT_EQ(last(u"AGENT_NAME"_s), u"(null)"_s);
    EXPECT_EQ(last(u"SITE_ADDRESS"_s), u"12 Mill Lane, Tarnbridge"_s);
    EXPECT_EQ(mapping(u"POSTCODE"_s), u"ApplicationType ticked"_s);
    EXPECT_EQ(mapping(u"AGENT_NAME"_s), u"AGENTNAME unticked"_s);

    EXPECT_EQ(receive(submission(3)), -1);
    EXPECT_EQ(mapping(u"POSTCODE"_s), u"POSTCODE ticked"_s);
    EXPECT_EQ(mapping(u"AGENT_NAME"_s), u"AGENTNAME ticked"_s);
    EXPECT_EQ(last(u"POSTCODE"_s), u"TB1 4QX"_s);
    EXPECT_EQ(last(u"AGENT_NAME"_s), u"Fenwick & Dale Design"_s);
    EXPECT_EQ(added(), std::make_pair(3, 0));
}

// Configure mode always answers 1. Without columns the settings come forward and the window
// keeps the document it had; without a template the record types come forward, none chosen.
TEST_F(DocumentReceptionTest, ConfigureShowsWhatIsMissingAndAnswersOne)
{
    window->setProgramMode(3);
    const auto earlier = sample(u"DGSAPFULL"_s);
    window->variables().m_objDGXML = asVariant(earlier);

    // No columns: the planning database cannot be opened.
    window->setDestinationDatabase(2);
    window->setConnectionString(u"Provider=SQLite;Data Source="_s
                                + QString::fromStdString((dir() / "no such folder" / "none.sqlite3").string()));
    const auto planning = sample(u"DGPPHOUSE"_s);
    EXPECT_EQ(receive(planning), 1);
    EXPECT_EQ(window->tabOptions()->selectedIndex(), 3);
    EXPECT_EQ(held(), asVariant(earlier));
    EXPECT_EQ(window->variables().m_strDocumentType, u"DGPPHOUSE"_s);
    EXPECT_EQ(window->txtTemplateName()->Text(), u"DGPPHOUSE.csv"_s);

    // No template: a record type that was chosen shows as chosen no longer.
    window->setDestinationDatabase(1);
    ui::TreeView* tree = window->tvwDefaults();
    tree->add(QString(), ui::tvwLast, u"TC_P"_s, u"TC"_s);
    tree->add(u"TC_P"_s, ui::tvwChild, u"Full Plans_C"_s, u"Full Plans"_s, 2);
    const auto unmapped = sample(u"DGSAPBN"_s, u"DGSAPNEW"_s);
    EXPECT_EQ(receive(unmapped), 1);
    EXPECT_EQ(status(), u"Please select a default and check that the mapping file exists"_s);
    EXPECT_EQ(window->txtDGData()->Text(), unmapped->XmlText());
    EXPECT_EQ(window->tabOptions()->selectedIndex(), 2);
    EXPECT_EQ(window->tabTemplates()->currentIndex(), 1);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        EXPECT_EQ(static_cast<ui::Node*>(*it)->Image(), QVariant(0));
    EXPECT_EQ(held(), asVariant(unmapped));
    EXPECT_EQ(window->txtTemplateName()->Text(), u"DGSAPNEW.csv"_s);

    // Nothing is registered or logged in Configure mode.
    EXPECT_EQ(registrationLog(), "");
    EXPECT_EQ(added(), std::make_pair(0, 0));
}

// With columns and a template, each document opens one more mapping builder on itself, without
// waiting for it; nothing is registered.
TEST_F(DocumentReceptionTest, ConfigureOpensAMappingBuilderForEachDocument)
{
    window->setProgramMode(3);
    const auto first = sample(u"DGSAPBN"_s);
    const auto second = sample(u"DGSAPFULL"_s);

    EXPECT_EQ(receive(first), 1);
    EXPECT_EQ(receive(second), 1);

    const std::vector<listener::frmBuildMapping*> builders = openBuilders();
    ASSERT_EQ(builders.size(), 2u);
    EXPECT_EQ(builders[0]->XMLObject(), asVariant(first));
    EXPECT_EQ(builders[1]->XMLObject(), asVariant(second));
    for (listener::frmBuildMapping* builder : builders) {
        EXPECT_TRUE(builder->isVisible());
        EXPECT_GT(builder->tvwSource()->count(), 0);
    }
    EXPECT_EQ(held(), asVariant(second));
    EXPECT_EQ(window->txtTemplateName()->Text(), u"DGSAPFULL.csv"_s);
    EXPECT_EQ(registrationLog(), "");
    EXPECT_EQ(added(), std::make_pair(0, 0));
    for (listener::frmBuildMapping* builder : builders)
        builder->Unload();
}

// The hidden Manual Register and the mode a failed settings load leaves take no document.
TEST_F(DocumentReceptionTest, OtherModesLeaveTheResultAsPassed)
{
    for (const int32_t mode : {1, -1}) {
        window->setProgramMode(mode);
        ASSERT_EQ(window->ProgramMode(), mode);
        EXPECT_EQ(receive(sample(u"DGPPHOUSE"_s), 7), 7);
    }
    EXPECT_TRUE(held().isNothing());
    EXPECT_EQ(registrationLog(), "");
    EXPECT_EQ(added(), std::make_pair(0, 0));
}

// A failure of the handler's own statements (here the document object's) answers 1.
TEST_F(DocumentReceptionTest, AFailureOfTheHandlerAnswersOne)
{
    window->setProgramMode(2);
    vb::Variant notADocument(u"<a>text</a>"_s);
    vb::Variant result(int32_t{42});
    registration().DataRead(notADocument, vb::Variant(int32_t{1}), result);
    EXPECT_EQ(vb::CLng(result), 1);
    EXPECT_EQ(registrationLog(), "");
}

// One registration at a time: a document that arrives while a box of the running registration is
// up is not taken (its result stays as passed, so the server keeps it) and changes nothing of
// the running one; once that has ended, the next document is taken.
TEST_F(DocumentReceptionTest, ADocumentArrivingWhileABoxIsUpIsNotTaken)
{
    window->setProgramMode(2);
    const auto tooLong =
        document(u"DGSAPBN"_s, zuduzurutest::sampleText(u"DGSAPBN"_s).replace(u">BN<"_s, u">BUILDING NOTICE<"_s));
    const auto planning = sample(u"DGPPHOUSE"_s);
    int32_t nested = 0;
    prompter().expectMsgBox(u"The value BUILDING NOTICE exceeds the maximum length of the column APPLICATION_TYPE. "
                            "Choose 'Truncate strings?' from Settings."_s,
                            ui::vbOKOnly | ui::vbSystemModal, u"Source data too long"_s, ui::vbOK,
                            [&] { nested = deliver(planning, 9); });

    EXPECT_EQ(deliver(tooLong), 1);

    EXPECT_EQ(nested, 9);
    EXPECT_EQ(window->DestinationDatabase(), 1);
    EXPECT_EQ(held(), asVariant(tooLong));
    EXPECT_EQ(added(), std::make_pair(0, 0));
    EXPECT_TRUE(
        registrationLog().ends_with("failed validation for field APPLICATION_TYPE - Load failed\r\n" + endOfSession));

    EXPECT_EQ(deliver(planning, 9), -1);
    EXPECT_EQ(added(), std::make_pair(0, 1));
}

// ZuduZuru's error: five labelled lines in a box with only OK, no icon, the program's title,
// brought to the front. A written document leaves the result alone.
TEST_F(DocumentReceptionTest, TheErrorEventShowsItsBoxAndDataWriteChangesNothing)
{
    ui::Application::setProgramName(listener::programTitle());
    struct ResetName {
        ~ResetName() { ui::Application::setProgramName({}); }
    } resetName;
    window->setProgramMode(2);
    const int buttons = ui::vbOKOnly + ui::vbMsgBoxSetForeground;
    EXPECT_EQ(buttons, 65536);

    prompter().expectMsgBox(u"Error Description=server down\r\nError Procedure=Listener\r\nError Value=5\r\n"
                            "Error Date=01/02/2026\r\nError Time=10:00:00\r\n"_s,
                            buttons, u"Portvigil"_s, ui::vbOK);
    vb::Variant errorArgs[] = {vb::Variant(u"server down"_s)};
    window->DGate()->invoke(u"SendError"_s, com::CallKind::Method, errorArgs);

    prompter().expectMsgBox(
        u"Error Description=\r\nError Procedure=\r\nError Value=\r\nError Date=\r\nError Time=\r\n"_s, buttons,
        u"Portvigil"_s, ui::vbOK);
    registration().Error({}, {}, {}, {}, {});

    vb::Variant writeArgs[] = {asVariant(sample(u"DGSAPBN"_s)), vb::Variant(int32_t{2}), vb::Variant(int32_t{4})};
    EXPECT_EQ(vb::CLng(window->DGate()->invoke(u"SendWrite"_s, com::CallKind::Method, writeArgs)), 4);
    EXPECT_TRUE(routedErrors().isEmpty()) << routedErrors().join(u'\n').toStdString();
}

TEST(GetUniqueIDTest, WritesAtLeastFourDigits)
{
    const std::pair<int16_t, QString> cases[] = {
        {7, u"BCUID-0007"_s}, {0, u"BCUID-0000"_s}, {12345, u"BCUID-12345"_s}, {-7, u"BCUID--0007"_s}};
    for (const auto& [number, expected] : cases)
        EXPECT_EQ(DocumentRegistration::GetUniqueID(number), expected) << number;
}

} // namespace
