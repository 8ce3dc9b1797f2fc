#pragma once
#include <memory>

namespace ado {
class Connection;
}

namespace defaults::ReadingConnection {

// The connection "of its own" on which creations read, outside their transaction: one per
// thread, kept for the next creation to the same database, whichever engine object makes it,
// since opening one costs more than every read of a creation together (a listener makes a new
// engine object per record). A creation to another database, or with other credentials, drops
// it for one of its own.
std::shared_ptr<ado::Connection> forConnection(const ado::Connection& db);

// Closes this thread's kept connection (tests, end of a thread's work).
void drop();

} // namespace defaults::ReadingConnection
