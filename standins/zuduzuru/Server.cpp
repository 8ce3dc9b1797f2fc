/*
 * Hands documents from the inbox folder to connected listeners and files each one by the answer.
 * scanInbox queues new names, dispatch gives the front of the queue to idle connections, and
 * handle passes a matching answer to fileDocument. A connection has at most one delivery
 * outstanding, and a delivery cut off by a closing connection goes back to the front of the queue.
 * m_known holds the names that scans must skip, and m_recorded the results read at start, which
 * let a document be filed without a second delivery.
 */
#include "standins/zuduzuru/Server.h"

#include "standins/zuduzuru/InboxWatch.h"
#include "standins/zuduzuru/PeerCredentials.h"
#include "standins/zuduzuru/Protocol.h"
#include "standins/zuduzuru/Refiling.h"
#include "standins/zuduzuru/Spool.h"
#include "standins/zuduzuru/ZuduZuruDocument.h"

#include "platform/win32/FaultPoints.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <iostream>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zuduzuru {

namespace {

// Only the fallback for the inbox watch, which normally starts the scan.
constexpr int PollMilliseconds = 2000;

// The last part of a path, so ".../done" gives "done". Result lines store this name, and the
// refiling at start compares it with "done", "failed" and "held", so the spool's folder names must
// agree with those words.
QString folderName(const QString& path)
{
    return path.section(u'/', -1);
}

} // namespace

Server::Server(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
    // report calls this without a check, so it must hold a function from here on.
    if (!m_options.report)
        m_options.report = [](const QString& line) { std::cout << line.toStdString() << std::endl; };
}

Server::~Server() = default;

void Server::report(const QString& line) const
{
    m_options.report(line);
}

QString Server::describe(const Item& item) const
{
    return QStringLiteral("request %1: %2 %3").arg(item.request).arg(item.type, item.fileName);
}

bool Server::start(QString* why)
{
    // The folders come first, as the refiling, the watch and the scan all work in them.
    if (!m_options.spool.make(why))
        return false;
    // A failed check is reported and the start goes on. It runs before readResults, since it may
    // cut an unfinished last line off the results.
    if (const RefilingOutcome refiled = refileRecordedResults(m_options.spool, m_options.report); !refiled.ok)
        report(QStringLiteral("cannot check the recorded results: %1").arg(refiled.why));
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a run that ended abruptly would make listen fail. This removes the
    // name whoever made it, so it relies on no other server using the path.
    QLocalServer::removeServer(m_options.socketPath);
    if (!m_server->listen(m_options.socketPath)) {
        if (why)
            *why = QStringLiteral("cannot listen on %1: %2").arg(m_options.socketPath, m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &Server::accept);
    // Process id and start time in milliseconds, such as "4711-1700000000000". It goes out in each
    // welcome, so a listener can tell one run from another.
    m_run = QStringLiteral("%1-%2").arg(getpid()).arg(QDateTime::currentMSecsSinceEpoch());
    m_recorded = readResults(m_options.spool.resultsLog);

    m_watcher = new InboxWatch(m_options.spool.inbox, this);
    connect(m_watcher, &InboxWatch::arrived, this, &Server::scanInbox);
    // The watch can miss changes (some file systems, a folder made again): a slow poll catches up.
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, &Server::scanInbox);
    m_poll->start(PollMilliseconds);

    report(QStringLiteral("listening on %1, inbox %2").arg(m_options.socketPath, m_options.spool.inbox));
    // Takes up what was in the inbox before the watch began, for which no event comes.
    scanInbox();
    return true;
}

// Runs for the watch, for the poll and once at start, so it must be harmless to repeat: a name in
// m_known is passed over. Names new in one scan are queued in name order.
void Server::scanInbox()
{
    const QStringList names = QDir(m_options.spool.inbox).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (!isInboxDocument(name) || m_known.count(name))
            continue;
        if (fileFromRecordedResult(name))
            continue;
        Item item{m_nextRequest++, name, documentTypeOf(name), isWriteDocument(name)};
        m_known.insert(name);
        report(QStringLiteral("queued ") + describe(item));
        m_queue.push_back(std::move(item));
    }
    // Called even when nothing new was found, as documents may still be waiting in the queue.
    dispatch();
}

QString Server::folderFor(int32_t result) const
{
    // Result -1 goes to done and 1 to failed; any other, such as 0, goes to held.
    return result == -1 ? m_options.spool.done : result == 1 ? m_options.spool.failed : m_options.spool.held;
}

// True means the document must not be queued, which includes the case where its result is recorded
// but the filing failed. False leaves it to be delivered as new.
bool Server::fileFromRecordedResult(const QString& name)
{
    const auto recorded = m_recorded.find(name);
    if (recorded == m_recorded.end())
        return false;
    const QString path = m_options.spool.inbox + u'/' + name;
    if (contentDigest(path) != recorded->second.digest)
        return false; // another document under a name used before
    // Its result is on disk: the listener has answered for it, and it is never delivered again.
    m_known.insert(name);
    QString why;
    // Copied now, because the entry is erased before the last report uses the result.
    const int32_t result = recorded->second.result;
    const QString filed = fileInto(path, folderFor(result), nullptr, &why);
    if (filed.isEmpty()) {
        // The name stays in m_known, so later scans of this run neither deliver it nor try to file
        // it again.
        report(QStringLiteral("cannot file %1 (result %2 recorded, not delivered again): %3")
                   .arg(name, QString::number(result), why));
        return true;
    }
    // Once the file has left the inbox, a later document under the same name counts as new.
    m_known.erase(name);
    m_recorded.erase(recorded);
    report(QStringLiteral("filed %1 in %2/ as %3 from its recorded result %4 (its recorded line holds the listener's "
                          "SubID and APPNO)")
               .arg(name, folderName(folderFor(result)), folderName(filed), QString::number(result)));
    return true;
}

void Server::settle()
{
    if (const RefilingOutcome refiled = refileRecordedResults(m_options.spool, m_options.report); !refiled.ok)
        report(QStringLiteral("cannot check the recorded results: %1").arg(refiled.why));
}

// Begins an orderly stop: no more scans or deliveries, but a delivery already out may still be
// answered within the wait. A set m_stopped is also the sign that the server is stopping, so a
// second call does nothing and its callback is dropped.
void Server::stop(std::function<void()> stopped, int waitMilliseconds)
{
    if (m_stopped)
        return;
    m_stopped = std::move(stopped);
    if (m_poll)
        m_poll->stop();
    if (m_watcher)
        m_watcher->disconnect(this);
    m_stopWait = new QTimer(this);
    m_stopWait->setSingleShot(true);
    connect(m_stopWait, &QTimer::timeout, this, [this] {
        report(QStringLiteral("stopping without the answer to a delivery: its document stays in the inbox"));
        // The callback is swapped for an empty function, not a null one. It runs once, and
        // m_stopped still tests true, so dispatch keeps holding deliveries back.
        if (auto stopped = std::exchange(m_stopped, [] {}))
            stopped();
    });
    m_stopWait->start(waitMilliseconds);
    // With no answer to wait for, the callback runs here, before stop returns.
    stopIfIdle();
}

// Called again after each answered delivery and each closed connection, the events that can end
// the wait.
void Server::stopIfIdle()
{
    if (!m_stopped)
        return;
    // An unanswered Error message does not hold up the stop, since no document's filing depends on
    // its answer.
    for (const auto& [socket, connection] : m_connections)
        if (connection.outstanding && !connection.errorOutstanding) {
            report(QStringLiteral("stopping once the answer to %1 is in").arg(describe(*connection.outstanding)));
            return;
        }
    m_stopWait->stop();
    if (auto stopped = std::exchange(m_stopped, [] {}))
        stopped();
}

// Fills each idle connection from the front of the queue. It can be entered again from inside
// deliver, when a write finds the listener gone and connectionClosed calls it.
void Server::dispatch()
{
    if (m_stopped)
        return;
    // A delivery may find its listener gone (the write notices it) and end its connection.
    std::vector<QLocalSocket*> sockets;
    // The sockets are copied out because a delivery may erase entries from m_connections, which
    // would break a loop over the map itself.
    for (const auto& entry : m_connections)
        sockets.push_back(entry.first);
    for (QLocalSocket* socket : sockets) {
        // The connection is looked up afresh after every delivery, as it may be gone. A second
        // round for the same socket happens when the document had left the inbox and nothing was
        // sent.
        for (auto found = m_connections.find(socket);
             found != m_connections.end() && !m_queue.empty() && !found->second.outstanding;
             found = m_connections.find(socket)) {
            Item item = m_queue.front();
            m_queue.pop_front();
            deliver(socket, std::move(item));
        }
    }
}

// The socket must be in m_connections with nothing outstanding. Afterwards the connection either
// waits for an answer, has ended, or is still idle because the file was gone.
void Server::deliver(QLocalSocket* socket, Item item)
{
    Connection& connection = m_connections.at(socket);
    const QString path = m_options.spool.inbox + u'/' + item.fileName;
    const DocumentText document = readDocument(path);
    if (!document.ok && document.error == ENOENT) {
        // Taken out of the inbox by someone else since it was queued: nothing to deliver.
        m_known.erase(item.fileName);
        report(QStringLiteral("gone ") + describe(item));
        return;
    }
    QByteArray message;
    if (document.ok) {
        message = frame(
            QJsonObject{{QStringLiteral("type"), item.write ? QStringLiteral("DataWrite") : QStringLiteral("DataRead")},
                        {QStringLiteral("request"), item.request},
                        {QStringLiteral("result"), InitialResult},
                        {QStringLiteral("documentType"), item.type},
                        {QStringLiteral("xml"), document.text}});
    }
    // Empty in two cases: the document could not be read, or frame refused it for passing the size
    // limit.
    if (message.isEmpty()) {
        // Unreadable: the listener hears of it through its Error event and the file is set
        // aside in failed/, so it is not tried again and again.
        const int value = document.ok ? EFBIG : document.error;
        const QString description =
            document.ok ? QStringLiteral("Cannot deliver %1: too large").arg(path) : document.description;
        QString why;
        const QString filed = fileInto(path, m_options.spool.failed, nullptr, &why);
        // A file that cannot be moved stays in the inbox with its name in m_known, so this run
        // does not queue it again.
        if (filed.isEmpty())
            report(QStringLiteral("cannot file %1 (%2): %3").arg(describe(item), description, why));
        else {
            m_known.erase(item.fileName);
            report(QStringLiteral("unreadable %1, filed in failed/ as %2: %3")
                       .arg(describe(item), folderName(filed), description));
        }
        const QDateTime now = QDateTime::currentDateTime();
        message = frame(QJsonObject{{QStringLiteral("type"), QStringLiteral("Error")},
                                    {QStringLiteral("date"), now.toString(QStringLiteral("dd/MM/yyyy"))},
                                    {QStringLiteral("time"), now.toString(QStringLiteral("hh:mm:ss"))},
                                    {QStringLiteral("value"), QString::number(value)},
                                    {QStringLiteral("description"), description},
                                    {QStringLiteral("procedure"), QStringLiteral("zuduzuru-server.ReadDocument")}});
        // The Error takes up the connection like a delivery until ErrorDone comes. The flag keeps
        // a DataReadDone or DataWriteDone from being taken as its answer, and a closed connection
        // from requeuing the document.
        connection.errorOutstanding = true;
        connection.outstanding = std::move(item);
        socket->write(message);
        return;
    }
    connection.errorOutstanding = false;
    report(QStringLiteral("delivered ") + describe(item));
    connection.outstanding = std::move(item);
    // The connection may end inside the write, which puts the delivery back: nothing of it is
    // used after the write.
    socket->write(message);
    socket->flush();
    win32::killedHereForTests("server-delivered");
}

void Server::accept()
{
    // One newConnection signal may stand for several waiting sockets, so the loop runs until none
    // is left.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QString why;
        // Checked before the socket enters m_connections, so a refused peer is never given a
        // document.
        if (!peerIsUser(static_cast<int>(socket->socketDescriptor()), m_options.peerUser, &why)) {
            report(QStringLiteral("refused a listener: %1").arg(why));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connections.emplace(socket, Connection{});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { connectionClosed(socket); });
        // Written before dispatch, so the welcome comes ahead of any document.
        socket->write(
            frame(QJsonObject{{QStringLiteral("type"), QStringLiteral("welcome")}, {QStringLiteral("run"), m_run}}));
        report(QStringLiteral("listener connected"));
        dispatch();
    }
}

void Server::readFrom(QLocalSocket* socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // A read may end inside a message. With 100 of 304 bytes here, takeMessage asks for more and
    // the rest is added by a later call.
    found->second.buffer += socket->readAll();
    for (;;) {
        // handle may have dropped this connection or, through dispatch, ended it, so it is looked
        // up before each message.
        found = m_connections.find(socket);
        if (found == m_connections.end())
            return;
        QJsonObject message;
        QString why;
        const Take take = takeMessage(found->second.buffer, message, why);
        if (take == Take::NeedMore)
            return;
        if (take == Take::Refused) {
            drop(socket, why);
            return;
        }
        handle(socket, message);
    }
}

// Sorts an answer into one of three: the end of an Error, a late answer for another request, or
// the answer to this connection's own delivery. Anything else ends the connection.
void Server::handle(QLocalSocket* socket, const QJsonObject& message)
{
    Connection& connection = m_connections.at(socket);
    const QString type = message.value(QStringLiteral("type")).toString();
    if (connection.outstanding && connection.errorOutstanding && type == u"ErrorDone") {
        connection.outstanding.reset();
        connection.errorOutstanding = false;
        dispatch();
        return;
    }
    // With nothing outstanding this falls to DataReadDone, but the check further down turns that
    // case away by itself.
    const QString expected = connection.outstanding && connection.outstanding->write ? QStringLiteral("DataWriteDone")
                                                                                     : QStringLiteral("DataReadDone");
    // A connection waiting on request 7 may bring the answer to request 5. That goes to
    // takeLateAnswer, and 7 stays outstanding.
    if ((type == u"DataReadDone" || type == u"DataWriteDone")
        && (!connection.outstanding
            || message.value(QStringLiteral("request")).toInt(-1) != connection.outstanding->request)
        && takeLateAnswer(message)) {
        dispatch();
        return;
    }
    if (!connection.outstanding || connection.errorOutstanding || type != expected
        || message.value(QStringLiteral("request")).toInt(-1) != connection.outstanding->request) {
        drop(socket, QStringLiteral("an answer to no delivery (%1)").arg(type));
        return;
    }
    // Copied because reset destroys the original. Clearing it before dispatch is what makes the
    // connection idle again.
    const Item item = *connection.outstanding;
    connection.outstanding.reset();
    fileDocument(item, message.value(QStringLiteral("result")).toInt(InitialResult),
                 message.value(QStringLiteral("xml")).toString());
    dispatch();
    stopIfIdle();
}

// Takes an answer that came after its delivery was put back in the queue, which works because a
// requeued item keeps its request number. A request filed already is acknowledged without a second
// filing. One that is out with another connection is in neither place, so the answer is refused.
bool Server::takeLateAnswer(const QJsonObject& message)
{
    const int request = message.value(QStringLiteral("request")).toInt(-1);
    if (m_filedRequests.count(request)) {
        report(QStringLiteral("answer to request %1 again: it is filed already").arg(request));
        return true;
    }
    const auto queued =
        std::find_if(m_queue.begin(), m_queue.end(), [request](const Item& item) { return item.request == request; });
    if (queued == m_queue.end())
        return false;
    // Copied first, as the erase ends the queue's own item. Taking it out of the queue keeps it
    // from being delivered again.
    const Item item = *queued;
    m_queue.erase(queued);
    report(QStringLiteral("late answer for ") + describe(item));
    fileDocument(item, message.value(QStringLiteral("result")).toInt(InitialResult),
                 message.value(QStringLiteral("xml")).toString());
    return true;
}

// Files an answered document in a fixed order: choose the name, record the result, move the file,
// forget the inbox name. A failure to record leaves the file in the inbox without a result; a
// failure to move leaves a recorded result for the next start to act on.
void Server::fileDocument(const Item& item, int32_t result, const QString& updatedXml)
{
    const QString path = m_options.spool.inbox + u'/' + item.fileName;
    const QString folder = folderFor(result);
    // The listener's text replaces the original only for result -1 and when it is not empty;
    // otherwise the document is filed as it was received.
    const bool rewritten = result == -1 && !updatedXml.isEmpty();

    // The result goes on disk first, and it is the one write flushed: it names the filed copy
    // and holds its text, so that start-up can do the filing again when a power failure loses
    // it. Then the document leaves the inbox in one rename.
    win32::killedHereForTests("server-answered");
    // m_reserved lists names already promised in result lines whose move failed. The next start
    // will want them, so they are passed along as taken.
    const QString as = freeNameIn(folder, item.fileName, m_reserved[folder]);
    ZuduZuruDocument answered(item.type, updatedXml);
    // The digest is taken while the file is still in the inbox. At start it tells this document
    // from a later one under the same name.
    QJsonObject line{{QStringLiteral("request"), item.request},
                     {QStringLiteral("type"), item.type},
                     {QStringLiteral("file"), item.fileName},
                     {QStringLiteral("result"), result},
                     {QStringLiteral("filed"), folderName(folder)},
                     {QStringLiteral("as"), as},
                     {QStringLiteral("SubID"), answered.FieldValue(QStringLiteral("SubID"))},
                     {QStringLiteral("APPNO"), answered.FieldValue(QStringLiteral("APPNO"))},
                     {QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODate)},
                     {QStringLiteral("sha256"), contentDigest(path)}};
    // A line without "xml" tells the refiling that the filed copy is the text as received.
    if (rewritten)
        line.insert(QStringLiteral("xml"), updatedXml);
    QString why;
    // The answer is taken: whatever follows, this run does not deliver the request again.
    m_filedRequests.insert(item.request);
    if (as.isEmpty()
        || !appendLine(m_options.spool.resultsLog, QJsonDocument(line).toJson(QJsonDocument::Compact), &why)) {
        if (as.isEmpty())
            why = QStringLiteral("%1/ has no free name for it").arg(folderName(folder));
        // Not filed, not lost: it stays in the inbox and is not delivered again in this run;
        // a listener that registered it recognises it when a later run delivers it.
        report(QStringLiteral("cannot file %1 (result %2): the spool is not writable: %3")
                   .arg(describe(item), QString::number(result), why));
        std::cerr << "zuduzuru-server: cannot record the result of " << item.fileName.toStdString() << ": "
                  << why.toStdString() << std::endl;
        return;
    }
    win32::killedHereForTests("server-recorded");
    // Written in the encoding its declaration names, so the filed document reads as it says.
    const QByteArray updated = encodeDocument(updatedXml);
    if (fileAs(path, folder + u'/' + as, rewritten ? &updated : nullptr, &why) != 0) {
        // Its result is on disk: the next start files it from there instead of delivering it.
        m_reserved[folder].insert(as);
        report(QStringLiteral("cannot file %1 (result %2 recorded): %3")
                   .arg(describe(item), QString::number(result), why));
        return;
    }
    win32::killedHereForTests("server-filed");
    // A reason given along with success does not undo the filing; it is only reported.
    if (!why.isEmpty())
        report(why);
    // Frees the name for a new document; the failed paths above return before this and keep it
    // blocked.
    m_known.erase(item.fileName);
    report(QStringLiteral("filed %1 in %2/ as %3 (result %4%5)")
               .arg(describe(item), folderName(folder), as, QString::number(result),
                    result == -1 || result == 1 ? QString() : QStringLiteral(": the listener did not take it up")));
}

void Server::drop(QLocalSocket* socket, const QString& why)
{
    report(QStringLiteral("dropped a listener: %1").arg(why));
    socket->abort(); // emits disconnected, which puts its delivery back
    // Covers the case where abort did not lead to connectionClosed; otherwise the entry is already
    // gone.
    if (m_connections.count(socket))
        connectionClosed(socket);
}

// Ends a connection once, however it is reached: a socket no longer in m_connections is ignored.
void Server::connectionClosed(QLocalSocket* socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // Copied out before the erase destroys the connection.
    std::optional<Item> outstanding = found->second.outstanding;
    const bool wasError = found->second.errorOutstanding;
    m_connections.erase(found);
    socket->disconnect(this);
    // Deleted later, since this may be running inside one of the socket's own signals or a write
    // to it.
    socket->deleteLater();
    report(QStringLiteral("listener left"));
    if (outstanding && !wasError) {
        // The listener went before answering: the document waits for the next one.
        report(QStringLiteral("requeued ") + describe(*outstanding));
        // Back at the front, it goes out before newer documents. During a stop dispatch sends
        // nothing, so it stays in the inbox.
        m_queue.push_front(std::move(*outstanding));
    }
    dispatch();
    // This may have been the last delivery a stop was waiting for.
    stopIfIdle();
}

} // namespace zuduzuru
