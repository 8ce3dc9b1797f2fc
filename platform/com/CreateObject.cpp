#include "platform/com/CreateObject.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/ComponentEntryPoints.h"
#include "platform/com/GuidText.h"
#include "platform/com/LibraryCache.h"
#include "platform/vb/Error.h"
#include "platform/win32/Registry.h"

namespace com {

namespace {

constexpr int32_t CannotCreateObject = 429;

[[noreturn]] void cannotCreate(const QString& cause, const QString& source)
{
    throw vb::Error(CannotCreateObject, vb::standardDescription(CannotCreateObject) + QStringLiteral(": ") + cause,
                    source);
}

QString storeFailure(win32::LONG code)
{
    return QStringLiteral("the registry store cannot be used (%1): %2")
        .arg(code)
        .arg(QString::fromStdString(win32::RegistryStoreError()));
}

bool isStoreFailure(win32::LONG code)
{
    return code != win32::error::SUCCESS && code != win32::error::FILE_NOT_FOUND;
}

ObjectPtr createRegistered(const win32::CLSID& clsid, const QString& source)
{
    const QString clsidText = guidText(clsid);
    ClassServer server;
    if (const win32::LONG code = serverOfClass(clsid, server); code != win32::error::SUCCESS)
        cannotCreate(storeFailure(code), source);
    if (server.inprocServer.isEmpty()) {
        if (!server.localServer.isEmpty())
            cannotCreate(QStringLiteral("class %1 is served out of process (\"%2\"), which is not supported yet")
                             .arg(clsidText, server.localServer),
                         source);
        cannotCreate(QStringLiteral("class %1 has no server registered").arg(clsidText), source);
    }

    std::string failure;
    void* library = LibraryCache::load(server.inprocServer.toStdString(), failure);
    if (!library)
        cannotCreate(QString::fromStdString(failure), source);
    auto getClassFactory =
        reinterpret_cast<GetClassFactoryFunction>(LibraryCache::symbol(library, getClassFactoryEntry));
    if (!getClassFactory)
        cannotCreate(QStringLiteral("library \"%1\" is not a component library (it has no %2)")
                         .arg(server.inprocServer, QLatin1String(getClassFactoryEntry)),
                     source);
    const ClassFactory* factory = nullptr;
    if (getClassFactory(clsidText.toUtf8().constData(), &factory) != win32::S_OK || !factory)
        cannotCreate(QStringLiteral("library \"%1\" does not serve class %2").arg(server.inprocServer, clsidText),
                     source);

    ObjectPtr object;
    try {
        object = factory->createInstance();
    } catch (const std::exception& e) {
        const vb::Error error = vb::toError(e);
        cannotCreate(QStringLiteral("class %1 failed to initialise: error %2: %3")
                         .arg(clsidText)
                         .arg(error.number())
                         .arg(error.description()),
                     source);
    }
    if (!object)
        cannotCreate(QStringLiteral("the factory of class %1 made no object").arg(clsidText), source);
    return object;
}

} // namespace

ObjectPtr CreateObject(const QString& progId)
{
    QString clsidText;
    const win32::LONG code = clsidOfProgId(progId, clsidText);
    if (isStoreFailure(code))
        cannotCreate(storeFailure(code), progId);
    if (code != win32::error::SUCCESS)
        cannotCreate(QStringLiteral("no class is registered as \"%1\"").arg(progId), progId);
    const std::optional<win32::CLSID> clsid = guidFromText(clsidText);
    if (!clsid)
        cannotCreate(QStringLiteral("\"%1\" names the class id \"%2\", which is not valid").arg(progId, clsidText),
                     progId);
    return createRegistered(*clsid, progId);
}

ObjectPtr createInstance(const win32::CLSID& clsid)
{
    return createRegistered(clsid, guidText(clsid));
}

FirstObject CreateFirstObject(const QStringList& progIds)
{
    for (qsizetype i = 0; i < progIds.size(); ++i) {
        try {
            return FirstObject{CreateObject(progIds[i]), i};
        } catch (const vb::Error&) {
            // This one is not installed (or broken): the next one may do.
        }
    }
    return {};
}

} // namespace com
