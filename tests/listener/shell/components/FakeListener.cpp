// A small stand-in for ZuduZuru's listener component, under its class id, for the shell's tests:
// it raises DataRead, DataWrite and Error on request and answers what the handler left in the
// result.
#include "platform/com/ComponentEntryPoints.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/Object.h"
#include "platform/vb/Conversions.h"

#include <memory>

namespace {

class FakeListener : public com::Object {
public:
    static constexpr const char* progId = "ShellTest.FakeListener";
    static constexpr const char* clsid = "{BC605157-4C2A-4A22-A499-196D958B42A4}";

    QString typeName() const override { return QStringLiteral("FakeListener"); }
    com::ConnectionPoint* connectionPoint() override { return &m_events; }

    const com::MemberTable& members() const override
    {
        using com::Args;
        static const com::MemberTable table =
            com::Members<FakeListener>()
                // Raises DataRead(Document, Request, ByRef Result) and answers the result. The
                // object keeps itself alive while the handler runs, as a client may let it go.
                .method("SendDocument", {{"Document"}, {"Request"}, {"Result"}},
                        [](FakeListener& self, Args a) {
                            const auto keep = self.shared_from_this();
                            vb::Variant args[] = {a[0], a[1], a[2]};
                            self.m_events.raise(QStringLiteral("DataRead"), args);
                            return args[2];
                        })
                .method("SendWrite", {{"Document"}, {"Request"}, {"Result"}},
                        [](FakeListener& self, Args a) {
                            const auto keep = self.shared_from_this();
                            vb::Variant args[] = {a[0], a[1], a[2]};
                            self.m_events.raise(QStringLiteral("DataWrite"), args);
                            return args[2];
                        })
                .method("SendError", {{"Description"}},
                        [](FakeListener& self, Args a) {
                            const auto keep = self.shared_from_this();
                            vb::Variant args[] = {vb::Variant("01/02/2026"), vb::Variant("10:00:00"),
                                                  vb::Variant(int32_t(5)), a[0], vb::Variant("Listener")};
                            self.m_events.raise(QStringLiteral("Error"), args);
                        })
                // The call the listener makes when its main window unloads; the real client's
                // fourth method. Counts the calls and what the flag held.
                .method("Disconnect", {{"Flag", true}},
                        [](FakeListener& self, Args a) {
                            ++self.m_disconnects;
                            self.m_lastFlag = vb::CInt(a[0]);
                            a[0] = int16_t(0);
                            return int32_t(0);
                        })
                .get("Disconnects", [](FakeListener& self, Args) { return self.m_disconnects; })
                .get("LastFlag", [](FakeListener& self, Args) { return self.m_lastFlag; });
        return table;
    }

private:
    com::ConnectionPoint m_events;
    int32_t m_disconnects = 0;
    int16_t m_lastFlag = -1;
};

const com::ClassEntry classes[] = {
    {FakeListener::progId, FakeListener::clsid, "FakeListener", com::factoryOf<FakeListener>()},
};

} // namespace

QUORVANE_COMPONENT_ENTRY_POINTS(classes)
