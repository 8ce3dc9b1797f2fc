/*
 * Runs XML documents through CommitData against a sample database and checks what is left behind:
 * the return code, the log, the status bar, the stored rows, the number sequence and the document
 * itself. A test maps columns to XML elements with map(), hands over a document with receive() and
 * then calls commit(). The engine that creates the record is a test library; one environment
 * variable holds the key it answers, another the statement it inserts with. Creation, update and
 * link share one transaction, so the failure tests look for traces of each of them. A journal
 * beside the log remembers registered documents, which matters wherever the same document comes
 * twice.
 */
#include "RegistrationTest.h"
#include "tests/fixtures/ado/SampleDatabase.h"

#include "tests/fixtures/ScopedEnv.h"

#include "listener/registration/DocumentCommit.h"
#include "listener/registration/DocumentRegistration.h"
#include "listener/registration/RegistrationJournal.h"
#include "listener/registration/RegistrationLog.h"

#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/com/LibraryRegistration.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextBox.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Date.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "BuiltPaths.h"

namespace {

namespace fs = std::filesystem;
using quorvane::test::ScopedEnv;
using registrationtest::RegistrationTest;

// The log names the user who registers, so the expected texts are built with the same name.
const QString user = GeneralRoutines::NTDomainUserName();

class DocumentCommitTest : public RegistrationTest {
protected:
    // The steps depend on each other: the destination and the library come first, and LoadControl
    // has to fill the list before row() can find ALTREF.
    DocumentCommitTest()
    {
        useDestination(1, QStringLiteral("TC"));
        com::registerLibrary(QStringLiteral(REGTEST_V362_LIBRARY));
        registration().LoadControl();
        // The key column gets its value from the engine.
        row(QStringLiteral("ALTREF"))->setSubItems(3, QStringLiteral("sequence"));
        // TCREF stands at 100 with a step of 1, so the next number is the 101 of the key TC/0101
        // used below. OTHER belongs to the application code XX and is there to be left alone.
        execute(QStringLiteral("INSERT INTO qsysSequences (SequenceName, CurrentValue, StepInterval) VALUES "
                               "('TCREF', 100, 1), ('OTHER', 7, 1)"));
        execute(QStringLiteral("INSERT INTO qsysDefaultsMain (AppCode, AppDefaultType, TableName, FieldName, "
                               "DefaultType, DefaultValue) VALUES ('TC', 'TEST TYPE', 'Applications', 'RefNo', 2, "
                               "'TCREF'), ('XX', 'TEST TYPE', 'Applications', 'RefNo', 2, 'OTHER')"));
        // Has to match the AppDefaultType of the rows just inserted, since the defaults are
        // entered under that type.
        window->variables().m_strDefaultType = QStringLiteral("TEST TYPE");
    }

    // Does what a user does in the list: ticks the row and writes the source into sub-item 2, the
    // mapped column. The row keeps both until they are changed, also across several commits. The
    // column has to be one that LoadControl listed.
    void map(const QString& column, const QString& source)
    {
        row(column)->setChecked(true);
        row(column)->setSubItems(2, source);
    }

    // The window and the caller share one document object, so a test can look at the returned
    // pointer to see what the commit wrote into it. A further call replaces the document waiting
    // in the window.
    std::shared_ptr<zuduzuru::ZuduZuruDocument> receive(const QString& type, const QString& xml)
    {
        auto document = std::make_shared<zuduzuru::ZuduZuruDocument>(type, xml);
        window->variables().m_objDGXML = vb::Variant(document);
        return document;
    }

    // Gives 0 for a registered document, -1, -2 or -3 for a refusal or failure, and Held for a
    // document that should be delivered again later.
    int16_t commit() { return static_cast<listener::DocumentRegistration&>(registration()).CommitData(); }

    std::string log() const
    {
        // Opened as binary so that the \r\n line ends arrive unchanged and can be compared on each
        // platform.
        std::ifstream in(templateFolder() / "Portvigil_RegistrationLog.txt", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    QString status() const { return window->stbStatusBar()->panel(QStringLiteral("monitoring"))->Text(); }

    // A query that finds no row gives an empty variant; the tests use that to show that a record
    // or a link is not there.
    vb::Variant scalar(const QString& sql)
    {
        auto connection = ado::Connection::create();
        connection->Open(connectionString());
        vb::Variant value = quorvane::test::SampleDatabase::scalar(*connection, sql);
        connection->Close();
        return value;
    }

    // The log writes the current date, so the clock is held at a fixed time to make its text
    // predictable.
    vb::ScopedClock clock{vb::Date::fromParts(2024, 12, 17, 9, 30)};
    // The key the engine answers unless a test sets another one.
    ScopedEnv key{"REGISTRATION_TEST_RESULT", "TC/0101"};
    // The single placeholder takes the key. Tests that want no record put SELECT ? here, which
    // still has a place for the key but inserts nothing.
    ScopedEnv insert{"REGISTRATION_TEST_INSERT",
                     "INSERT INTO Applications (AltRef, AppCode, RefNo) VALUES (?, 'TC', 101)"};
};

// Several elements are there for a reason: the apostrophe in Site has to survive both the database
// and the logged statement, the empty APPNO receives the reference afterwards, Council turns a
// word into -1, and Plots has blanks around its number.
const QString sample = QStringLiteral(
    "<?xml version=\"1.0\"?>\n<DGSA><SubID>SAP-2001</SubID><APPNO/><Site>1 O'Brien's Way</Site>"
    "<Town>Tarnside</Town><Postcode>TN1 1AA</Postcode><Received>17/12/2024</Received><Council>yes</Council>"
    "<Plots> 3 </Plots></DGSA>");
// NO_OF_PLOTS is a SMALLINT column: a count, written as the number it is.

TEST_F(DocumentCommitTest, ADocumentIsCreatedUpdatedLinkedAndGetsItsReference)
{
    // The test insert writes a record but does not move the sequence, so it is put where drawing
    // 101 would have left it. The last check wants it still there, which means the commit draws no
    // further number.
    execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 101 WHERE SequenceName = 'TCREF'"));
    map(QStringLiteral("SUBID"), QStringLiteral("SubID"));
    // A part that the document lacks is left out together with its separator: the result is 1
    // O'Brien's Way Tarnside, with one blank between the two parts.
    map(QStringLiteral("SITE_ADDRESS"), QStringLiteral("Site + Missing + Town"));
    // Written in lower case although the element is Postcode; element names are matched without
    // regard to case.
    map(QStringLiteral("POSTCODE"), QStringLiteral("postcode"));
    map(QStringLiteral("DATERECEIVED"), QStringLiteral("Received"));
    map(QStringLiteral("COUNCIL"), QStringLiteral("Council"));
    map(QStringLiteral("NO_OF_PLOTS"), QStringLiteral("Plots"));
    // No element has this name, so AGENT_NAME must not appear in the update statement at all,
    // neither empty nor null.
    map(QStringLiteral("AGENT_NAME"), QStringLiteral("NotThere"));
    auto document = receive(QStringLiteral("DGSAPFULL"), sample);

    EXPECT_EQ(commit(), 0);

    const std::string u = user.toStdString();
    // Compared as a whole, so that a step missing, added or out of order is noticed. In the
    // statement DATERECEIVED comes last although it was mapped fourth: the order of the map()
    // calls plays no part.
    EXPECT_EQ(log(),
              "QUORVANE PORTVIGIL REGISTRATION LOG - Created on 17/12/2024\r\n\r\n" + std::string(82, '-')
                  + "\r\n"
                    "XML data received. User: "
                  + u
                  + ", Date: 17/12/2024\r\n\r\n"
                    "Submit-A-Plan schema recognised\r\n\r\n"
                    "Checking required fields for SAP-2001\r\n\r\n"
                    "Preparing data\r\n\r\n"
                    "Checking element count\r\n\r\n"
                    "Element count OK\r\n\r\n"
                    "Adding record to database...\r\n\r\n"
                    "Record creation sucessful. PK: TC/0101, by "
                  + u
                  + "\r\n\r\n"
                    "Beginning update transaction...\r\n\r\n"
                    "Execute update statement UPDATE Applications SET SUBID='SAP-2001', "
                    "SITE_ADDRESS='1 O''Brien''s Way Tarnside', POSTCODE='TN1 1AA', COUNCIL='-1', NO_OF_PLOTS='3', "
                    "DATERECEIVED='17/12/2024' WHERE AltRef ='TC/0101'\r\n\r\n"
                    "Progress check...\r\n\r\n"
                    "OK\r\n\r\n"
                    "Linking applications references\r\n\r\n"
                    "Record no: TC/0101 created and updated\r\n\r\n");
    EXPECT_EQ(status(), QStringLiteral("Record created with reference - TC/0101"));

    const QString where = QStringLiteral(" FROM Applications WHERE AltRef = 'TC/0101'");
    EXPECT_EQ(vb::CStr(scalar(QStringLiteral("SELECT SubID") + where)), QStringLiteral("SAP-2001"));
    EXPECT_EQ(vb::CStr(scalar(QStringLiteral("SELECT SITE_ADDRESS") + where)),
              QStringLiteral("1 O'Brien's Way Tarnside"));
    // The document gives day, month and year, 17/12/2024, and the date column must store it as
    // 2024-12-17 with a time of midnight.
    EXPECT_EQ(vb::CStr(scalar(QStringLiteral("SELECT CAST(DateReceived AS TEXT)") + where)),
              QStringLiteral("2024-12-17 00:00:00"));
    EXPECT_EQ(vb::CStr(scalar(QStringLiteral("SELECT COUNCIL") + where)), QStringLiteral("-1"));
    // The logged statement quotes the number as '3', yet the value has to reach the database as a
    // number. Joining typeof with the value checks both at once: a text would give text3.
    EXPECT_EQ(vb::CStr(scalar(QStringLiteral("SELECT typeof(NO_OF_PLOTS) || NO_OF_PLOTS") + where)),
              QStringLiteral("integer3"));
    // A new record is linked to itself, so both references are TC/0101. ApplicationCode2 stays
    // null, and ifnull is needed because a single null would make the whole joined text null.
    EXPECT_EQ(vb::CStr(scalar(QStringLiteral("SELECT DescriptionOfLink || '|' || AltRef1 || '|' || AltRef2 || '|' || "
                                             "ApplicationCode1 || '|' || AvailOnSystem || '|' || "
                                             "ifnull(ApplicationCode2, 'null') FROM AssociatedApps WHERE AltRef1 = "
                                             "'TC/0101'"))),
              QStringLiteral("Submit-A_Plan|TC/0101|TC/0101|TC|0|null"));
    // The reference is written back into the document, over the SubID it came with and into the
    // empty APPNO.
    EXPECT_EQ(document->FieldValue(QStringLiteral("SubID")), QStringLiteral("TC/0101"));
    EXPECT_EQ(document->FieldValue(QStringLiteral("APPNO")), QStringLiteral("TC/0101"));
    EXPECT_EQ(vb::CLng(scalar(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'TCREF'"))),
              101);
}

TEST_F(DocumentCommitTest, EachRefusalReturnsItsCodeBeforeAnyRecordIsCreated)
{
    // Each case stops the commit at another stage, and the last line of the log shows which. A
    // null required column means that nothing is demanded. The last case is the counterpart: XML
    // without a declaration is accepted, so its code is 0 and its texts are not compared.
    const struct {
        const char* name;
        const char* xml;
        const char* column;
        const char* source;
        const char* required; // a column that needs a value and has none
        int16_t code;
        const char* status;
        const char* lastLog;
    } cases[] = {
        {"no elements", "<DGSA/>", "SUBID", "SubID", nullptr, -3, "No XML data loaded - Load failed",
         "No XML data loaded\r\n"},
        {"required", "<DGSA><SubID>S1</SubID></DGSA>", "SUBID", "SubID", "APPCODE", -2,
         "APPCODE needs to be assigned a value - Load failed",
         "APPCODE needs to be assigned a value - Load failed\r\n\r\n"},
        {"invalid", "<DGSA><SubID>S1</SubID><plots>many</plots></DGSA>", "NO_OF_PLOTS", "Plots", nullptr, -3,
         "many failed validation for field NO_OF_PLOTS - Load failed",
         "many on Node plots failed validation for field NO_OF_PLOTS - Load failed\r\n"},
        {"invalid first part", "<DGSA><SubID>S1</SubID><plots>many</plots></DGSA>", "NO_OF_PLOTS", "Plots + SubID",
         nullptr, -3, "many failed validation for field NO_OF_PLOTS - Load failed", "Preparing data\r\n\r\n"},
        {"nothing placed", "<DGSA><SubID>S1</SubID><Town></Town></DGSA>", "SITE_ADDRESS", "Missing + Town", nullptr, -1,
         "No records affected - Load failed", "Element count error (2/0)\r\n\r\n"},
        // Only the first part is counted.
        {"second part only", "<DGSA><SubID>S1</SubID><Town>T</Town></DGSA>", "SITE_ADDRESS", "Missing + Town", nullptr,
         -1, "No records affected - Load failed", "Element count error (2/0)\r\n\r\n"},
        {"no declaration", "<DGSA><SubID>S1</SubID></DGSA>", "SUBID", "SubID", nullptr, 0, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(templateFolder() / "Portvigil_RegistrationLog.txt");
        execute(QStringLiteral("DELETE FROM Applications WHERE AltRef = 'TC/0101'"));
        execute(QStringLiteral("DELETE FROM AssociatedApps WHERE AltRef1 = 'TC/0101'"));
        // The rows still hold the tick and the source of the case before, which would otherwise be
        // mapped along with the new ones. Rows count from 1, hence the loop up to and including
        // count().
        for (int i = 1; i <= list()->count(); ++i) {
            list()->item(i)->setChecked(false);
            list()->item(i)->setSubItems(2, QString());
        }
        // Changes only the Allow Nulls cell in the list, not the table: the check for required
        // values goes by what the list says.
        if (c.required)
            row(QString::fromUtf8(c.required))->setSubItems(5, QStringLiteral("NO"));
        map(QString::fromUtf8(c.column), QString::fromUtf8(c.source));
        receive(QStringLiteral("DGSAPFULL"), QString::fromUtf8(c.xml));
        EXPECT_EQ(commit(), c.code);
        // Put back before the jump below, so that the next case is not refused for APPCODE as
        // well.
        if (c.required)
            row(QString::fromUtf8(c.required))->setSubItems(5, QStringLiteral("YES"));
        if (c.code == 0)
            continue;
        EXPECT_EQ(status(), QString::fromUtf8(c.status));
        const std::string written = log();
        EXPECT_TRUE(written.ends_with(c.lastLog)) << written;
        // Of the cases that return -3, only "no elements" has a name starting with n. It alone
        // must stop before the required fields are checked; the other refusals have to show that
        // step in their log.
        EXPECT_EQ(written.find("Checking required fields") == std::string::npos, c.code == -3 && c.name[0] == 'n');
        EXPECT_TRUE(scalar(QStringLiteral("SELECT 1 FROM Applications WHERE AltRef = 'TC/0101'")).isEmpty());
    }
}

TEST_F(DocumentCommitTest, AStatusWordFromTheEngineIsAFailedCreation)
{
    // None of these is a usable key, and the empty text counts as a failure like the words do. The
    // same document is sent four times and fails each time, so a failed creation must not be
    // remembered as a registration.
    for (const char* word : {"Err", "NoPerms", "False", ""}) {
        SCOPED_TRACE(word);
        ScopedEnv answer("REGISTRATION_TEST_RESULT", word);
        // The engine reports a failure here, so it must not leave a record either.
        ScopedEnv noInsert("REGISTRATION_TEST_INSERT", "SELECT ?");
        map(QStringLiteral("SUBID"), QStringLiteral("SubID"));
        receive(QStringLiteral("DGSAPFULL"), sample);
        EXPECT_EQ(commit(), -1);
        EXPECT_EQ(status(), QStringLiteral("Record creation failed"));
        // The log grows from word to word, so only its end is compared.
        EXPECT_TRUE(log().ends_with("Record creation failed by " + user.toStdString() + " - the engine answered \""
                                    + word
                                    + "\"\r\n\r\nNothing created; the record and its numbers were rolled back\r\n\r\n"))
            << log();
    }
}

// The creation, the update and the link are one transaction: a failing update takes the
// record and its numbers with it.
TEST_F(DocumentCommitTest, AFailedUpdateRollsTheCreationBackWithIt)
{
    execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = 101 WHERE SequenceName = 'TCREF'"));
    // The trigger lets the insert through and refuses the update that follows, so the failure
    // comes when the record already exists inside the transaction. It fires only if the statement
    // names POSTCODE, which is why that column is mapped below.
    execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF POSTCODE ON Applications BEGIN "
                           "SELECT RAISE(ABORT, 'postcode refused'); END"));
    map(QStringLiteral("SUBID"), QStringLiteral("SubID"));
    map(QStringLiteral("POSTCODE"), QStringLiteral("Postcode"));
    auto document = receive(QStringLiteral("DGSAPFULL"), sample);

    EXPECT_EQ(commit(), -1);
    EXPECT_EQ(status(), QStringLiteral("Error in update statement - Load fails"));
    EXPECT_EQ(window->txtDGData()->Text(), QStringLiteral("\r\n"));
    const std::string written = log();
    EXPECT_NE(written.find("Record creation error for TC/0101 - error "), std::string::npos) << written;
    EXPECT_NE(written.find("postcode refused"), std::string::npos) << written;
    EXPECT_TRUE(written.ends_with("Nothing created; the record and its numbers were rolled back\r\n\r\n")) << written;
    EXPECT_TRUE(scalar(QStringLiteral("SELECT 1 FROM Applications WHERE AltRef = 'TC/0101'")).isEmpty());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT 1 FROM AssociatedApps WHERE AltRef1 = 'TC/0101'")).isEmpty());
    // The 101 was set before the commit and is not part of its transaction, so the rollback must
    // leave it alone.
    EXPECT_EQ(vb::CLng(scalar(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'TCREF'"))),
              101);
    // The document is changed only after a success; here it must keep its own SubID so that it can
    // be sent again.
    EXPECT_EQ(document->FieldValue(QStringLiteral("SubID")), QStringLiteral("SAP-2001"));
}

// A document delivered again after its registration (the answer lost on the way) is answered
// with its reference; a registration stopped before its commit left nothing and is done anew.
TEST_F(DocumentCommitTest, ADocumentRegisteredBeforeIsAnsweredWithItsReference)
{
    map(QStringLiteral("SUBID"), QStringLiteral("SubID"));
    receive(QStringLiteral("DGSAPFULL"), sample);
    ASSERT_EQ(commit(), 0);
    ASSERT_EQ(vb::CLng(scalar(QStringLiteral("SELECT count(*) FROM Applications WHERE SubID = 'SAP-2001'"))), 1);

    // A new object with the same type and text. A document is recognised by these two, not by the
    // object or by its SubID in the database.
    auto again = receive(QStringLiteral("DGSAPFULL"), sample);
    EXPECT_EQ(commit(), 0);
    EXPECT_EQ(vb::CLng(scalar(QStringLiteral("SELECT count(*) FROM Applications WHERE SubID = 'SAP-2001'"))), 1);
    EXPECT_EQ(vb::CLng(scalar(QStringLiteral("SELECT count(*) FROM AssociatedApps WHERE AltRef1 = 'TC/0101'"))), 1);
    // The sender needs the same answer as the first time, so the reference is written into this
    // copy too.
    EXPECT_EQ(again->FieldValue(QStringLiteral("SubID")), QStringLiteral("TC/0101"));
    EXPECT_EQ(again->FieldValue(QStringLiteral("APPNO")), QStringLiteral("TC/0101"));
    EXPECT_TRUE(log().ends_with("Record no: TC/0101 registered for this document before; not registered again\r\n\r\n"))
        << log();

    // Another document is registered; a journal entry prepared for a commit that never came
    // (a stop) is settled as not committed, and its document registers anew.
    const QString other = QString(sample).replace(QStringLiteral("SAP-2001"), QStringLiteral("SAP-2002"));
    {
        // Appended, so the entry of the first document stays. The block closes the stream at its
        // end, which puts the line on disk before the commit reads the journal.
        std::ofstream journal(templateFolder() / "Portvigil_Registrations.jsonl", std::ios::app);
        // The journal knows a database by the SHA-256 of its masked connection string. The entry
        // has to carry the same value, or it would be taken to belong to another database and not
        // be settled here.
        const QString database =
            QString::fromLatin1(QCryptographicHash::hash(ado::ConnectionString::mask(connectionString()).toUtf8(),
                                                         QCryptographicHash::Sha256)
                                    .toHex());
        // The prepared entry names TC/0102, which no record bears yet. Finding no such record is
        // what shows that the commit never happened.
        journal << "{\"database\":\"" << database.toStdString() << "\",\"document\":\""
                << listener::RegistrationJournal::documentIdentity(QStringLiteral("DGSAPFULL"), other).toStdString()
                << "\",\"reference\":\"TC/0102\",\"state\":\"prepared\",\"table\":\"Applications\"}\n";
    }
    // Takes over from the fixture's TC/0101, which the first document already uses.
    ScopedEnv next("REGISTRATION_TEST_RESULT", "TC/0102");
    auto fresh = receive(QStringLiteral("DGSAPFULL"), other);
    EXPECT_EQ(commit(), 0);
    EXPECT_NE(log().find("Registration of TC/0102 found not committed after a stop"), std::string::npos) << log();
    EXPECT_EQ(vb::CStr(scalar(QStringLiteral("SELECT SubID FROM Applications WHERE AltRef = 'TC/0102'"))),
              QStringLiteral("SAP-2002"));
    EXPECT_TRUE(log().ends_with("Record no: TC/0102 created and updated\r\n\r\n")) << log();
}

// Each document updates the columns it has values for, each bound by the column's type as the
// database has it now: after another connection gave DateReceived another type, the next
// document's date reaches it as the text it is.
TEST_F(DocumentCommitTest, EachDocumentUpdatesItsOwnColumnsByTheirTypesOfTheMoment)
{
    map(QStringLiteral("SUBID"), QStringLiteral("SubID"));
    map(QStringLiteral("POSTCODE"), QStringLiteral("Postcode"));
    map(QStringLiteral("DATERECEIVED"), QStringLiteral("Received"));
    // Registers the sample under another SubID, which makes it a different document to the
    // journal. Without a postcode the whole element is removed, not just emptied.
    const auto registerAs = [&](const char* reference, const QString& subId, bool withPostcode) {
        // Set for this one call only; when the lambda returns, the fixture's answer applies again.
        ScopedEnv key("REGISTRATION_TEST_RESULT", reference);
        QString xml = QString(sample).replace(QStringLiteral("SAP-2001"), subId);
        if (!withPostcode)
            xml.replace(QStringLiteral("<Postcode>TN1 1AA</Postcode>"), QString());
        receive(QStringLiteral("DGSAPFULL"), xml);
        return commit();
    };
    const auto stored = [&](const char* reference) {
        return vb::CStr(scalar(QStringLiteral("SELECT SubID || '|' || ifnull(POSTCODE, 'null') || '|' || "
                                              "CAST(DateReceived AS TEXT) FROM Applications WHERE AltRef = '%1'")
                                   .arg(QString::fromLatin1(reference))));
    };

    ASSERT_EQ(registerAs("TC/0101", QStringLiteral("SAP-3001"), true), 0) << log();
    // Stands between two documents with a postcode on purpose: its statement must leave POSTCODE
    // out, and the TN1 1AA of the document before must not be carried over.
    ASSERT_EQ(registerAs("TC/0102", QStringLiteral("SAP-3002"), false), 0) << log();
    ASSERT_EQ(registerAs("TC/0103", QStringLiteral("SAP-3003"), true), 0) << log();
    EXPECT_EQ(stored("TC/0101"), QStringLiteral("SAP-3001|TN1 1AA|2024-12-17 00:00:00"));
    EXPECT_EQ(stored("TC/0102"), QStringLiteral("SAP-3002|null|2024-12-17 00:00:00"));
    EXPECT_EQ(stored("TC/0103"), QStringLiteral("SAP-3003|TN1 1AA|2024-12-17 00:00:00"));
    EXPECT_NE(log().find("UPDATE Applications SET SUBID='SAP-3002', DATERECEIVED='17/12/2024' WHERE AltRef "
                         "='TC/0102'\r\n"),
              std::string::npos)
        << log();

    // Through a session of its own: another target is never served by the registration's.
    auto other = ado::Connection::create();
    other->Open(connectionString() + QStringLiteral(";Roles=db_owner"));
    // Renaming the old column and adding a new one under the old name changes the type without
    // touching the list, which is not loaded again. The type therefore has to come from the
    // database at the time of the update.
    other->Execute(QStringLiteral("ALTER TABLE Applications RENAME COLUMN DateReceived TO DateReceivedBefore"));
    other->Execute(QStringLiteral("ALTER TABLE Applications ADD COLUMN DateReceived VARCHAR(20)"));
    other->Close();
    ASSERT_EQ(registerAs("TC/0104", QStringLiteral("SAP-3004"), true), 0) << log();
    // The column is a text now, so the date stays 17/12/2024 as the document wrote it, where the
    // earlier records show 2024-12-17 00:00:00.
    EXPECT_EQ(stored("TC/0104"), QStringLiteral("SAP-3004|TN1 1AA|17/12/2024"));
}

// A database locked by another connection holds the document for a later delivery: nothing is
// created, the reason is logged, and the same document is registered once the lock has gone.
TEST_F(DocumentCommitTest, ALockedDatabaseHoldsTheDocumentUntilTheLockEnds)
{
    // A short command timeout, so that the commit soon gives up waiting for the lock.
    ScopedEnv quick("REGISTRATION_TEST_COMMAND_TIMEOUT", "1");
    map(QStringLiteral("SUBID"), QStringLiteral("SubID"));
    receive(QStringLiteral("DGSAPFULL"), sample);
    auto holder = ado::Connection::create();
    holder->Open(connectionString());
    // The open transaction is what keeps the database locked during the commit below. It changes
    // nothing, so rolling it back only releases the lock.
    holder->BeginTrans();
    // Held is an answer of its own because the document is not at fault: the same one can succeed
    // later, unlike one refused with a negative code.
    EXPECT_EQ(commit(), listener::DocumentCommit::Held);
    holder->RollbackTrans();
    holder->Close();
    const std::string written = log();
    EXPECT_NE(written.find("Record creation failed by " + user.toStdString() + " - error "), std::string::npos)
        << written;
    EXPECT_NE(written.find("locked"), std::string::npos) << written;
    EXPECT_TRUE(written.ends_with("Nothing created; the database is not available for now, the document is held to be "
                                  "delivered again\r\n\r\n"))
        << written;
    EXPECT_TRUE(scalar(QStringLiteral("SELECT 1 FROM Applications WHERE AltRef = 'TC/0101'")).isEmpty());

    // The same content once more. Being held must not count as registered, or the document would
    // be answered with a reference that has no record.
    receive(QStringLiteral("DGSAPFULL"), sample);
    EXPECT_EQ(commit(), 0) << log();
    EXPECT_EQ(vb::CStr(scalar(QStringLiteral("SELECT SubID FROM Applications WHERE AltRef = 'TC/0101'"))),
              QStringLiteral("SAP-2001"));
}

// The engine answers a key but left no record: the update changes nothing, the check finds no
// row, and the registration's one transaction is rolled back: no record, no link, no number
// drawn, the document untouched.
TEST_F(DocumentCommitTest, ACheckThatFindsNoRecordRollsBackAndDeletesNothing)
{
    // The key TC/0101 is still answered, so the creation looks like a success until the check
    // after the update.
    ScopedEnv noInsert("REGISTRATION_TEST_INSERT", "SELECT ?");
    map(QStringLiteral("SUBID"), QStringLiteral("SubID"));
    map(QStringLiteral("POSTCODE"), QStringLiteral("Postcode"));
    auto document = receive(QStringLiteral("DGSAPFULL"), sample);

    EXPECT_EQ(commit(), -1);

    const std::string written = log();
    // An update that matches no row is not an error in SQL, so the failure shows only at the
    // progress check. Error 3021 is the ADO number for there being no current record.
    EXPECT_NE(written.find("Execute update statement UPDATE Applications SET SUBID='SAP-2001', POSTCODE='TN1 1AA' "
                           "WHERE AltRef ='TC/0101'\r\n\r\n"
                           "Progress check...\r\n\r\n"
                           "Record failed to update. Error: TC/0101\r\n\r\n"
                           "Record creation error for TC/0101 - error 3021: "),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("Nothing created; the record and its numbers were rolled back"), std::string::npos)
        << written;
    // The link comes after the check and must not be reached, or it would point to a record that
    // does not exist.
    EXPECT_EQ(written.find("Linking applications references"), std::string::npos) << written;
    EXPECT_EQ(status(), QStringLiteral("Error in update statement - Load fails"));
    EXPECT_TRUE(scalar(QStringLiteral("SELECT 1 FROM Applications WHERE AltRef = 'TC/0101'")).isEmpty());
    EXPECT_TRUE(scalar(QStringLiteral("SELECT 1 FROM AssociatedApps WHERE AltRef1 = 'TC/0101'")).isEmpty());
    // This test leaves the sequence at the fixture's 100, and the failed registration must not
    // have moved it.
    EXPECT_EQ(vb::CLng(scalar(QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = 'TCREF'"))),
              100);
    EXPECT_EQ(document->FieldValue(QStringLiteral("SubID")), QStringLiteral("SAP-2001"));
}

TEST_F(DocumentCommitTest, AValueCarryingSqlStaysData)
{
    // Put into a statement as it stands, this value would end its text after the x and start a
    // second statement. It is bound as a value, so it has to be stored letter for letter.
    const QString hostile = QStringLiteral("x'; DELETE FROM AssociatedApps; --");
    map(QStringLiteral("SUBID"), QStringLiteral("SubID"));
    map(QStringLiteral("SITE_ADDRESS"), QStringLiteral("Site"));
    receive(QStringLiteral("DGSAPFULL"),
            QStringLiteral("<DGSA><SubID>S1</SubID><Site>%1</Site></DGSA>").arg(hostile.toHtmlEscaped()));
    // Counted beforehand because the sample database may hold links already. Afterwards there must
    // be exactly one more, the new record's own, which also shows that none was deleted.
    const int32_t links = vb::CLng(scalar(QStringLiteral("SELECT count(*) FROM AssociatedApps")));
    EXPECT_EQ(commit(), 0);
    EXPECT_EQ(vb::CStr(scalar(QStringLiteral("SELECT SITE_ADDRESS FROM Applications WHERE AltRef = 'TC/0101'"))),
              hostile);
    EXPECT_EQ(vb::CLng(scalar(QStringLiteral("SELECT count(*) FROM AssociatedApps"))), links + 1);
    // The logged statement is a text for the reader, with the quote doubled as SQL writes it.
    EXPECT_NE(log().find("SITE_ADDRESS='x''; DELETE FROM AssociatedApps; --'"), std::string::npos);
}

TEST_F(DocumentCommitTest, ReplaceIgnoresCaseAndAnEmptySearch)
{
    using listener::DocumentCommit;
    // Each quote is replaced once and the inserted quotes are not searched again; otherwise
    // doubling a quote would never come to an end.
    EXPECT_EQ(DocumentCommit::Replace(QStringLiteral("ab'ab"), QStringLiteral("'"), QStringLiteral("''")),
              QStringLiteral("ab''ab"));
    // Searching for ab finds aB and then Ab, so two replacements give xx.
    EXPECT_EQ(DocumentCommit::Replace(QStringLiteral("aBAb"), QStringLiteral("ab"), QStringLiteral("x")),
              QStringLiteral("xx"));
    // An empty search text would match at each position, so it is treated as finding nothing and
    // the text comes back unchanged.
    EXPECT_EQ(DocumentCommit::Replace(QStringLiteral("abc"), QString(), QStringLiteral("x")), QStringLiteral("abc"));
}

} // namespace
