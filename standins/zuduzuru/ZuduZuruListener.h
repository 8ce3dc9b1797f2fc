#pragma once
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Object.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace zuduzuru {

inline constexpr const char* ListenerClassId = "{BC605157-4C2A-4A22-A499-196D958B42A4}";
inline constexpr const char* ListenerInterfaceId = "{347F97A2-9C2E-454D-B1FA-DDA51A2FF1AD}";

class ListenerLink;

// The listener object: a connection to the document server that raises the server's
// deliveries as events on the thread that created it:
//   DataRead(document, request, result&)   a document; the result goes back to the server
//   DataWrite(document, request, result&)  the same for a document sent back to the listener
//   Error(date, time, value, description, procedure)
// The document is a ZuduZuruDocument of the listener's own to keep. Events are read from the
// socket by that thread's event loop, so they arrive wherever it runs one, inside modal loops
// too. A lost connection is tried again every second until the server is back.
//
// Creation connects to the server's socket; when none answers it starts zuduzuru-server from
// the component's own folder and waits at most 10 seconds for it. Raises 429 naming the cause
// when there is no server to talk to, or when the one that answers runs as another user.
class ZuduZuruListener : public com::Object {
public:
    ZuduZuruListener();
    ~ZuduZuruListener() override;

    // The listener leaves: no more events; `flag` is not used. Answers 0.
    int32_t Disconnect(int16_t& flag);

    const com::MemberTable& members() const override;
    com::ConnectionPoint* connectionPoint() override { return &m_events; }
    QString typeName() const override { return QStringLiteral("ZuduZuruListener"); }

private:
    friend class ListenerLink;
    // Raises one delivery and answers the server; the object stays alive while it runs, also
    // when the listener releases it from inside its handler.
    void dispatch(const class QJsonObject& message);

    com::ConnectionPoint m_events;
    ListenerLink* m_link = nullptr; // a QObject on the creating thread; deleted later
};

} // namespace zuduzuru
