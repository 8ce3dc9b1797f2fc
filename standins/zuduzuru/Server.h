#pragma once
// The document server: watches its inbox, numbers each document that arrives as a request,
// delivers documents one at a time to each connected listener and files each by the result
// the listener returns. Runs on the thread's Qt event loop.
#include "standins/zuduzuru/Folders.h"
#include "standins/zuduzuru/Spool.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace zuduzuru {

class InboxWatch;

class Server : public QObject {
    Q_OBJECT
public:
    struct Options {
        QString socketPath;
        SpoolFolders spool;
        // Whose listeners are served: the server's own user. Tests name another to see a
        // peer refused.
        uid_t peerUser;
        // Where the one-line reports go (queued, delivered, filed …); standard output by default.
        std::function<void(const QString&)> report;
    };

    explicit Server(Options options, QObject* parent = nullptr);
    ~Server() override;

    // Makes the spool, completes the filings an earlier run recorded but may not have got on
    // disk, listens on the socket (a stale socket file is replaced: the caller holds the server
    // lock) and queues what the inbox holds. False with the reason.
    bool start(QString* why);

    // After the event loop has ended: this run's filings are flushed to disk and the results
    // recorded as checked, so the next start need not look at them again.
    void settle();

    // Stops delivering and calls `stopped` once no delivery waits for its answer, or after
    // `waitMilliseconds` at most: an answer that comes meanwhile is filed, so a document the
    // listener registered is not delivered again by the next server.
    void stop(std::function<void()> stopped, int waitMilliseconds);

    // The result a listener finds in a delivery and leaves as it is to say "not handled".
    static constexpr int32_t InitialResult = 0;

private:
    struct Item {
        int request = 0;
        QString fileName;
        QString type;
        bool write = false;
    };
    struct Connection {
        QByteArray buffer;
        std::optional<Item> outstanding; // a document or an Error waiting for its answer
        bool errorOutstanding = false;
    };

    void scanInbox();
    // Files an inbox document whose result an earlier run recorded but could not file; true
    // when results.jsonl holds its result (filed now, or left in the inbox and not delivered).
    bool fileFromRecordedResult(const QString& name);
    // An answer that came for a request of this run that is no longer out on the connection:
    // one taken out of the queue when its listener left (filed now), or one already filed.
    bool takeLateAnswer(const QJsonObject& message);
    void stopIfIdle();
    QString folderFor(int32_t result) const;
    void dispatch();
    void deliver(QLocalSocket* socket, Item item);
    void accept();
    void readFrom(QLocalSocket* socket);
    void handle(QLocalSocket* socket, const QJsonObject& message);
    void drop(QLocalSocket* socket, const QString& why);
    void connectionClosed(QLocalSocket* socket);
    void fileDocument(const Item& item, int32_t result, const QString& updatedXml);
    void report(const QString& line) const;
    QString describe(const Item& item) const;

    Options m_options;
    QLocalServer* m_server = nullptr;
    InboxWatch* m_watcher = nullptr;
    QTimer* m_poll = nullptr;
    std::deque<Item> m_queue;
    std::map<QLocalSocket*, Connection> m_connections;
    std::set<QString> m_known; // inbox names queued, out for delivery, or stuck
    int m_nextRequest = 1;
    // Names the run in the welcome, so a listener sends an answer it kept only to the run
    // that numbered its request.
    QString m_run;
    std::set<int> m_filedRequests;
    std::map<QString, RecordedResult> m_recorded; // results.jsonl when the server started
    // Names recorded for filings that could not be done: kept for the next start.
    std::map<QString, std::set<QString>> m_reserved;
    std::function<void()> m_stopped;
    QTimer* m_stopWait = nullptr;
};

} // namespace zuduzuru
