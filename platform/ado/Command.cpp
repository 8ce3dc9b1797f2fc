/*
 * Runs a stored statement through its connection, with the parameters kept on the object or others
 * passed for one run.
 */
#include "platform/ado/Command.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/AdoError.h"
#include "platform/ado/Connection.h"

namespace ado {

std::shared_ptr<Command> Command::create()
{
    return std::shared_ptr<Command>(new Command());
}

std::shared_ptr<Recordset> Command::Execute(int32_t* recordsAffected, const std::vector<vb::Variant>& parameters)
{
    if (!m_connection || m_connection->State() != adStateOpen)
        raise(Raiser::Command, err::ConnectionUnusable);
    // An empty list counts as none given, so the stored parameters then apply.
    return m_connection->Execute(m_commandText, parameters.empty() ? m_parameters : parameters, recordsAffected);
}

} // namespace ado
