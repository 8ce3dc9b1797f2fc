/*
 * Keeps one open connection per thread for reading and replaces it when it no longer fits the
 * database asked for.
 */
#include "defaults/engine/ReadingConnection.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"

namespace defaults::ReadingConnection {

namespace {

std::shared_ptr<ado::Connection>& kept()
{
    thread_local std::shared_ptr<ado::Connection> connection;
    return connection;
}

} // namespace

std::shared_ptr<ado::Connection> forConnection(const ado::Connection& db)
{
    std::shared_ptr<ado::Connection>& connection = kept();
    // A closed connection is replaced as well; the old one is released before openSibling, so a
    // failed opening leaves nothing kept.
    if (!connection || connection->State() != ado::adStateOpen || !connection->sameTarget(db)) {
        connection.reset();
        connection = db.openSibling();
    }
    return connection;
}

void drop()
{
    kept().reset();
}

} // namespace defaults::ReadingConnection
