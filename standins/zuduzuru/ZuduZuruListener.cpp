#include "standins/zuduzuru/ZuduZuruListener.h"

#include "standins/zuduzuru/Folders.h"
#include "standins/zuduzuru/PeerCredentials.h"
#include "standins/zuduzuru/Protocol.h"
#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/win32/FaultPoints.h"
#include "platform/win32/ModuleFolders.h"
#include "platform/win32/Process.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

#include <unistd.h>
#include <utility>
#include <vector>

namespace zuduzuru {

namespace {

constexpr int CannotCreate = 429;
constexpr int ServerStartMilliseconds = 10000;
constexpr int ReconnectMilliseconds = 1000;

[[noreturn]] void cannotCreate(const QString& cause)
{
    throw vb::Error(CannotCreate, cause, QStringLiteral("ZuduZuruListener"));
}

// A connected socket whose server runs as this user and has said welcome (null otherwise),
// and what came after the welcome.
struct Connected {
    std::unique_ptr<QLocalSocket> socket;
    QByteArray pending;
    QString run; // the server run that said welcome
    explicit operator bool() const { return socket != nullptr; }
};

Connected connectTo(const QString& path, int waitMilliseconds, QString* why)
{
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    if (!socket->waitForConnected(waitMilliseconds)) {
        *why = socket->errorString();
        return {};
    }
    if (!peerIsUser(static_cast<int>(socket->socketDescriptor()), getuid(), why))
        return {};
    QByteArray buffer;
    QJsonObject message;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ServerStartMilliseconds) {
        const Take take = takeMessage(buffer, message, *why);
        if (take == Take::Refused)
            return {};
        if (take == Take::Message)
            break;
        if (!socket->waitForReadyRead(ServerStartMilliseconds - static_cast<int>(clock.elapsed()))) {
            *why = QStringLiteral("the server closed the connection: %1").arg(socket->errorString());
            return {};
        }
        buffer += socket->readAll();
    }
    if (message.value(QStringLiteral("type")).toString() != u"welcome") {
        *why = QStringLiteral("the server did not accept the connection");
        return {};
    }
    return Connected{std::move(socket), buffer, message.value(QStringLiteral("run")).toString()};
}

QString serverProgram()
{
    return QString::fromStdString(win32::componentFolder(reinterpret_cast<const void*>(&cannotCreate)))
        + QStringLiteral("/zuduzuru-server");
}

// Starts the server beside this component and waits for its socket. A server that ends at
// once with 0 found another one starting: the wait goes on for that one.
Connected startServer(const QString& path)
{
    const QString program = serverProgram();
    if (!QFileInfo(program).isExecutable())
        cannotCreate(QStringLiteral("ZuduZuru is missing: %1 is not there").arg(program));
    QByteArray commandLine = '"' + program.toLocal8Bit() + "\" --log";
    win32::STARTUPINFOA startup{sizeof(win32::STARTUPINFOA), 0, 0};
    win32::PROCESS_INFORMATION process{};
    if (!win32::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, 0, 0, nullptr, nullptr, &startup,
                               &process))
        cannotCreate(QStringLiteral("ZuduZuru will not start: %1 could not be run").arg(program));

    QElapsedTimer clock;
    clock.start();
    QString why;
    bool running = true;
    Connected socket;
    while (!socket && clock.elapsed() < ServerStartMilliseconds) {
        if (running && win32::WaitForSingleObject(process.hProcess, 0) == win32::WAIT_OBJECT_0) {
            win32::DWORD code = 0;
            win32::GetExitCodeProcess(process.hProcess, &code);
            running = false;
            if (code != 0) {
                win32::CloseHandle(process.hThread);
                win32::CloseHandle(process.hProcess);
                cannotCreate(QStringLiteral("ZuduZuru will not start: %1 ended with code %2").arg(program).arg(code));
            }
        }
        socket = connectTo(path, 200, &why);
        if (!socket)
            QThread::msleep(50);
    }
    win32::CloseHandle(process.hThread);
    win32::CloseHandle(process.hProcess);
    if (!socket)
        cannotCreate(QStringLiteral("ZuduZuru will not start: no answer on %1 within %2 seconds (%3)")
                         .arg(path)
                         .arg(ServerStartMilliseconds / 1000)
                         .arg(why));
    return socket;
}

} // namespace

// The socket's side of the object, living on the creating thread's event loop.
class ListenerLink : public QObject {
public:
    ListenerLink(ZuduZuruListener* owner, Connected connected) : m_owner(owner)
    {
        m_reconnect.setInterval(ReconnectMilliseconds);
        connect(&m_reconnect, &QTimer::timeout, this, &ListenerLink::reconnect);
        adopt(std::move(connected));
    }

    ~ListenerLink() override { close(); }

    // Sends an answer; one that cannot go now (the server has gone) is kept and sent when the
    // same server run is back, which still knows its request. A new run delivers the document
    // again instead.
    void send(const QJsonObject& message)
    {
        if (m_closed)
            return;
        if (m_socket && m_socket->state() == QLocalSocket::ConnectedState) {
            m_socket->write(frame(message));
            m_socket->flush();
            // A server that went meanwhile refuses the write: the answer is kept after all.
            if (m_socket && m_socket->state() == QLocalSocket::ConnectedState)
                return;
        }
        m_unsent.push_back(message);
    }

    // Stops events for good, those already received included; the server hears the
    // connection close.
    void close()
    {
        m_closed = true;
        m_buffer.clear();
        m_unsent.clear();
        m_reconnect.stop();
        if (!m_socket)
            return;
        m_socket->disconnect(this);
        if (m_socket->bytesToWrite() > 0)
            m_socket->waitForBytesWritten(1000);
        m_socket->disconnectFromServer();
        // Inside a delivery the socket is still in its own signal: it goes when the loop is back.
        if (m_dispatching)
            m_socket.release()->deleteLater();
        else
            m_socket.reset();
    }

    // The owner is going: nothing more reaches it.
    void orphan()
    {
        m_owner = nullptr;
        close();
        if (m_dispatching)
            deleteLater();
        else
            delete this;
    }

private:
    void adopt(Connected connected)
    {
        m_socket = std::move(connected.socket);
        m_buffer = std::move(connected.pending);
        if (connected.run.isEmpty() || connected.run != m_run)
            m_unsent.clear();
        m_run = connected.run;
        for (const QJsonObject& answer : std::exchange(m_unsent, {}))
            m_socket->write(frame(answer));
        m_socket->flush();
        connect(m_socket.get(), &QLocalSocket::readyRead, this, &ListenerLink::readAll);
        connect(m_socket.get(), &QLocalSocket::disconnected, this, [this] {
            if (m_socket) {
                m_socket->disconnect(this);
                m_socket.release()->deleteLater();
            }
            m_reconnect.start();
        });
        // What came with the welcome is handled from the event loop, as later deliveries are.
        if (!m_buffer.isEmpty() || m_socket->bytesAvailable() > 0)
            QTimer::singleShot(0, this, &ListenerLink::readAll);
    }

    void reconnect()
    {
        if (m_closed)
            return;
        QString why;
        const QString path = socketPath(&why);
        if (path.isEmpty())
            return;
        if (Connected connected = connectTo(path, 200, &why)) {
            m_reconnect.stop();
            adopt(std::move(connected));
        }
    }

    void readAll()
    {
        if (!m_socket)
            return;
        m_buffer += m_socket->readAll();
        // A delivery runs the listener's handler, which may run a nested loop; what arrives
        // meanwhile waits in the buffer for this loop.
        if (m_dispatching)
            return;
        m_dispatching = true;
        for (;;) {
            QJsonObject message;
            QString why;
            const Take take = takeMessage(m_buffer, message, why);
            if (take == Take::NeedMore || !m_owner || m_closed)
                break;
            if (take == Take::Refused) {
                m_buffer.clear();
                if (m_socket)
                    m_socket->abort();
                break;
            }
            m_owner->dispatch(message);
        }
        m_dispatching = false;
    }

    ZuduZuruListener* m_owner;
    std::unique_ptr<QLocalSocket> m_socket;
    QByteArray m_buffer;
    QTimer m_reconnect;
    bool m_dispatching = false;
    bool m_closed = false;
    QString m_run;
    std::vector<QJsonObject> m_unsent;
};

ZuduZuruListener::ZuduZuruListener()
{
    QString why;
    const QString path = socketPath(&why);
    if (path.isEmpty())
        cannotCreate(QStringLiteral("no private folder for ZuduZuru's socket: %1").arg(why));
    Connected socket = connectTo(path, 1000, &why);
    if (!socket) {
        if (why.contains(QStringLiteral("runs as user")))
            cannotCreate(QStringLiteral("ZuduZuru's socket is served by another user: %1").arg(why));
        socket = startServer(path);
    }
    m_link = new ListenerLink(this, std::move(socket));
}

ZuduZuruListener::~ZuduZuruListener()
{
    if (m_link)
        m_link->orphan();
}

int32_t ZuduZuruListener::Disconnect(int16_t& /*flag*/)
{
    if (m_link)
        m_link->close();
    return 0;
}

void ZuduZuruListener::dispatch(const QJsonObject& message)
{
    // The listener may release this object inside its handler; it lives until the answer is out.
    const std::shared_ptr<com::Object> keep = shared_from_this();
    const QString type = message.value(QStringLiteral("type")).toString();
    if (type == u"DataRead" || type == u"DataWrite") {
        const int32_t request = message.value(QStringLiteral("request")).toInt();
        const int32_t initial = message.value(QStringLiteral("result")).toInt();
        const auto document = std::make_shared<ZuduZuruDocument>(
            message.value(QStringLiteral("documentType")).toString(), message.value(QStringLiteral("xml")).toString());
        vb::Variant args[] = {vb::Variant(document), vb::Variant(request), vb::Variant(initial)};
        int32_t result = initial;
        try {
            m_events.raise(type, args);
            result = vb::CLng(args[2]);
        } catch (const std::exception&) {
            // A handler that fails answers what the result held when it failed.
            try {
                result = vb::CLng(args[2]);
            } catch (const std::exception&) {
            }
        }
        win32::killedHereForTests("listener-answering");
        if (m_link)
            m_link->send(QJsonObject{{QStringLiteral("type"), type + QStringLiteral("Done")},
                                     {QStringLiteral("request"), request},
                                     {QStringLiteral("result"), result},
                                     {QStringLiteral("xml"), document->XmlText()}});
        win32::killedHereForTests("listener-answered");
    } else if (type == u"Error") {
        vb::Variant args[5];
        const char* names[] = {"date", "time", "value", "description", "procedure"};
        for (int i = 0; i < 5; ++i)
            args[i] = message.value(QString::fromLatin1(names[i])).toString();
        try {
            m_events.raise(QStringLiteral("Error"), args);
        } catch (const std::exception&) {
        }
        if (m_link)
            m_link->send(QJsonObject{{QStringLiteral("type"), QStringLiteral("ErrorDone")}});
    }
}

const com::MemberTable& ZuduZuruListener::members() const
{
    static const com::MemberTable table =
        com::Members<ZuduZuruListener>().method("Disconnect", {{"Flag", true}}, [](ZuduZuruListener& l, com::Args a) {
            int16_t flag = vb::CInt(a[0]);
            const int32_t answer = l.Disconnect(flag);
            a[0] = vb::Variant(flag);
            return answer;
        });
    return table;
}

} // namespace zuduzuru
