// A power failure after the server recorded a result. The result line is the one write the
// server flushes to disk; the filing that follows is not flushed, so a power failure may undo any
// part of it. A kill never loses what was written, so each case kills the server at a step of its
// filing and then undoes on disk what a power failure could have taken (the filed copy, its new
// text, the move out of the inbox, a line not yet flushed); the next start must file each
// recorded document exactly once, with its text, and never deliver it again.
#include "ZuduZuruTestSupport.h"
#include "tests/fixtures/BackgroundProcess.h"
#include "tests/fixtures/qt/QStringPrinter.h"

#include "standins/zuduzuru/Folders.h"
#include "standins/zuduzuru/Spool.h"
#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/com/LibraryRegistration.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

#include "BuiltPaths.h"

namespace {

using namespace Qt::StringLiterals;
using quorvane::test::BackgroundProcess;
using zuduzurutest::filesIn;

const std::filesystem::path serverProgram = SERVER_PROGRAM;
const std::filesystem::path listenerProgram = TEST_LISTENER_PROGRAM;

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QStringList lines(const QString& path)
{
    return QString::fromUtf8(bytesOf(path)).split(u'\n', Qt::SkipEmptyParts);
}

// What a case finds on disk after the kill, and changes to what a power failure could leave.
struct Disk {
    QString inboxFile; // where the document was in the inbox
    QString filed; // the filed copy the result line names
    QByteArray received; // the document as it was submitted
    QByteArray expected; // the filed copy's text: the listener's when it registered the document
};

class ZuduZuruPowerLossTest : public quorvane::test::IsolatedTest {
protected:
    void SetUp() override
    {
        com::registerLibrary(QStringLiteral(CLIENT_LIBRARY));
        socket = zuduzuru::socketPath().toStdString();
        ASSERT_FALSE(socket.empty());
    }

    // Runs the server until the QUORVANE_KILL_AT point `killAt` kills it while it files a sample
    // the listener answers with `answer`; fills `disk` from the result line.
    void killWhileFiling(const char* killAt, const std::string& answer, Disk& disk)
    {
        BackgroundProcess server(serverProgram, {}, BackgroundProcess::Environment{{"QUORVANE_KILL_AT", killAt}});
        ASSERT_TRUE(server.waitForSocket(socket)) << server.describe();
        BackgroundProcess listener(listenerProgram, {answer});
        ASSERT_TRUE(listener.waitForOutputLine("ready")) << listener.describe();
        const QString name = zuduzurutest::submitSample(serverProgram, u"DGSAPFULL"_s);
        const auto killed = server.waitForExit();
        ASSERT_TRUE(killed && killed->signal) << server.describe();
        listener.stop();

        const QStringList recorded = lines(spool.resultsLog);
        ASSERT_EQ(recorded.size(), 1) << server.describe();
        const QJsonObject line = QJsonDocument::fromJson(recorded[0].toUtf8()).object();
        EXPECT_EQ(line.value(u"file"_s).toString(), name);
        const QString folder = spool.root + u'/' + line.value(u"filed"_s).toString();
        disk.inboxFile = spool.inbox + u'/' + name;
        disk.filed = folder + u'/' + line.value(u"as"_s).toString();
        disk.received = bytesOf(zuduzurutest::samplePath(u"DGSAPFULL"_s));
        disk.expected =
            line.contains(u"xml"_s) ? zuduzuru::encodeDocument(line.value(u"xml"_s).toString()) : disk.received;
        EXPECT_EQ(line.contains(u"xml"_s), answer == "-1");
    }

    // Starts the server again and stops it; answers its output.
    std::string startAgain()
    {
        BackgroundProcess server(serverProgram);
        EXPECT_TRUE(server.waitForOutputLine("listening on")) << server.describe();
        const auto stopped = server.stop();
        EXPECT_EQ(stopped.exitCode, 0) << server.describe();
        return server.output();
    }

    const zuduzuru::SpoolFolders spool = zuduzuru::SpoolFolders::forUser();
    std::string socket;
};

TEST_F(ZuduZuruPowerLossTest, EachRecordedDocumentIsFiledOnceWithItsTextAfterThePowerFails)
{
#ifndef QUORVANE_FAULT_POINTS
    GTEST_SKIP() << "the server was built without its kill points";
#endif
    const QByteArray otherText = "<note>a person's own file</note>\n";
    const struct {
        const char* cut;
        const char* killAt;
        std::string answer;
        std::function<void(const Disk&)> powerFailure;
        bool refiled; // the start completes the filing
        bool besideAnother; // the recorded name holds someone else's file
    } cases[] = {
        // Registered (-1): the filed copy holds the listener's text.
        {"nothing of the filing reached the disk", "server-filed", "-1",
         [](const Disk& d) {
             QFile::remove(d.filed);
             put(d.inboxFile, d.received);
         },
         true, false},
        {"killed right after the line", "server-recorded", "-1", [](const Disk&) {}, true, false},
        {"the move reached it, not the new text", "server-moved", "-1",
         [](const Disk& d) { put(QFileInfo(d.filed).path() + u"/.DGSAPFULL.1-1.tmp"_s, d.expected.left(10)); }, true,
         false},
        {"the new text's name reached it, not its data", "server-filed", "-1", [](const Disk& d) { put(d.filed, {}); },
         true, false},
        {"half of the new text", "server-filed", "-1",
         [](const Disk& d) { put(d.filed, d.expected.left(d.expected.size() / 2)); }, true, false},
        {"half of the new text, then zeros", "server-filed", "-1",
         [](const Disk& d) {
             put(d.filed, d.expected.left(d.expected.size() / 2) + QByteArray(d.expected.size() / 2, '\0'));
         },
         true, false},
        {"the new text, not the move out of the inbox", "server-filed", "-1",
         [](const Disk& d) { put(d.inboxFile, d.received); }, true, false},
        {"all of it", "server-filed", "-1", [](const Disk&) {}, false, false},
        {"someone else's file under the recorded name", "server-recorded", "-1",
         [&](const Disk& d) { put(d.filed, otherText); }, true, true},
        // Failed (1) and kept for a person: the filed copy is the document as received.
        {"a failed document's move lost", "server-filed", "1",
         [](const Disk& d) {
             QFile::remove(d.filed);
             put(d.inboxFile, d.received);
         },
         true, false},
        {"a failed document filed", "server-filed", "1", [](const Disk&) {}, false, false},
        {"a held document's move lost", "server-recorded", "keep", [](const Disk&) {}, true, false},
        {"a held document filed", "server-filed", "keep", [](const Disk&) {}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut);
        QDir(spool.root).removeRecursively();
        Disk disk;
        ASSERT_NO_FATAL_FAILURE(killWhileFiling(c.killAt, c.answer, disk));
        c.powerFailure(disk);

        const std::string output = startAgain();
        EXPECT_EQ(output.find("refiled ") != std::string::npos, c.refiled) << output;
        EXPECT_EQ(output.find("queued"), std::string::npos) << output; // never delivered again
        EXPECT_TRUE(filesIn(spool.inbox).isEmpty()) << output;
        const QString folder = QFileInfo(disk.filed).path();
        QString filed = disk.filed;
        if (c.besideAnother) {
            EXPECT_EQ(bytesOf(disk.filed), otherText);
            filed = folder + u'/' + filesIn(folder).filter(u"-2.xml"_s).value(0);
            EXPECT_EQ(filesIn(folder).size(), 2) << filesIn(folder).join(u' ').toStdString();
        } else {
            EXPECT_EQ(filesIn(folder), QStringList{QFileInfo(disk.filed).fileName()});
        }
        EXPECT_EQ(bytesOf(filed), disk.expected) << filed.toStdString();
        if (c.answer == "-1") {
            EXPECT_EQ(
                zuduzuru::ZuduZuruDocument(u"DGSAPFULL"_s, QString::fromUtf8(bytesOf(filed))).FieldValue(u"SubID"_s),
                u"REF1"_s);
        }
        // No other copy anywhere, no hidden file left, the one line as it was.
        int copies = 0;
        for (const QString* each : {&spool.done, &spool.failed, &spool.held})
            copies += filesIn(*each).size();
        EXPECT_EQ(copies, c.besideAnother ? 2 : 1);
        EXPECT_TRUE(QDir(folder).entryList(QDir::Hidden | QDir::Files).filter(u".tmp"_s).isEmpty());
        EXPECT_EQ(lines(spool.resultsLog).size(), 1);

        // The check is recorded: the next start finds nothing to do.
        const std::string next = startAgain();
        EXPECT_EQ(next.find("refiled "), std::string::npos) << next;
        EXPECT_EQ(next.find("cannot"), std::string::npos) << next;
    }
}

// The power fails while the result line is written: the part on disk was never flushed, so the
// server never acted on it. The next start removes it, delivers the document again, and the line
// written then is a whole line of its own.
TEST_F(ZuduZuruPowerLossTest, ALineCutShortIsRemovedAndTheDocumentDeliveredAgain)
{
#ifndef QUORVANE_FAULT_POINTS
    GTEST_SKIP() << "the server was built without its kill points";
#endif
    Disk disk;
    ASSERT_NO_FATAL_FAILURE(killWhileFiling("server-recorded", "-1", disk));
    const QByteArray line = bytesOf(spool.resultsLog);
    put(spool.resultsLog, line.left(line.size() / 2));

    BackgroundProcess server(serverProgram);
    ASSERT_TRUE(server.waitForOutputLine("removed a result line cut short")) << server.describe();
    BackgroundProcess listener(listenerProgram, {"-1"});
    ASSERT_TRUE(server.waitForOutputLine("filed request 1: DGSAPFULL")) << server.describe();
    listener.stop();
    server.stop();

    const QStringList recorded = lines(spool.resultsLog);
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(recorded[0].toUtf8()).object().value(u"result"_s).toInt(), -1);
    EXPECT_TRUE(filesIn(spool.inbox).isEmpty());
    EXPECT_EQ(filesIn(spool.done), QStringList{QFileInfo(disk.filed).fileName()});
}

} // namespace
