// Every statement of a registration failing in turn, through the data layer's statement hook:
// the real engine creates the record, and afterwards the database holds the whole registration
// (record, values, link, numbers drawn) or nothing of it, with the sequences where they were.
#include "RegistrationTest.h"
#include "tests/fixtures/ado/FailingStatements.h"

#include "listener/registration/DocumentRegistration.h"

#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Date.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

using quorvane::test::FailingStatements;
using registrationtest::RegistrationTest;

// A failure of the server's, as a provider reports it.
const vb::Error injected(static_cast<int32_t>(0x80004005u), QStringLiteral("General network error."),
                         QStringLiteral("Microsoft OLE DB Provider for ODBC Drivers"));

class RegistrationFaultTest : public RegistrationTest {
protected:
    RegistrationFaultTest()
    {
        installSampleRegistration();
        useDestination(1, QStringLiteral("TC"));
        QFile file(QString::fromStdString((sourceDir() / "standins/zuduzuru/samples/DGSAPFULL.xml").string()));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        m_xml = QString::fromUtf8(file.readAll());
        m_before = state();
        m_lastRecord = text(QStringLiteral("SELECT max(rowid) FROM Applications"));
        m_lastLink = text(QStringLiteral("SELECT max(LinkID) FROM AssociatedApps"));
    }

    // The sample building-control document received afresh, with its columns and template.
    void receive()
    {
        window->variables().m_objDGXML =
            vb::Variant(std::make_shared<zuduzuru::ZuduZuruDocument>(QStringLiteral("DGSAPFULL"), m_xml));
        window->variables().m_strDocumentType = QStringLiteral("DGSAPFULL");
        ASSERT_TRUE(registration().LoadControl());
        ASSERT_EQ(registration().LoadMapping(QStringLiteral("DGSAPFULL.csv")), 0);
    }
    int16_t commit() { return static_cast<listener::DocumentRegistration&>(registration()).CommitData(); }

    QString text(const QString& sql)
    {
        auto connection = ado::Connection::create();
        connection->Open(connectionString());
        auto rs = connection->Execute(sql);
        const QString value = rs->Eof() || rs->Fields(0).Value().isNull() ? QString() : vb::CStr(rs->Fields(0).Value());
        connection->Close();
        return value;
    }
    // The records, their registered values, the links and every sequence, as one text.
    QString state()
    {
        return text(QStringLiteral(
                   "SELECT group_concat(AltRef || ':' || ifnull(SubID, '') || ':' || ifnull(POSTCODE, ''), "
                   "',') FROM Applications"))
            + u'|'
            + text(QStringLiteral("SELECT group_concat(AltRef1 || ':' || DescriptionOfLink, ',') FROM AssociatedApps"))
            + u'|'
            + text(QStringLiteral("SELECT group_concat(SequenceName || '=' || CurrentValue, ',') FROM "
                                  "(SELECT * FROM qsysSequences ORDER BY SequenceName)"));
    }
    // Back to the database as it was before any registration.
    void reset()
    {
        execute(QStringLiteral("DELETE FROM AssociatedApps WHERE LinkID > ") + m_lastLink);
        execute(QStringLiteral("DELETE FROM Applications WHERE rowid > ") + m_lastRecord);
        const QStringList sequences = m_before.section(u'|', 2).split(u',');
        for (const QString& sequence : sequences) {
            execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = %1 WHERE SequenceName = '%2'")
                        .arg(sequence.section(u'=', 1), sequence.section(u'=', 0, 0)));
        }
        ASSERT_EQ(state(), m_before);
        // Changes committed by another program (a row written with the same bytes changes
        // nothing): the engine keeps its configuration while nothing changes, and with this
        // every registration reads it afresh and sends the statements recorded.
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open_v2(databaseFile().string().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other,
                               "UPDATE qsysSequences SET CurrentValue = CurrentValue + 1; "
                               "UPDATE qsysSequences SET CurrentValue = CurrentValue - 1",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(other);
    }

    vb::ScopedClock clock{vb::Date::fromParts(2024, 12, 17, 9, 30)};
    QString m_xml;
    QString m_before;
    // What the sample database held before: its last record and link.
    QString m_lastRecord;
    QString m_lastLink;
};

} // namespace

TEST_F(RegistrationFaultTest, EachStatementFailingLeavesTheWholeRegistrationOrNothing)
{
    // The statements of one registration that goes through, and what it leaves.
    // The first one opens the connections that later ones find open.
    QStringList statements;
    QString registered;
    receive();
    ASSERT_EQ(commit(), 0);
    reset();
    {
        receive();
        FailingStatements watch;
        ASSERT_EQ(commit(), 0);
        statements = watch.sent();
        registered = state();
        ASSERT_NE(registered, m_before);
        ASSERT_TRUE(registered.contains(QStringLiteral(":SAP-2004-000123:TB1 4QX"))) << registered.toStdString();
        ASSERT_TRUE(registered.contains(QStringLiteral("Submit-A_Plan"))) << registered.toStdString();
        reset();
    }
    ASSERT_GT(statements.size(), 10) << statements.join(u'\n').toStdString();

    for (int n = 1; n <= statements.size(); ++n) {
        SCOPED_TRACE(QStringLiteral("statement %1: %2").arg(n).arg(statements[n - 1]).toStdString());
        receive();
        int16_t result = 0;
        {
            FailingStatements faults;
            faults.failNth(n, injected);
            result = commit();
            EXPECT_EQ(faults.failedStatement(), statements[n - 1]);
        }
        if (result == 0)
            EXPECT_EQ(state(), registered);
        else
            EXPECT_EQ(state(), m_before);
        reset();
    }
}
