#pragma once
#include "platform/com/Object.h"
#include "platform/vb/Variant.h"

#include <QString>

#include <memory>
#include <vector>

namespace ado {

class Connection;
class Recordset;

// An ADO command: a statement with ? parameters run on a connection. Values travel as bound
// parameters, never inside the statement's text (text binds as wide characters on ODBC).
class Command final : public com::Object {
public:
    static std::shared_ptr<Command> create();
    QString typeName() const override { return QStringLiteral("Command"); }
    const com::MemberTable& members() const override;

    std::shared_ptr<Connection> ActiveConnection() const { return m_connection; }
    void setActiveConnection(std::shared_ptr<Connection> connection) { m_connection = std::move(connection); }
    const QString& CommandText() const { return m_commandText; }
    void setCommandText(const QString& text) { m_commandText = text; }

    // The values of the ? marks, in order.
    std::vector<vb::Variant>& Parameters() { return m_parameters; }
    void setParameters(std::vector<vb::Variant> values) { m_parameters = std::move(values); }

    // Runs the statement; parameters given here replace the stored ones for this run. Error
    // 3709 without an open connection.
    std::shared_ptr<Recordset> Execute(int32_t* recordsAffected = nullptr,
                                       const std::vector<vb::Variant>& parameters = {});

private:
    Command() = default;

    std::shared_ptr<Connection> m_connection;
    QString m_commandText;
    std::vector<vb::Variant> m_parameters;
};

} // namespace ado
