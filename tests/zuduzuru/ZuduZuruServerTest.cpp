// The document server program and listeners over a real socket in the test's own folders:
// delivery, the three ways a document is filed, listeners and servers that go away, the Error
// and DataWrite events, and events inside a running event loop.
#include "ZuduZuruTestSupport.h"
#include "tests/fixtures/BackgroundProcess.h"
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/qt/RunProgram.h"

#include "standins/zuduzuru/Folders.h"
#include "standins/zuduzuru/PeerCredentials.h"
#include "standins/zuduzuru/Protocol.h"
#include "standins/zuduzuru/Server.h"
#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/CreateObject.h"
#include "platform/com/EventHandlers.h"
#include "platform/com/GuidText.h"
#include "platform/com/LibraryRegistration.h"
#include "platform/vb/Conversions.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BuiltPaths.h"

namespace {

using namespace Qt::StringLiterals;
using quorvane::test::BackgroundProcess;
using vb::Variant;

const std::filesystem::path serverProgram = SERVER_PROGRAM;
const std::filesystem::path listenerProgram = TEST_LISTENER_PROGRAM;
using zuduzurutest::CoreApplication;
using zuduzurutest::filesIn;
using zuduzurutest::listenerClassId;

// Each test drives real processes and takes its timing from the lines they print: it waits for a
// line that proves a step is done, and only then looks at the folders or the log.
class ZuduZuruServerTest : public quorvane::test::IsolatedTest {
protected:
    void SetUp() override
    {
        com::registerLibrary(QStringLiteral(CLIENT_LIBRARY));
        socket = zuduzuru::socketPath().toStdString();
        // A fatal failure in SetUp keeps the test body from running, so no server is started
        // without a socket path.
        ASSERT_FALSE(socket.empty());
    }

    // Returns once the socket is there, so a listener or a submitted document that follows finds
    // the server up. A test that replaces its server must let the old one exit first, because both
    // use the same socket path.
    std::unique_ptr<BackgroundProcess> startServer()
    {
        auto server = std::make_unique<BackgroundProcess>(serverProgram);
        EXPECT_TRUE(server->waitForSocket(socket)) << server->describe();
        return server;
    }

    // The answer is the listener's only argument and decides what it does with each document it
    // gets: -1 and 1 are results, keep leaves the result as passed, and hang never answers.
    // Waiting for "ready" makes sure it can receive before the test goes on.
    std::unique_ptr<BackgroundProcess> startListener(const std::string& answer)
    {
        auto listener = std::make_unique<BackgroundProcess>(listenerProgram, std::vector<std::string>{answer});
        EXPECT_TRUE(listener->waitForOutputLine("ready")) << listener->describe();
        return listener;
    }

    // Answers the file name the document has in the inbox, which the tests look for again in the
    // folder it is filed in. With asWrite the listener gets a DataWrite event instead of DataRead.
    QString submit(const QString& type, bool asWrite = false)
    {
        return zuduzurutest::submitSample(serverProgram, type, asWrite);
    }

    // A log that does not exist yet counts as no results. Each line ends with a newline, so empty
    // parts are skipped; otherwise two results would count as three lines.
    static QStringList resultLines(const zuduzuru::SpoolFolders& folders)
    {
        QFile file(folders.resultsLog);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    const zuduzuru::SpoolFolders spool = zuduzuru::SpoolFolders::forUser();
    std::string socket;
};

TEST_F(ZuduZuruServerTest, EachResultFilesTheDocumentWhereItBelongs)
{
    // One server runs through all the cases, so requests are numbered 1, 2 and 3 and the log gains
    // one line per case: the line of a request is at index request - 1.
    const auto server = startServer();
    const struct {
        std::string answer;
        QString folder;
        int result;
    } cases[] = {
        {"-1", spool.done, -1},
        {"1", spool.failed, 1},
        {"keep", spool.held, 0}, // left as passed: kept for a person, not delivered again
    };
    int request = 0;
    for (const auto& c : cases) {
        ++request;
        const auto listener = startListener(c.answer);
        const QString name = submit(u"DGSAPFULL"_s);
        const std::string filed = "filed request " + std::to_string(request) + ": DGSAPFULL";
        // The inbox, the folder and the log are read only after this line, when the server has
        // finished filing; reading them sooner would race with it.
        ASSERT_TRUE(server->waitForOutputLine(filed)) << server->describe();
        EXPECT_TRUE(listener->waitForOutputLine("DataRead " + std::to_string(request) + " DGSAPFULL"));
        // The listener has to go before the next case, or the next document could reach it and get
        // the wrong answer.
        listener->stop();

        EXPECT_TRUE(filesIn(spool.inbox).isEmpty()) << c.answer;
        EXPECT_TRUE(filesIn(c.folder).contains(name)) << c.answer;
        const QJsonObject line = QJsonDocument::fromJson(resultLines(spool).value(request - 1).toUtf8()).object();
        EXPECT_EQ(line.value(u"request"_s).toInt(), request);
        EXPECT_EQ(line.value(u"result"_s).toInt(), c.result);
        EXPECT_EQ(line.value(u"file"_s).toString(), name);
    }

    // A registered document is filed with the reference the listener wrote into it.
    QFile done(spool.done + u'/' + filesIn(spool.done).value(0));
    ASSERT_TRUE(done.open(QIODevice::ReadOnly));
    const zuduzuru::ZuduZuruDocument filed(u"DGSAPFULL"_s, QString::fromUtf8(done.readAll()));
    EXPECT_EQ(filed.FieldValue(u"SubID"_s), u"REF1"_s);
    EXPECT_EQ(filed.FieldValue(u"APPNO"_s), u"REF1"_s);
    // A field the listener did not set keeps its value, ampersand included, through the rewriting
    // of the document.
    EXPECT_EQ(filed.FieldValue(u"AgentName"_s), u"Fenwick & Dale Design"_s);
    EXPECT_EQ(QJsonDocument::fromJson(resultLines(spool).value(0).toUtf8()).object().value(u"APPNO"_s).toString(),
              u"REF1"_s);
    // A document kept for a person is the text as received.
    QFile held(spool.held + u'/' + filesIn(spool.held).value(0));
    ASSERT_TRUE(held.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(held.readAll()), zuduzurutest::sampleText(u"DGSAPFULL"_s));
}

TEST_F(ZuduZuruServerTest, NothingIsLostWhenEitherSideGoesMidDelivery)
{
    auto server = startServer();
    const QString first = submit(u"DGPPFULL"_s);
    // No listener is connected yet, so the document can only be queued.
    ASSERT_TRUE(server->waitForOutputLine("queued request 1: DGPPFULL"));

    // A listener that is killed before it answers leaves the document queued.
    auto hanging = startListener("hang");
    ASSERT_TRUE(hanging->waitForOutputLine("DataRead 1 DGPPFULL")) << hanging->describe();
    hanging->stop();
    // The document keeps its number when it is queued again, so the second listener also sees
    // request 1.
    ASSERT_TRUE(server->waitForOutputLine("requeued request 1: DGPPFULL")) << server->describe();
    // The file stays in the inbox during a delivery and leaves it only when it is filed, which is
    // why a lost listener loses nothing.
    EXPECT_EQ(filesIn(spool.inbox), QStringList{first});

    // The server stopped while its listener holds the document waits for the answer; the
    // listener goes without one: still in the inbox.
    hanging = startListener("hang");
    // The signal must come while the delivery is out; sent before this line, it could find the
    // server idle and it would stop at once.
    ASSERT_TRUE(hanging->waitForOutputLine("DataRead 1 DGPPFULL"));
    ASSERT_EQ(::kill(server->pid(), SIGTERM), 0);
    ASSERT_TRUE(server->waitForOutputLine("stopping once the answer to request 1")) << server->describe();
    hanging->stop();
    const auto stopped = server->waitForExit();
    ASSERT_TRUE(stopped) << server->describe();
    EXPECT_EQ(stopped->exitCode, 0);
    EXPECT_EQ(filesIn(spool.inbox), QStringList{first});
    EXPECT_TRUE(filesIn(spool.done).isEmpty());
    // With no result line written, the next server has no reason to take the document as answered
    // and delivers it.
    EXPECT_TRUE(resultLines(spool).isEmpty());

    // The next server delivers it to the next listener, and it is registered once.
    server = startServer();
    const auto listener = startListener("-1");
    ASSERT_TRUE(server->waitForOutputLine("filed request 1: DGPPFULL")) << server->describe();
    EXPECT_TRUE(filesIn(spool.inbox).isEmpty());
    EXPECT_EQ(filesIn(spool.done), QStringList{first});
    EXPECT_EQ(resultLines(spool).size(), 1);
}

TEST_F(ZuduZuruServerTest, AStopWaitsForTheAnswerToADeliveryThatIsOutAndFilesIt)
{
    auto server = startServer();
    // The "hold" listener keeps its answer back until this file exists, so the test decides when
    // the answer comes and needs no sleep.
    const std::string release = (dir() / "release").string();
    const auto listener =
        std::make_unique<BackgroundProcess>(listenerProgram, std::vector<std::string>{"hold"},
                                            BackgroundProcess::Environment{{"ZUDUZURU_TEST_RELEASE", release}});
    ASSERT_TRUE(listener->waitForOutputLine("ready")) << listener->describe();
    const QString name = submit(u"DGSAPFULL"_s);
    ASSERT_TRUE(listener->waitForOutputLine("DataRead 1 DGSAPFULL")) << listener->describe();

    ASSERT_EQ(::kill(server->pid(), SIGTERM), 0);
    ASSERT_TRUE(server->waitForOutputLine("stopping once the answer to request 1")) << server->describe();
    // The answer is still held back here, so a server that did not wait for it would already be
    // gone.
    EXPECT_TRUE(server->running());
    // Creating the file is the signal; the temporary stream closes it at the end of the statement.
    std::ofstream(release).put('\n');
    const auto stopped = server->waitForExit();
    ASSERT_TRUE(stopped) << server->describe();
    EXPECT_EQ(stopped->exitCode, 0);
    EXPECT_NE(server->output().find("filed request 1: DGSAPFULL"), std::string::npos) << server->output();
    EXPECT_EQ(filesIn(spool.done), QStringList{name});
    EXPECT_TRUE(filesIn(spool.inbox).isEmpty());

    // The next server has nothing to deliver again.
    server = startServer();
    const auto next = startListener("-1");
    // A new server numbers its requests from 1 again. Had the first document been delivered a
    // second time, it would have taken number 1, and the line awaited below would not come.
    submit(u"DGPPFULL"_s);
    ASSERT_TRUE(server->waitForOutputLine("filed request 1: DGPPFULL")) << server->describe();
    EXPECT_EQ(resultLines(spool).size(), 2);
}

TEST_F(ZuduZuruServerTest, ALongNameIsFiledAndARecordedResultIsNeverDeliveredAgain)
{
    QDir().mkpath(spool.inbox);
    QDir().mkpath(spool.done);
    // A name that takes the whole of a folder entry, already taken in done/ by an earlier one.
    const QString longName = u"DGSAPFULL."_s + QString(255 - 14, u'n') + u".xml"_s;
    ASSERT_TRUE(QFile::copy(zuduzurutest::samplePath(u"DGSAPFULL"_s), spool.done + u'/' + longName));
    ASSERT_TRUE(QFile::copy(zuduzurutest::samplePath(u"DGSAPFULL"_s), spool.inbox + u'/' + longName));
    // A document whose result an earlier run recorded but could not file.
    const QString recorded = u"DGPPFULL.recorded.xml"_s;
    ASSERT_TRUE(QFile::copy(zuduzurutest::samplePath(u"DGPPFULL"_s), spool.inbox + u'/' + recorded));
    {
        QFile document(spool.inbox + u'/' + recorded);
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        // The digest ties the result line to the bytes of this very file, so it is taken from the
        // inbox copy itself.
        const QByteArray digest = QCryptographicHash::hash(document.readAll(), QCryptographicHash::Sha256).toHex();
        QFile results(spool.resultsLog);
        ASSERT_TRUE(results.open(QIODevice::WriteOnly));
        // The log holds one JSON object per line, so the compact form is needed: the indented one
        // would spread the object over several lines.
        results.write(QJsonDocument(QJsonObject{{u"request"_s, 7},
                                                {u"file"_s, recorded},
                                                {u"result"_s, -1},
                                                {u"filed"_s, u"done"_s},
                                                {u"sha256"_s, QString::fromLatin1(digest)}})
                          .toJson(QJsonDocument::Compact)
                      + '\n');
    }

    const auto server = startServer();
    const auto listener = startListener("-1");
    // The recorded document takes no request number, and the 7 in the old line does not carry
    // over: the long-named document is request 1.
    ASSERT_TRUE(server->waitForOutputLine("filed request 1: DGSAPFULL")) << server->describe();
    EXPECT_TRUE(filesIn(spool.inbox).isEmpty()) << server->describe();
    // The name is taken in done/, so the new copy gets the suffix -2 and the earlier file stays.
    // value(0) gives an empty text when there is no such file, which the next check catches.
    const QString suffixed = filesIn(spool.done).filter(u"-2.xml"_s).value(0);
    ASSERT_FALSE(suffixed.isEmpty()) << filesIn(spool.done).join(u' ').toStdString();
    // Adding -2 to a name of 255 bytes would give 257, so the server has to shorten the name to
    // make room.
    EXPECT_LE(suffixed.toLocal8Bit().size(), 255);
    QFile filed(spool.done + u'/' + suffixed);
    ASSERT_TRUE(filed.open(QIODevice::ReadOnly));
    EXPECT_EQ(zuduzuru::ZuduZuruDocument(u"DGSAPFULL"_s, QString::fromUtf8(filed.readAll())).FieldValue(u"SubID"_s),
              u"REF1"_s);
    // No hidden temporary is left, and the recorded document was filed without a delivery.
    EXPECT_TRUE(QDir(spool.done).entryList(QDir::Hidden | QDir::Files).filter(u".tmp"_s).isEmpty());
    EXPECT_TRUE(filesIn(spool.done).contains(recorded));
    EXPECT_NE(server->output().find("from its recorded result -1"), std::string::npos) << server->output();
    // The listener was connected the whole time, so the missing DGPPFULL shows that the recorded
    // result was used instead of asking again.
    EXPECT_EQ(listener->output().find("DGPPFULL"), std::string::npos) << listener->output();
}

TEST_F(ZuduZuruServerTest, AFileThatCannotBeReadRaisesErrorAndDataWriteReachesTheListener)
{
    const auto server = startServer();
    const auto listener = startListener("-1");
    {
        // Not UTF-8, and no other encoding named. Written beside the inbox and moved in whole,
        // as the server must never see half a file.
        QFile bad(spool.root + u"/DGSAPBAD.xml"_s);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        // The byte 0xFF never occurs in UTF-8, so decoding is bound to fail.
        bad.write("<a>\xff\xfe\xfd</a>");
        bad.close();
        // The file is closed first so that all its bytes are written; a rename within the spool
        // then makes it appear in the inbox in one step.
        ASSERT_TRUE(QFile::rename(bad.fileName(), spool.inbox + u"/DGSAPBAD.xml"_s));
    }
    ASSERT_TRUE(listener->waitForOutputLine("Error 84 Cannot read")) << listener->describe();
    // An unreadable file uses up a request number too, so the next document is request 2.
    ASSERT_TRUE(server->waitForOutputLine("unreadable request 1: DGSAPBAD")) << server->describe();
    EXPECT_EQ(filesIn(spool.failed), QStringList{u"DGSAPBAD.xml"_s});

    // The listener answered the error box: the next document reaches it.
    const QString written = submit(u"DGSAPBN"_s, true);
    ASSERT_TRUE(listener->waitForOutputLine("DataWrite 2 DGSAPBN")) << listener->describe();
    ASSERT_TRUE(server->waitForOutputLine("filed request 2: DGSAPBN")) << server->describe();
    // The listener was started with -1, yet a document that arrives as DataWrite is filed in
    // held/, not in done/.
    EXPECT_EQ(filesIn(spool.held), QStringList{written});
}

TEST_F(ZuduZuruServerTest, EventsArriveOnTheCreatingThreadInsideARunningEventLoop)
{
    // Qt needs an application object before an event loop can run, so this comes first.
    CoreApplication app;
    const auto server = startServer();
    // This listener lives in the test's own process, unlike the listener program, so the handler
    // can record the thread and the loop it is called in.
    const com::ObjectPtr listener = com::createInstance(*com::guidFromText(listenerClassId));

    struct Seen {
        int32_t request = 0;
        QString type;
        QThread* thread = nullptr;
        int loopDepth = 0;
    } seen;
    QEventLoop modal; // stands for the loop a modal window runs
    int depth = 0;
    auto sink = std::make_shared<com::EventHandlers>();
    // The arguments are the document, the request number and the result. The result goes back by
    // reference: storing -1 in args[2] registers the document, and the changes made through
    // args[0] go into the filed copy.
    sink->on(u"DataRead"_s, [&](std::span<Variant> args) {
        seen = {vb::CLng(args[1]), vb::CStr(com::CallByName(args[0], u"DocumentType"_s, com::CallKind::PropertyGet)),
                QThread::currentThread(), depth};
        Variant name[] = {u"APPNO"_s};
        // SetFieldValue takes the position and then the value, so the first entry is the
        // FieldIndex answer for APPNO.
        Variant at[] = {com::CallByName(args[0], u"FieldIndex"_s, com::CallKind::Method, name), u"PP/2004/0001"_s};
        com::CallByName(args[0], u"SetFieldValue"_s, com::CallKind::Method, at);
        args[2] = Variant(int32_t{-1});
        modal.quit();
    });
    // The handler is connected before the document is submitted, so the event cannot arrive with
    // nobody to take it.
    listener->connectionPoint()->connect(sink);

    const QString name = submit(u"DGPPHOUSE"_s);
    // If no event comes, the loop ends after 20 seconds with seen.request still 0, and the checks
    // fail instead of the test hanging.
    QTimer::singleShot(20000, &modal, &QEventLoop::quit); // a guard, not a wait
    // The depth is 1 only while the loop runs, so an event raised earlier, for example during
    // submit, would be recorded with 0 and fail the check.
    depth = 1;
    modal.exec();
    depth = 0;
    EXPECT_EQ(seen.request, 1);
    EXPECT_EQ(seen.type, u"DGPPHOUSE"_s);
    EXPECT_EQ(seen.thread, QThread::currentThread());
    EXPECT_EQ(seen.loopDepth, 1);
    // The loop ends when the handler returns, which may be before the server has filed the answer,
    // so the test waits for this line before it opens the filed copy.
    ASSERT_TRUE(server->waitForOutputLine("filed request 1: DGPPHOUSE")) << server->describe();
    QFile filed(spool.done + u'/' + name);
    ASSERT_TRUE(filed.open(QIODevice::ReadOnly));
    EXPECT_EQ(zuduzuru::ZuduZuruDocument(u"DGPPHOUSE"_s, QString::fromUtf8(filed.readAll())).FieldValue(u"APPNO"_s),
              u"PP/2004/0001"_s);

    // The unload call: an Integer 0 by reference; the object leaves the server.
    Variant flag[] = {int16_t{0}};
    // The call answers 0 as a Long, while the Integer passed in keeps both its type and its value.
    EXPECT_EQ(listener->invoke(u"Disconnect"_s, com::CallKind::Method, flag), Variant(int32_t{0}));
    EXPECT_EQ(flag[0], Variant(int16_t{0}));
    EXPECT_TRUE(server->waitForOutputLine("listener left")) << server->describe();
}

} // namespace
