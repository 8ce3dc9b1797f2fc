#include "standins/zuduzuru/Server.h"

#include "standins/zuduzuru/PeerCredentials.h"
#include "standins/zuduzuru/Protocol.h"
#include "standins/zuduzuru/Spool.h"
#include "standins/zuduzuru/ZuduZuruDocument.h"

#include <QDateTime>
#include <QDir>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cerrno>
#include <iostream>

namespace zuduzuru {

namespace {

constexpr int PollMilliseconds = 2000;

QString folderName(const QString& path)
{
    return path.section(u'/', -1);
}

} // namespace

Server::Server(Options options, QObject* parent) : QObject(parent), m_options(std::move(options))
{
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
    if (!m_options.spool.make(why))
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_options.socketPath);
    if (!m_server->listen(m_options.socketPath)) {
        if (why)
            *why = QStringLiteral("cannot listen on %1: %2").arg(m_options.socketPath, m_server->errorString());
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &Server::accept);

    m_watcher = new QFileSystemWatcher(QStringList{m_options.spool.inbox}, this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &Server::scanInbox);
    // The watcher can miss changes (full queues, some file systems): a slow poll catches up.
    m_poll = new QTimer(this);
    connect(m_poll, &QTimer::timeout, this, &Server::scanInbox);
    m_poll->start(PollMilliseconds);

    report(QStringLiteral("listening on %1, inbox %2").arg(m_options.socketPath, m_options.spool.inbox));
    scanInbox();
    return true;
}

void Server::scanInbox()
{
    const QStringList names = QDir(m_options.spool.inbox).entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (!isInboxDocument(name) || m_known.count(name))
            continue;
        Item item{m_nextRequest++, name, documentTypeOf(name), isWriteDocument(name)};
        m_known.insert(name);
        report(QStringLiteral("queued ") + describe(item));
        m_queue.push_back(std::move(item));
    }
    dispatch();
}

void Server::dispatch()
{
    for (auto& [socket, connection] : m_connections) {
        while (!m_queue.empty() && !connection.outstanding) {
            Item item = m_queue.front();
            m_queue.pop_front();
            deliver(socket, std::move(item));
        }
    }
}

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
        message = frame(QJsonObject{{QStringLiteral("type"), item.write ? QStringLiteral("DataWrite") : QStringLiteral("DataRead")},
                                    {QStringLiteral("request"), item.request},
                                    {QStringLiteral("result"), InitialResult},
                                    {QStringLiteral("documentType"), item.type},
                                    {QStringLiteral("xml"), document.text}});
    }
    if (message.isEmpty()) {
        // Unreadable: the listener hears of it through its Error event and the file is set
        // aside in failed/, so it is not tried again and again.
        const int value = document.ok ? EFBIG : document.error;
        const QString description = document.ok ? QStringLiteral("Cannot deliver %1: too large").arg(path) : document.description;
        QString why;
        const QString filed = fileInto(path, m_options.spool.failed, nullptr, &why);
        if (filed.isEmpty())
            report(QStringLiteral("cannot file %1: %2").arg(describe(item), why));
        else {
            m_known.erase(item.fileName);
            report(QStringLiteral("unreadable %1, filed in failed/ as %2").arg(describe(item), folderName(filed)));
        }
        const QDateTime now = QDateTime::currentDateTime();
        message = frame(QJsonObject{{QStringLiteral("type"), QStringLiteral("Error")},
                                    {QStringLiteral("date"), now.toString(QStringLiteral("dd/MM/yyyy"))},
                                    {QStringLiteral("time"), now.toString(QStringLiteral("hh:mm:ss"))},
                                    {QStringLiteral("value"), QString::number(value)},
                                    {QStringLiteral("description"), description},
                                    {QStringLiteral("procedure"), QStringLiteral("zuduzuru-server.ReadDocument")}});
        connection.errorOutstanding = true;
        connection.outstanding = std::move(item);
        socket->write(message);
        return;
    }
    connection.errorOutstanding = false;
    socket->write(message);
    report(QStringLiteral("delivered ") + describe(item));
    connection.outstanding = std::move(item);
}

void Server::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QString why;
        if (!peerIsUser(static_cast<int>(socket->socketDescriptor()), m_options.peerUser, &why)) {
            report(QStringLiteral("refused a listener: %1").arg(why));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_connections.emplace(socket, Connection{});
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { connectionClosed(socket); });
        socket->write(frame(QJsonObject{{QStringLiteral("type"), QStringLiteral("welcome")}}));
        report(QStringLiteral("listener connected"));
        dispatch();
    }
}

void Server::readFrom(QLocalSocket* socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    found->second.buffer += socket->readAll();
    for (;;) {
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
    const QString expected = connection.outstanding && connection.outstanding->write ? QStringLiteral("DataWriteDone")
                                                                                      : QStringLiteral("DataReadDone");
    if (!connection.outstanding || connection.errorOutstanding || type != expected
        || message.value(QStringLiteral("request")).toInt(-1) != connection.outstanding->request) {
        drop(socket, QStringLiteral("an answer to no delivery (%1)").arg(type));
        return;
    }
    const Item item = *connection.outstanding;
    connection.outstanding.reset();
    fileDocument(item, message.value(QStringLiteral("result")).toInt(InitialResult),
                 message.value(QStringLiteral("xml")).toString());
    dispatch();
}

void Server::fileDocument(const Item& item, int32_t result, const QString& updatedXml)
{
    const QString path = m_options.spool.inbox + u'/' + item.fileName;
    const QString folder = result == -1 ? m_options.spool.done : result == 1 ? m_options.spool.failed : m_options.spool.held;

    // The result goes on disk first; then the document leaves the inbox in one rename.
    ZuduZuruDocument answered(item.type, updatedXml);
    const QJsonObject line{{QStringLiteral("request"), item.request},
                           {QStringLiteral("type"), item.type},
                           {QStringLiteral("file"), item.fileName},
                           {QStringLiteral("result"), result},
                           {QStringLiteral("filed"), folderName(folder)},
                           {QStringLiteral("SubID"), answered.FieldValue(QStringLiteral("SubID"))},
                           {QStringLiteral("APPNO"), answered.FieldValue(QStringLiteral("APPNO"))},
                           {QStringLiteral("time"), QDateTime::currentDateTime().toString(Qt::ISODate)}};
    QString why;
    if (!appendLine(m_options.spool.resultsLog, QJsonDocument(line).toJson(QJsonDocument::Compact), &why)) {
        // Not filed, not lost: it stays in the inbox and is not delivered again in this run.
        report(QStringLiteral("cannot file %1: %2").arg(describe(item), why));
        return;
    }
    // Written in the encoding its declaration names, so the filed document reads as it says.
    const QByteArray updated = encodeDocument(updatedXml);
    const QString filed = fileInto(path, folder, result == -1 && !updatedXml.isEmpty() ? &updated : nullptr, &why);
    if (filed.isEmpty()) {
        report(QStringLiteral("cannot file %1: %2").arg(describe(item), why));
        return;
    }
    if (!why.isEmpty())
        report(why);
    m_known.erase(item.fileName);
    report(QStringLiteral("filed %1 in %2/ as %3 (result %4)")
               .arg(describe(item), folderName(folder), folderName(filed))
               .arg(result));
}

void Server::drop(QLocalSocket* socket, const QString& why)
{
    report(QStringLiteral("dropped a listener: %1").arg(why));
    socket->abort();  // emits disconnected, which puts its delivery back
    if (m_connections.count(socket))
        connectionClosed(socket);
}

void Server::connectionClosed(QLocalSocket* socket)
{
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    std::optional<Item> outstanding = found->second.outstanding;
    const bool wasError = found->second.errorOutstanding;
    m_connections.erase(found);
    socket->disconnect(this);
    socket->deleteLater();
    report(QStringLiteral("listener left"));
    if (outstanding && !wasError) {
        // The listener went before answering: the document waits for the next one.
        report(QStringLiteral("requeued ") + describe(*outstanding));
        m_queue.push_front(std::move(*outstanding));
    }
    dispatch();
}

} // namespace zuduzuru
