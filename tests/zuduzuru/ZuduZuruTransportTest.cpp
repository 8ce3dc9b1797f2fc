// The transport between the server and its listeners, with the server in the test's own
// process: the peer's user checked, messages over the limit refused; and the listener object
// starting its server from its own folder, or raising 429 when none answers.
#include "ZuduZuruTestSupport.h"
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"

#include "standins/zuduzuru/Folders.h"
#include "standins/zuduzuru/PeerCredentials.h"
#include "standins/zuduzuru/Protocol.h"
#include "standins/zuduzuru/Server.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/CreateObject.h"
#include "platform/com/EventHandlers.h"
#include "platform/com/GuidText.h"
#include "platform/com/LibraryRegistration.h"
#include "platform/vb/Conversions.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocalSocket>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "BuiltPaths.h"

namespace {

using namespace Qt::StringLiterals;
using zuduzurutest::CoreApplication;
using zuduzurutest::filesIn;
using zuduzurutest::listenerClassId;
using zuduzurutest::runLoopUntil;

// Writes the size as four bytes, highest first: 10 becomes 00 00 00 0A. Tests use it to announce a
// size without sending a matching body, which zuduzuru::frame would not let them do.
QByteArray header(uint32_t size)
{
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>(size >> shift));
    return bytes;
}

// A server in this process, on a socket and spool of the test's own, with one document waiting.
class InProcessServerTest : public quorvane::test::IsolatedTest {
protected:
    // The document is written and closed before the server is created, so it is already waiting
    // when the server starts. peerUser is the one user the server accepts. A failed ASSERT leaves
    // only this function, and the calling test goes on.
    void startServer(uid_t peerUser)
    {
        ASSERT_TRUE(folders.make());
        QFile document(folders.inbox + u"/DGSAPFULL.xml"_s);
        ASSERT_TRUE(document.open(QIODevice::WriteOnly));
        document.write(zuduzurutest::sampleText(u"DGSAPFULL"_s).toUtf8());
        document.close();
        server = std::make_unique<zuduzuru::Server>(
            zuduzuru::Server::Options{socketPath, folders, peerUser, [this](const QString& line) { reports << line; }});
        QString why;
        ASSERT_TRUE(server->start(&why)) << why.toStdString();
    }

    // A raw connection to the server.
    std::unique_ptr<QLocalSocket> connectPeer()
    {
        // The connection itself succeeds even when the server is going to refuse the peer. The
        // hang-up is seen later, once the test runs its event loop.
        auto peer = std::make_unique<QLocalSocket>();
        peer->connectToServer(socketPath);
        EXPECT_TRUE(peer->waitForConnected(5000));
        return peer;
    }

    // Declared before the server, so the application object exists before the server is made and
    // outlives it.
    CoreApplication app;
    const QString socketPath = QString::fromStdString((dir() / "server.sock").string());
    const zuduzuru::SpoolFolders folders =
        zuduzuru::SpoolFolders::of(QString::fromStdString((dir() / "spool").string()));
    QStringList reports;
    // Declared last and so destroyed first: its report callback writes to `reports`, which must
    // still exist then.
    std::unique_ptr<zuduzuru::Server> server;
};

TEST_F(InProcessServerTest, APeerOfAnotherUserIsRefused)
{
    // The kernel's account of a peer, on a real socket pair.
    int pair[2];
    // Both ends of the pair belong to this process, so the peer's user is the test's own. One more
    // than that id stands for some other user.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    QString why;
    EXPECT_TRUE(zuduzuru::peerIsUser(pair[0], getuid(), &why)) << why.toStdString();
    EXPECT_FALSE(zuduzuru::peerIsUser(pair[0], getuid() + 1, &why));
    EXPECT_TRUE(why.contains(u"runs as user %1, not as user %2"_s.arg(getuid()).arg(getuid() + 1)))
        << why.toStdString();
    close(pair[0]);
    close(pair[1]);

    // A server that serves another user hangs up on this one and delivers nothing.
    startServer(getuid() + 1);
    const auto peer = connectPeer();
    // runLoopUntil also returns when its guard of 20 seconds runs out, so the condition is checked
    // again after it. The other waits here follow the same pattern.
    runLoopUntil([&] { return peer->state() == QLocalSocket::UnconnectedState; });
    EXPECT_EQ(peer->state(), QLocalSocket::UnconnectedState);
    EXPECT_EQ(peer->readAll(), QByteArray());
    EXPECT_EQ(reports.filter(u"refused a listener"_s).size(), 1) << reports.join(u'\n').toStdString();
    EXPECT_TRUE(reports.filter(u"delivered"_s).isEmpty());
    // The refused listener cost the document nothing: it still waits in the inbox.
    EXPECT_EQ(filesIn(folders.inbox), QStringList{u"DGSAPFULL.xml"_s});
}

TEST_F(InProcessServerTest, MessagesOverTheLimitOrNotJsonAreRefused)
{
    using zuduzuru::Take;
    // Two bytes are short of a whole header, and 7 body bytes are short of the announced 10, so
    // both need more. The last three bodies are complete but refused: one is not JSON, one is an
    // array, and one is an object without a type.
    const struct {
        QByteArray bytes;
        Take take;
    } cases[] = {
        {QByteArray("\0\0", 2), Take::NeedMore},
        {header(10) + "{\"type\"", Take::NeedMore},
        {zuduzuru::frame(QJsonObject{{u"type"_s, u"welcome"_s}}), Take::Message},
        {header(zuduzuru::MaxMessageSize + 1), Take::Refused}, // refused before any body arrives
        {header(0xFFFFFFFFu), Take::Refused},
        {header(3) + "abc", Take::Refused},
        {header(2) + "[]", Take::Refused},
        {header(2) + "{}", Take::Refused},
    };
    for (const auto& c : cases) {
        // takeMessage works on the buffer it is given, so each row is copied and stays intact for
        // the failure text.
        QByteArray buffer = c.bytes;
        QJsonObject message;
        QString why;
        EXPECT_EQ(zuduzuru::takeMessage(buffer, message, why), c.take) << c.bytes.toHex().toStdString();
    }
    // The value alone is as long as the limit, so the JSON around it pushes the message over. The
    // sending side answers with an empty frame.
    EXPECT_TRUE(zuduzuru::frame(QJsonObject{{u"type"_s, QString(zuduzuru::MaxMessageSize, u'x')}}).isEmpty());

    // The server hangs up on a listener that announces too much and puts its document back.
    startServer(getuid());
    const auto greedy = connectPeer();
    // The document must be out with this listener before the listener misbehaves, otherwise there
    // would be nothing to put back.
    runLoopUntil([&] { return !reports.filter(u"delivered request 1"_s).isEmpty(); });
    // Only the four header bytes are sent, so the refusal rests on the announced size alone.
    // 0x7FFFFFFF is the 2147483647 expected in the report.
    greedy->write(header(0x7FFFFFFFu));
    greedy->flush();
    runLoopUntil([&] { return greedy->state() == QLocalSocket::UnconnectedState; });
    EXPECT_EQ(greedy->state(), QLocalSocket::UnconnectedState);
    EXPECT_EQ(reports.filter(u"dropped a listener: a message of 2147483647 bytes is over the limit"_s).size(), 1)
        << reports.join(u'\n').toStdString();
    EXPECT_EQ(reports.filter(u"requeued request 1: DGSAPFULL"_s).size(), 1);

    // The next listener gets the document.
    const auto next = connectPeer();
    // The requeued document keeps its request number, so the same report appears a second time.
    // The count covers both listeners.
    runLoopUntil([&] { return reports.filter(u"delivered request 1"_s).size() == 2; });
    EXPECT_EQ(reports.filter(u"delivered request 1"_s).size(), 2) << reports.join(u'\n').toStdString();
    EXPECT_EQ(filesIn(folders.inbox), QStringList{u"DGSAPFULL.xml"_s});
}

class ListenerObjectTest : public quorvane::test::IsolatedTest {
protected:
    CoreApplication app;
};

TEST_F(ListenerObjectTest, StartsTheServerFromItsOwnFolder)
{
    // Must come before createInstance, which finds the library through the registered class id.
    com::registerLibrary(QStringLiteral(CLIENT_LIBRARY));
    com::ObjectPtr listener = com::createInstance(*com::guidFromText(listenerClassId));
    QFile pidFile(zuduzuru::socketFolder() + u"/server.pid"_s);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = static_cast<pid_t>(pidFile.readAll().trimmed().toLongLong());
    // Text that is no number reads as 0, and kill with 0 would signal the test's whole process
    // group. The test has to stop here in that case.
    ASSERT_GT(pid, 0);
    // Both sides are resolved to canonical paths, so a symbolic link in the build folder does not
    // make them differ.
    EXPECT_EQ(QFileInfo(u"/proc/%1/exe"_s.arg(pid)).canonicalFilePath(),
              QFileInfo(QStringLiteral(SERVER_PROGRAM)).canonicalFilePath());
    listener.reset();

    // Ended by its process id; it is this process's child.
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    int status = 0;
    // Blocks until the server has ended. ECHILD means no such child is left to reap, which is
    // accepted as well.
    const pid_t reaped = waitpid(pid, &status, 0);
    EXPECT_TRUE(reaped == pid || (reaped < 0 && errno == ECHILD));
}

// A server of the test's own on the user's socket, on a thread of its own (the listener object
// waits for the welcome while it connects): it says welcome as the run it is told, then sends
// what the test gives it, all at once, and keeps what listeners send.
class ScriptedServer {
public:
    ScriptedServer()
    {
        // bind fails when a file already exists at the path, and the destructor leaves its socket
        // file behind. Removing it first lets a test make one ScriptedServer after another.
        const QByteArray path = zuduzuru::socketPath().toLocal8Bit();
        ::unlink(path.constData());
        m_listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure starts zeroed and the copy stops one byte short, so the path stays
        // terminated.
        std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(m_listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(m_listening, 4), 0);
        // Started last, when the socket is already listening, so a listener object can connect as
        // soon as the constructor returns.
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters. Shutting down the listening socket wakes accept4, and dropAll ends a recv
    // in progress, so the thread can finish and be joined. The listening descriptor is closed only
    // once no thread uses it.
    ~ScriptedServer()
    {
        ::shutdown(m_listening, SHUT_RDWR);
        dropAll();
        m_thread.join();
        ::close(m_listening);
    }
    static QJsonObject delivery(int request)
    {
        return QJsonObject{{u"type"_s, u"DataRead"_s},
                           {u"request"_s, request},
                           {u"result"_s, 0},
                           {u"documentType"_s, u"DGSAPFULL"_s},
                           {u"xml"_s, zuduzurutest::sampleText(u"DGSAPFULL"_s)}};
    }
    // Ends the connection, as a server that stops does.
    void dropAll()
    {
        // Only shuts the connection down. serve() remains the one that closes the descriptor,
        // under this same lock, so a closed or reused number is not hit here.
        std::lock_guard lock(m_mutex);
        if (m_peer >= 0)
            ::shutdown(m_peer, SHUT_RDWR);
    }
    void setRun(const QString& run)
    {
        // Read when a connection is accepted, so a new name shows in the next welcome and not on a
        // connection already open.
        std::lock_guard lock(m_mutex);
        m_run = run;
    }
    void setToSend(QList<QJsonObject> messages)
    {
        // The messages go out with the next connection accepted, so they are set before the
        // listener object is created.
        std::lock_guard lock(m_mutex);
        m_toSend = std::move(messages);
    }
    QList<QJsonObject> answers()
    {
        // Returns a copy, as the serving thread may append while the test looks.
        std::lock_guard lock(m_mutex);
        return m_answers;
    }

private:
    // One connection at a time, until the listening socket is shut down.
    void serve()
    {
        for (;;) {
            const int peer = ::accept4(m_listening, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0)
                return;
            QByteArray out;
            {
                // Publishes the peer for dropAll and takes the run and messages in one step. The
                // lock is released before send and recv, which may block and would otherwise hold
                // up dropAll.
                std::lock_guard lock(m_mutex);
                m_peer = peer;
                out = zuduzuru::frame(QJsonObject{{u"type"_s, u"welcome"_s}, {u"run"_s, m_run}});
                // The exchange empties the list, so a listener that reconnects gets the welcome
                // but not the same deliveries again.
                for (const QJsonObject& message : std::exchange(m_toSend, {}))
                    out += zuduzuru::frame(message);
            }
            // With MSG_NOSIGNAL, a listener that is already gone gives an error instead of a
            // SIGPIPE that would end the test program.
            [[maybe_unused]] const ssize_t sent =
                ::send(peer, out.constData(), static_cast<size_t>(out.size()), MSG_NOSIGNAL);
            QByteArray received;
            char buffer[65536];
            // One recv may bring part of a message or several. What is incomplete stays in
            // `received` for the next round, and the inner loop takes out each whole message. The
            // loop ends when either side shuts the connection down.
            for (ssize_t n; (n = ::recv(peer, buffer, sizeof buffer, 0)) > 0;) {
                received.append(buffer, n);
                QJsonObject message;
                QString why;
                while (zuduzuru::takeMessage(received, message, why) == zuduzuru::Take::Message) {
                    std::lock_guard lock(m_mutex);
                    m_answers << message;
                }
            }
            std::lock_guard lock(m_mutex);
            ::close(peer);
            m_peer = -1;
        }
    }

    // Needs no lock: it is set before the thread starts and closed after the thread is joined.
    int m_listening = -1;
    // Guards m_peer, m_run, m_toSend and m_answers, which the test and the serving thread share.
    std::mutex m_mutex;
    // The open connection, or -1 between connections, when dropAll has nothing to end.
    int m_peer = -1;
    QString m_run = u"first"_s;
    QList<QJsonObject> m_toSend;
    QList<QJsonObject> m_answers;
    std::thread m_thread;
};

TEST_F(ListenerObjectTest, DisconnectStopsEventsForGoodEvenThoseAlreadyReceived)
{
    com::registerLibrary(QStringLiteral(CLIENT_LIBRARY));
    ScriptedServer server;
    // All three leave in one send behind the welcome, so the second and third can already be with
    // the listener object when the first is raised.
    server.setToSend({ScriptedServer::delivery(1), ScriptedServer::delivery(2), ScriptedServer::delivery(3)});
    com::ObjectPtr listener = com::createInstance(*com::guidFromText(listenerClassId));
    QList<int> raised;
    auto sink = std::make_shared<com::EventHandlers>();
    sink->on(u"DataRead"_s, [&](std::span<vb::Variant> args) {
        raised << vb::CLng(args[1]);
        vb::Variant flag[] = {vb::Variant(int16_t(0))};
        // Called from inside the first event, with the other two deliveries still to be raised.
        listener->invoke(u"Disconnect"_s, com::CallKind::Method, flag);
    });
    listener->connectionPoint()->connect(sink);
    runLoopUntil([&] { return !raised.isEmpty(); });
    QElapsedTimer settle;
    settle.start();
    // Keeps the loop running for another 300 ms, so a second or third event would have time to
    // show up in `raised`.
    runLoopUntil([&] { return settle.elapsed() > 300; });
    EXPECT_EQ(raised, QList<int>{1});
}

TEST_F(ListenerObjectTest, AnAnswerThatCouldNotBeSentGoesToTheSameRunWhenItIsBack)
{
    com::registerLibrary(QStringLiteral(CLIENT_LIBRARY));
    // Each round has its own server, which starts as run "first" again. Only the second round
    // changes the name before the listener is back.
    for (const bool sameRun : {true, false}) {
        SCOPED_TRACE(sameRun ? "the same run" : "a new run");
        ScriptedServer server;
        server.setToSend({ScriptedServer::delivery(5)});
        com::ObjectPtr listener = com::createInstance(*com::guidFromText(listenerClassId));
        bool answered = false;
        auto sink = std::make_shared<com::EventHandlers>();
        sink->on(u"DataRead"_s, [&](std::span<vb::Variant> args) {
            // The server goes while the document is registered.
            server.dropAll();
            // Runs the loop inside the handler for 200 ms, so the listener object can notice the
            // lost connection before it has an answer to send.
            QElapsedTimer wait;
            wait.start();
            runLoopUntil([&] { return wait.elapsed() > 200; });
            // The third argument carries the result back. It is set only after the connection is
            // gone, so the answer cannot be sent at once.
            args[2] = vb::Variant(int32_t{-1});
            answered = true;
        });
        listener->connectionPoint()->connect(sink);
        runLoopUntil([&] { return answered; });
        ASSERT_TRUE(answered);
        EXPECT_TRUE(server.answers().isEmpty());
        if (!sameRun)
            server.setRun(u"second"_s);
        QElapsedTimer back;
        back.start();
        // For the same run this ends as soon as the answer arrives. For a new run nothing should
        // come, so the full 2.5 seconds pass before the list is checked.
        runLoopUntil([&] { return !server.answers().isEmpty() || back.elapsed() > 2500; });
        const QList<QJsonObject> answers = server.answers();
        if (sameRun) {
            ASSERT_EQ(answers.size(), 1);
            EXPECT_EQ(answers[0].value(u"type"_s).toString(), u"DataReadDone"_s);
            EXPECT_EQ(answers[0].value(u"request"_s).toInt(), 5);
            EXPECT_EQ(answers[0].value(u"result"_s).toInt(), -1);
        } else {
            // The request number belongs to the run that delivered it, so a server under another
            // name must not receive the answer.
            EXPECT_TRUE(answers.isEmpty());
        }
        // Released while the server and the variables its handler refers to are still alive.
        listener.reset();
    }
}

TEST_F(ListenerObjectTest, CreationRaises429WhenNoServerAnswers)
{
    // Both cases raise the same number, so the cause in the description tells them apart: no
    // program beside the library, or one that starts and exits with 3.
    const struct {
        const char* folder;
        const char* server; // a stand-in server program, or none
        QString cause;
    } cases[] = {
        {"lonely", nullptr, u"ZuduZuru is missing"_s},
        {"dying", "#!/bin/sh\nexit 3\n", u"ended with code 3"_s},
    };
    for (const auto& c : cases) {
        // A copy of the component in a folder of its own, with what stands beside it there.
        const std::filesystem::path folder = dir() / c.folder;
        std::filesystem::create_directories(folder);
        const std::filesystem::path library = folder / std::filesystem::path(CLIENT_LIBRARY).filename();
        std::filesystem::copy_file(CLIENT_LIBRARY, library);
        if (c.server) {
            // Lives only inside this block, so the file is written out and closed before the
            // component tries to run it. Linux refuses to execute a file that is open for writing.
            QFile program(QString::fromStdString((folder / "zuduzuru-server").string()));
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
            program.write(c.server);
            // Without the execute permission the script could not start, and the case would not
            // reach its exit code.
            program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        // Registers this round's copy, so the class id leads to the library in this folder and the
        // server is looked for beside it.
        com::registerLibrary(QString::fromStdString(library.string()));
        const vb::Error error =
            quorvane::test::raisedBy([&] { com::createInstance(*com::guidFromText(listenerClassId)); });
        EXPECT_EQ(error.number(), 429) << c.folder;
        EXPECT_TRUE(error.description().contains(c.cause)) << error.description().toStdString();
    }
}

} // namespace
