// The whole road of a document: submitted to a running document server, delivered to the main
// window in Auto Register through the build's client component, registered into the test's
// SQLite file by the real engine and transform, and filed by the server with its reference.
#include "RegistrationTest.h"
#include "tests/fixtures/BackgroundProcess.h"
#include "tests/fixtures/qt/RunProgram.h"
#include "tests/zuduzuru/ZuduZuruTestSupport.h"

#include "standins/zuduzuru/Folders.h"
#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Date.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include "BuiltPaths.h"

namespace {

using namespace Qt::StringLiterals;
using quorvane::test::BackgroundProcess;
using registrationtest::RegistrationTest;
using zuduzurutest::filesIn;

const std::filesystem::path serverProgram = REGTEST_SERVER_PROGRAM;

class ServerRegistrationTest : public RegistrationTest {
protected:
    ServerRegistrationTest()
    {
        installSampleRegistration();
        com::registerLibrary(QStringLiteral(REGTEST_CLIENT_LIBRARY));
        useDestination(2, u"TP"_s);
        useDestination(1, u"TC"_s);
    }

    QString text(const QString& sql)
    {
        auto connection = ado::Connection::create();
        connection->Open(connectionString());
        auto rs = connection->Execute(sql);
        const QString value = rs->Eof() ? u"(none)"_s : vb::CStr(rs->Fields(0).Value());
        connection->Close();
        return value;
    }

    // Runs the window's event loop until the server says it has filed the document; it files
    // it after its result line, and the content the listener gave it after the move.
    static void waitUntilFiled(BackgroundProcess& server, const std::string& filed)
    {
        zuduzurutest::runLoopUntil([&] { return server.output().find(filed) != std::string::npos; });
    }

    const zuduzuru::SpoolFolders spool = zuduzuru::SpoolFolders::forUser();
    vb::ScopedClock clock{vb::Date::fromParts(2024, 12, 17, 9, 30)};
};

TEST_F(ServerRegistrationTest, ASubmittedDocumentIsRegisteredAndFiledWithItsReference)
{
    BackgroundProcess server(serverProgram);
    ASSERT_TRUE(server.waitForSocket(zuduzuru::socketPath().toStdString())) << server.describe();
    window->setProgramMode(2);
    ASSERT_EQ(window->ProgramMode(), 2);
    // The document is of the other destination than the window's.
    ASSERT_EQ(window->DestinationDatabase(), 1);

    const QString name = zuduzurutest::submitSample(serverProgram, u"DGPPHOUSE"_s);
    waitUntilFiled(server, "filed request 1: DGPPHOUSE");
    ASSERT_EQ(filesIn(spool.done), QStringList{name}) << server.describe();

    const QString reference = text(u"SELECT AltRef FROM Planning_Applications WHERE SubID = 'PP-0004802'"_s);
    ASSERT_NE(reference, u"(none)"_s);
    EXPECT_EQ(text(u"SELECT SITE_ADDRESS || '|' || PortalRef FROM Planning_Applications WHERE AltRef = '"_s + reference
                   + u'\''),
              u"4 Orchard Row Tarnbridge|PP-0004802"_s);
    EXPECT_EQ(text(u"SELECT DescriptionOfLink FROM AssociatedApps WHERE AltRef1 = '"_s + reference + u'\''),
              u"Planning Portal"_s);

    // The server files the document as the listener left it, with the result it got back.
    QFile filed(spool.done + u'/' + name);
    ASSERT_TRUE(filed.open(QIODevice::ReadOnly));
    const zuduzuru::ZuduZuruDocument document(u"DGPPHOUSE"_s, QString::fromUtf8(filed.readAll()));
    EXPECT_EQ(document.FieldValue(u"SubID"_s), reference);
    EXPECT_EQ(document.FieldValue(u"APPNO"_s), reference);
    QFile results(spool.resultsLog);
    ASSERT_TRUE(results.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(results.readLine()).object().value(u"result"_s).toInt(), -1);

    EXPECT_EQ(window->DestinationDatabase(), 2);
    EXPECT_TRUE(registrationLog().ends_with(" created and updated\r\n\r\nEnd of session\r\n\r\n" + std::string(82, '-')
                                            + "\r\n\r\n"))
        << registrationLog();
}

// A document in a Windows code page: read in its encoding, registered with its accents and
// filed in that encoding with its new reference.
TEST_F(ServerRegistrationTest, ADocumentInAWindowsCodePageIsRegisteredWithItsAccents)
{
    BackgroundProcess server(serverProgram);
    ASSERT_TRUE(server.waitForSocket(zuduzuru::socketPath().toStdString())) << server.describe();
    window->setProgramMode(2);

    const QString applicant = u"Zoë Ångström-Œuvre (€ 5)"_s;
    QString xml = zuduzurutest::sampleText(u"DGSAPBN"_s);
    xml.replace(u"encoding=\"UTF-8\""_s, u"encoding=\"windows-1252\""_s);
    xml.replace(u"Mr D O'Neill"_s, applicant);
    QStringEncoder toCodePage("windows-1252");
    ASSERT_TRUE(toCodePage.isValid());
    const QByteArray bytes = toCodePage.encode(xml);
    ASSERT_FALSE(toCodePage.hasError());
    const QString path = QString::fromStdString((dir() / "DGSAPBN.xml").string());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const auto run = quorvane::test::runProgram(QString::fromStdString(serverProgram.string()), {u"submit"_s, path});
    ASSERT_EQ(run.exitCode, 0) << run.err.join(u'\n').toStdString();
    const QString name = QFileInfo(run.out.value(0).mid(10)).fileName();

    waitUntilFiled(server, "filed request 1: DGSAPBN");
    ASSERT_EQ(filesIn(spool.done), QStringList{name}) << server.describe();
    const QString reference = text(u"SELECT AltRef FROM Applications WHERE SubID = 'SAP-2004-000187'"_s);
    ASSERT_NE(reference, u"(none)"_s);
    EXPECT_EQ(text(u"SELECT APPLICANT_NAME FROM Applications WHERE AltRef = '"_s + reference + u'\''), applicant);
    EXPECT_NE(registrationLog().find(applicant.toUtf8().toStdString()), std::string::npos) << registrationLog();

    // Filed as it came: in its code page, which its declaration still names.
    QFile filed(spool.done + u'/' + name);
    ASSERT_TRUE(filed.open(QIODevice::ReadOnly));
    const QByteArray filedBytes = filed.readAll();
    EXPECT_TRUE(filedBytes.contains("encoding=\"windows-1252\"")) << filedBytes.toStdString();
    QStringDecoder fromCodePage("windows-1252");
    const zuduzuru::ZuduZuruDocument document(u"DGSAPBN"_s, fromCodePage.decode(filedBytes));
    EXPECT_EQ(document.FieldValue(u"ApplicantName"_s), applicant);
    EXPECT_EQ(document.FieldValue(u"SubID"_s), reference);
}

} // namespace
