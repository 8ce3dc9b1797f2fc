/*
 * Turns JSON messages into length-prefixed frames and back. Both directions apply the same size
 * limit, and takeMessage works on a buffer the caller keeps filling between calls.
 */
#include "standins/zuduzuru/Protocol.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace zuduzuru {

QByteArray frame(const QJsonObject& message)
{
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    if (static_cast<uint64_t>(body.size()) > MaxMessageSize)
        return {};
    const auto size = static_cast<uint32_t>(body.size());
    QByteArray out;
    out.reserve(body.size() + 4);
    // The highest byte goes first: a body of 300 bytes gets the prefix 00 00 01 2C.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((size >> shift) & 0xFF));
    return out + body;
}

Take takeMessage(QByteArray& buffer, QJsonObject& message, QString& why)
{
    if (buffer.size() < 4)
        return Take::NeedMore;
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i)
        size = (size << 8) | static_cast<uint8_t>(buffer[i]);
    // Checked on the length alone, before the body has arrived. The buffer is left as it was, so
    // the caller cannot read on after this refusal.
    if (size > MaxMessageSize) {
        why = QStringLiteral("a message of %1 bytes is over the limit of %2").arg(size).arg(MaxMessageSize);
        return Take::Refused;
    }
    if (static_cast<uint64_t>(buffer.size()) < 4u + size)
        return Take::NeedMore;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(buffer.mid(4, size), &error);
    // The frame is removed even when its body is refused below.
    buffer.remove(0, 4 + static_cast<qsizetype>(size));
    if (error.error != QJsonParseError::NoError || !document.isObject()
        || !document.object().value(QStringLiteral("type")).isString()) {
        why = QStringLiteral("a message that is not a JSON object with a type");
        return Take::Refused;
    }
    message = document.object();
    return Take::Message;
}

} // namespace zuduzuru
