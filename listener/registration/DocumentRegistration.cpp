#include "listener/registration/DocumentRegistration.h"

#include "platform/vb/Error.h"

namespace listener {

namespace {

[[noreturn]] void notBuilt(const char* operation)
{
    throw vb::Error(static_cast<int32_t>(0x80004001u), QStringLiteral("Not implemented"),
                    QStringLiteral("frmMain.") + QString::fromUtf8(operation));
}

} // namespace

void DocumentRegistration::DataRead(vb::Variant&, const vb::Variant&, vb::Variant&)
{
    notBuilt("m_objDGate_DataRead");
}

void DocumentRegistration::DataWrite(const vb::Variant&, const vb::Variant&, vb::Variant&)
{
    // ZuduZuru's write notice needs nothing of the listener: the result stays as passed.
}

void DocumentRegistration::Error(const QString&, const QString&, const QString&, const QString&, const QString&)
{
    notBuilt("m_objDGate_Error");
}

} // namespace listener
