#pragma once
// The messages between the server and a listener: each a JSON object sent as a 4-byte
// big-endian length and that many bytes. A length over MaxMessageSize ends the connection, so
// neither side can be made to hold more than that for one message.
//
//   server -> listener  welcome                                  the connection is accepted
//                       DataRead  {request, result, documentType, xml}
//                       DataWrite {request, result, documentType, xml}
//                       Error     {date, time, value, description, procedure}
//   listener -> server  DataReadDone / DataWriteDone {request, result, xml}
//                       ErrorDone
//
// The server sends one of DataRead, DataWrite and Error to a connection only when the
// answer to the previous one has come. A listener leaves by closing the connection.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

namespace zuduzuru {

inline constexpr uint32_t MaxMessageSize = 16u * 1024u * 1024u;

// The message framed for sending; empty when its text is longer than MaxMessageSize.
QByteArray frame(const QJsonObject& message);

enum class Take { Message, NeedMore, Refused };

// Takes the first whole message off the front of `buffer`. Refused (with the reason) for a
// length over the limit or a body that is not a JSON object with a "type".
Take takeMessage(QByteArray& buffer, QJsonObject& message, QString& why);

} // namespace zuduzuru
