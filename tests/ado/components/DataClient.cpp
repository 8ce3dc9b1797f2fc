// A component for the data layer's tests that holds a connection, as the system's components
// do: clients reach it late-bound through an object-valued property, DBConnection, while the
// component itself uses it early-bound and opens a connection of its own beside it.
#include "platform/ado/Connection.h"
#include "platform/ado/Recordset.h"
#include "platform/com/ComponentEntryPoints.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <memory>

namespace adotest {

class DataClient : public com::Object {
public:
    static constexpr const char* progId = "QuorvaneAdoTest.DataClient";
    static constexpr const char* clsid = "{3CBAD9E7-6597-42EC-AB3B-3070C67C6624}";

    QString typeName() const override { return QStringLiteral("DataClient"); }
    const com::MemberTable& members() const override;

private:
    // Unopened until a client fills it in, or replaced by one the client made.
    std::shared_ptr<ado::Connection> connection()
    {
        if (!m_connection)
            m_connection = ado::Connection::create();
        return m_connection;
    }

    std::shared_ptr<ado::Connection> m_connection;
};

const com::MemberTable& DataClient::members() const
{
    using com::Args;
    static const com::MemberTable table =
        com::Members<DataClient>()
            .get("DBConnection", [](DataClient& d, Args) { return d.connection(); })
            .set("DBConnection",
                 [](DataClient& d, Args a) {
                     auto connection = std::dynamic_pointer_cast<ado::Connection>(a[0].objectValue());
                     if (!connection)
                         throw vb::Error(13);
                     d.m_connection = std::move(connection);
                 })
            // Reads a sequence's value on the shared connection.
            .method("SequenceValue", {{"Name"}},
                    [](DataClient& d, Args a) {
                        auto rs = d.connection()->Execute(
                            QStringLiteral("SELECT CurrentValue FROM qsysSequences WHERE SequenceName = ?"), {a[0]});
                        return rs->Fields(0).Value();
                    })
            // Advances a sequence on a connection of the component's own, made from the shared one.
            .method("Advance", {{"Name"}}, [](DataClient& d, Args a) {
                auto own = d.connection()->openSibling();
                int32_t changed = 0;
                own->Execute(QStringLiteral("UPDATE qsysSequences SET CurrentValue = CurrentValue + 1 "
                                            "WHERE SequenceName = ?"),
                             {a[0]}, &changed);
                return changed;
            });
    return table;
}

} // namespace adotest

namespace {
const com::ClassEntry classes[] = {
    {adotest::DataClient::progId, adotest::DataClient::clsid, "DataClient", com::factoryOf<adotest::DataClient>()},
};
} // namespace

QUORVANE_COMPONENT_ENTRY_POINTS(classes)
