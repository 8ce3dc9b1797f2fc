#pragma once
#include "platform/ado/ConnectionTarget.h"

#include <cstdint>
#include <memory>

namespace ado {

class Session;

// Sessions that their connections closed, kept for the next connection to the same database,
// as the Windows provider pooled them: a connection that opens takes one back, so that the
// open and close around every step of the system cost a reset, not a session of their own (a
// SQLite handle with its settings and catalogue, or a server login); and a session's prepared
// statements serve every connection that uses it in turn. The pool is per thread (a QtSql
// connection serves the thread that made it), keyed by the whole target, credentials included.
// A session that failed, that could not be reset, or whose database file was replaced, is
// closed rather than kept; two connections open at once never share one.
namespace SessionPool {

// A kept session of the target, reset and ready, or none.
std::unique_ptr<Session> take(const ConnectionTarget& target);
// A session its connection is done with: kept when it is sound and out of any transaction,
// closed otherwise.
void give(std::unique_ptr<Session> session);
// Closes every session this thread keeps.
void clear();
// How many sessions this thread keeps.
size_t size();

} // namespace SessionPool

} // namespace ado
