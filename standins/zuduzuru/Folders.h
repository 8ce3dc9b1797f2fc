#pragma once
// Where the document server and its listeners meet, and where documents wait and are filed.
//
//   socket   <%TEMP%>/zuduzuru/listener.sock   (the folder private to the user, 0700)
//   lock     <%TEMP%>/zuduzuru/server.lock     (held by the running server; server.pid beside it)
//   spool    <user data>/zuduzuru/inbox, done, failed, held, results.jsonl, results.checked
#include <QString>

namespace zuduzuru {

// The socket folder, made when missing; "" with the reason when it is not a folder of this
// user's own (a link, another owner) or cannot be made. Group and other rights are taken away.
QString socketFolder(QString* error = nullptr);
// The socket's path in that folder; "" when the folder cannot be used.
QString socketPath(QString* error = nullptr);

// The spool's folders (not made here).
struct SpoolFolders {
    QString root;
    QString inbox;
    QString done;
    QString failed;
    QString held;
    QString resultsLog;
    // How much of results.jsonl start-up need not check again: every filing it records is on disk.
    QString resultsChecked;

    static SpoolFolders of(const QString& root);
    static SpoolFolders forUser();
    // Makes every folder (0700); false with the reason when one cannot be made.
    bool make(QString* error = nullptr) const;
};

} // namespace zuduzuru
