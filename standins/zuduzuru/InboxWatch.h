#pragma once
// Tells the server when a name may have come into its inbox. Only arrivals wake it: the server's
// own filings take documents out of the inbox one by one, and a look at the whole inbox after
// each of them would make every delivery cost as much as the inbox is long.
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace zuduzuru {

class InboxWatch : public QObject {
    Q_OBJECT
public:
    // Watches `folder` for names made in it or moved into it. When the folder cannot be watched
    // nothing is signalled; the server's slow poll still finds what arrives.
    explicit InboxWatch(const QString& folder, QObject* parent = nullptr);
    ~InboxWatch() override;
    InboxWatch(const InboxWatch&) = delete;
    InboxWatch& operator=(const InboxWatch&) = delete;

    bool watching() const { return m_fd >= 0; }

signals:
    // Something may have arrived: a name came in, the folder itself went away or events were
    // lost. One signal for all the events read at once.
    void arrived();

private:
    void readEvents();

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace zuduzuru
