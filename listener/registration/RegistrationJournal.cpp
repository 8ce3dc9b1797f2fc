#include "listener/registration/RegistrationJournal.h"

#include "platform/ado/ConnectionString.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace listener {

namespace {

QString digest(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

const char* stateName(RegistrationJournal::State state)
{
    switch (state) {
    case RegistrationJournal::State::Prepared: return "prepared";
    case RegistrationJournal::State::Committed: return "committed";
    case RegistrationJournal::State::Abandoned: return "abandoned";
    }
    return "";
}

} // namespace

RegistrationJournal::RegistrationJournal(QString nativePath, const QString& connectionString)
    : m_path(std::move(nativePath)),
      m_database(digest(ado::ConnectionString::mask(connectionString)))
{
}

QString RegistrationJournal::documentIdentity(const QString& documentType, const QString& xmlText)
{
    return digest(documentType + u'\n' + xmlText);
}

std::map<QString, RegistrationJournal::Entry> RegistrationJournal::entries() const
{
    std::map<QString, Entry> found;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return found;
    while (!file.atEnd()) {
        const QJsonObject line = QJsonDocument::fromJson(file.readLine()).object();
        if (line.value(QStringLiteral("database")).toString() != m_database)
            continue;
        const QString document = line.value(QStringLiteral("document")).toString();
        const QString state = line.value(QStringLiteral("state")).toString();
        if (document.isEmpty())
            continue;
        Entry entry{line.value(QStringLiteral("reference")).toString(), line.value(QStringLiteral("table")).toString()};
        if (state == u"committed")
            entry.state = State::Committed;
        else if (state == u"abandoned")
            entry.state = State::Abandoned;
        else if (state != u"prepared")
            continue;
        found[document] = entry;
    }
    return found;
}

bool RegistrationJournal::record(const QString& document, const Entry& entry, bool durable, QString* why)
{
    const QByteArray line =
        QJsonDocument(QJsonObject{{QStringLiteral("document"), document},
                                  {QStringLiteral("database"), m_database},
                                  {QStringLiteral("reference"), entry.reference},
                                  {QStringLiteral("table"), entry.table},
                                  {QStringLiteral("state"), QString::fromLatin1(stateName(entry.state))}})
            .toJson(QJsonDocument::Compact)
        + '\n';
    const QByteArray path = m_path.toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = fd >= 0;
    qsizetype done = 0;
    while (ok && done < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + done, static_cast<size_t>(line.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += n > 0 ? n : 0;
    }
    if (ok && durable)
        ok = ::fsync(fd) == 0;
    const int code = errno;
    if (fd >= 0)
        ::close(fd);
    if (!ok && why)
        *why = QStringLiteral("cannot write %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(code)));
    return ok;
}

} // namespace listener
