// Sample documents registered end to end: the real record creation engine and the real planning
// transform, registered into the test's own store, over the test's own SQLite file.
#include "RegistrationTest.h"

#include "listener/registration/DocumentRegistration.h"
#include "listener/registration/RegistrationLog.h"

#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Date.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using registrationtest::RegistrationTest;

// Fixture for whole registrations: a test picks its destination, receive() puts a sample document
// in the window, commit() registers it, and text() and log() read what that left behind.
class RealEngineRegistrationTest : public RegistrationTest {
protected:
    RealEngineRegistrationTest() { installSampleRegistration(); }

    // Receives a sample document of the stand-in's with the window set for its type.
    std::shared_ptr<zuduzuru::ZuduZuruDocument> receive(const QString& type)
    {
        QFile file(QString::fromStdString(
            (sourceDir() / "standins/zuduzuru/samples" / (type.toStdString() + ".xml")).string()));
        // EXPECT and not ASSERT, because a failing ASSERT returns void and does not compile in a
        // function that returns a value. After a failure here the function still runs on, with
        // empty text.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        auto document = std::make_shared<zuduzuru::ZuduZuruDocument>(type, QString::fromUtf8(file.readAll()));
        // The window and the caller share one document object, which is how a test can read from
        // the returned pointer what the commit wrote into it.
        window->variables().m_objDGXML = vb::Variant(document);
        window->variables().m_strDocumentType = type;
        // The columns are loaded first, then the template named after the type, such as
        // DGSAPFULL.csv for DGSAPFULL.
        EXPECT_TRUE(registration().LoadControl());
        EXPECT_EQ(registration().LoadMapping(type + QStringLiteral(".csv")), 0);
        return document;
    }

    // The cast is unchecked, so registration() must really refer to a DocumentRegistration. A
    // result of 0 means the registration went through.
    int16_t commit() { return static_cast<listener::DocumentRegistration&>(registration()).CommitData(); }

    std::string log() const { return registrationLog(); }

    // Gives the first column of the first row, read over a connection of its own, so it shows what
    // is in the database and not what the window holds. No row gives "(none)", which a test can
    // tell from an empty value.
    QString text(const QString& sql)
    {
        auto connection = ado::Connection::create();
        connection->Open(connectionString());
        auto rs = connection->Execute(sql);
        // The value is taken out before Close, while the recordset still has its connection.
        const QString value = rs->Eof() ? QStringLiteral("(none)") : vb::CStr(rs->Fields(0).Value());
        connection->Close();
        return value;
    }

    // Builds the complete log of a registration that went through, with CRLF line ends and the
    // steps in order, so a step missing, repeated or out of place breaks the comparison.
    std::string expectedLog(const std::string& schema, const std::string& subId, const std::string& reference,
                            const std::string& update) const
    {
        // Asked for at run time, as the log names whoever runs the test.
        const std::string u = GeneralRoutines::NTDomainUserName().toStdString();
        return "QUORVANE PORTVIGIL REGISTRATION LOG - Created on 17/12/2024\r\n\r\n" + std::string(82, '-')
            + "\r\n"
              "XML data received. User: "
            + u + ", Date: 17/12/2024\r\n\r\n" + schema
            + " schema recognised\r\n\r\n"
              "Checking required fields for "
            + subId
            + "\r\n\r\n"
              "Preparing data\r\n\r\n"
              "Checking element count\r\n\r\n"
              "Element count OK\r\n\r\n"
              "Adding record to database...\r\n\r\n"
              "Record creation sucessful. PK: "
            + reference + ", by " + u
            + "\r\n\r\n"
              "Beginning update transaction...\r\n\r\n"
              "Execute update statement "
            + update
            + "\r\n\r\n"
              "Progress check...\r\n\r\n"
              "OK\r\n\r\n"
              "Linking applications references\r\n\r\n"
              "Record no: "
            + reference + " created and updated\r\n\r\n";
    }

    // Pins the log's dates to 17/12/2024. Members are initialised before the constructor body, so
    // installSampleRegistration() already runs under this clock although it is declared last.
    vb::ScopedClock clock{vb::Date::fromParts(2024, 12, 17, 9, 30)};
};

TEST_F(RealEngineRegistrationTest, ABuildingControlDocumentIsRegistered)
{
    useDestination(1, QStringLiteral("TC"));
    auto document = receive(QStringLiteral("DGSAPFULL"));

    EXPECT_EQ(commit(), 0);

    // AltRef is not known beforehand, so the record is looked up by the SubID that came with the
    // sample.
    const QString reference = text(QStringLiteral("SELECT AltRef FROM Applications WHERE SubID = 'SAP-2004-000123'"));
    ASSERT_NE(reference, QStringLiteral("(none)"));
    // After the commit the document's SubID holds the new reference, while the table's SubID keeps
    // SAP-2004-000123.
    EXPECT_EQ(document->FieldValue(QStringLiteral("SubID")), reference);
    EXPECT_EQ(document->FieldValue(QStringLiteral("APPNO")), reference);
    // One null makes a whole || chain null in SQL, so a single unfilled column fails the
    // comparison. Fee is sent as '420.00' and reads back as 420.
    EXPECT_EQ(text(QStringLiteral("SELECT RefNo || '|' || AppCode || '|' || APPLICATION_TYPE || '|' || POSTCODE || '|' "
                                  "|| AGENT_NAME || '|' || Fee FROM Applications WHERE AltRef = '")
                   + reference + u'\''),
              QStringLiteral("42|TC|FP|TB1 4QX|Fenwick & Dale Design|420"));
    EXPECT_EQ(
        text(QStringLiteral("SELECT DescriptionOfLink FROM AssociatedApps WHERE AltRef1 = '") + reference + u'\''),
        QStringLiteral("Submit-A_Plan"));
    // The count keeps its value and the floor area is stored as a number.
    EXPECT_EQ(
        text(QStringLiteral("SELECT quote(NO_OF_PLOTS) || '|' || quote(FloorArea) FROM Applications WHERE AltRef = '")
             + reference + u'\''),
        QStringLiteral("1|42.5"));
    // The update writes its values as quoted text, NO_OF_PLOTS='1' included, although the column
    // holds the number 1 afterwards.
    EXPECT_EQ(log(),
              expectedLog("Submit-A-Plan", "SAP-2004-000123", reference.toStdString(),
                          "UPDATE Applications SET SUBID='SAP-2004-000123', APPLICATION_TYPE='FP', "
                          "WORKTYPE='Extension', DESCRIPTION='Two storey rear extension with internal alterations "
                          "to the kitchen', SITE_ADDRESS='12 Mill Lane, Tarnbridge', POSTCODE='TB1 4QX', "
                          "APPLICANT_NAME='Mrs J Harrow', AGENT_NAME='Fenwick & Dale Design', NO_OF_PLOTS='1', "
                          "ESTIMATEDCOST='35000', FLOORAREA='42.5', FEE='420.00' WHERE AltRef ='"
                              + reference.toStdString() + "'"));
}

TEST_F(RealEngineRegistrationTest, APlanningDocumentIsFlattenedAndRegistered)
{
    useDestination(2, QStringLiteral("TP"));
    auto document = receive(QStringLiteral("DGPPHOUSE"));

    EXPECT_EQ(commit(), 0);

    const QString reference =
        text(QStringLiteral("SELECT AltRef FROM Planning_Applications WHERE SubID = 'PP-0004802'"));
    ASSERT_NE(reference, QStringLiteral("(none)"));
    EXPECT_EQ(document->FieldValue(QStringLiteral("SubID")), reference);
    EXPECT_EQ(document->FieldValue(QStringLiteral("APPNO")), reference);
    EXPECT_EQ(text(QStringLiteral("SELECT SITE_ADDRESS || '|' || PortalRef || '|' || SiteArea FROM "
                                  "Planning_Applications WHERE AltRef = '")
                   + reference + u'\''),
              QStringLiteral("4 Orchard Row Tarnbridge|PP-0004802|0.04"));
    EXPECT_EQ(
        text(QStringLiteral("SELECT DescriptionOfLink FROM AssociatedApps WHERE AltRef1 = '") + reference + u'\''),
        QStringLiteral("Planning Portal"));
    const std::string written = log();
    // Only the head of the log is compared: the expected text is cut where "Checking required"
    // starts in the written one, so the empty update statement passed here is not compared. If
    // those words were missing, find would give npos and the whole expected text would have to
    // match.
    EXPECT_TRUE(written.starts_with(expectedLog("Planning Portal", "PP-0004802", reference.toStdString(), "")
                                        .substr(0, written.find("Checking required"))))
        << written;
    EXPECT_NE(written.find("Planning Portal schema recognised\r\n\r\n"), std::string::npos) << written;
    EXPECT_NE(written.find("SITE_ADDRESS='4 Orchard Row Tarnbridge'"), std::string::npos) << written;
    EXPECT_TRUE(written.ends_with("Record no: " + reference.toStdString() + " created and updated\r\n\r\n")) << written;
}

TEST_F(RealEngineRegistrationTest, APlanningDocumentKeepsItsCountOfDwellings)
{
    useDestination(2, QStringLiteral("TP"));
    // The returned pointer is not needed here; the window keeps the document alive until the
    // commit.
    receive(QStringLiteral("DGPPFULL"));

    EXPECT_EQ(commit(), 0);

    // quote() shows how the value is stored: a number gives 2, whereas text would give '2' with
    // its quotes.
    EXPECT_EQ(
        text(QStringLiteral("SELECT quote(NO_OF_DWELLINGS) FROM Planning_Applications WHERE PortalRef = 'PP-0004711'")),
        QStringLiteral("2"));
}

} // namespace
