#include "platform/com/CreateObject.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/ComponentEntryPoints.h"
#include "platform/com/GuidText.h"
#include "platform/com/LibraryCache.h"
#include "platform/vb/Error.h"
#include "platform/win32/Registry.h"

#include <optional>
#include <utility>

namespace com {

namespace {

constexpr int32_t CannotCreateObject = 429;

// Why an object could not be made; the caller decides whether that raises.
struct Attempt {
    ObjectPtr object;
    QString cause;
};

Attempt failed(QString cause)
{
    return {nullptr, std::move(cause)};
}

[[noreturn]] void cannotCreate(const QString& cause, const QString& source)
{
    throw vb::Error(CannotCreateObject, vb::standardDescription(CannotCreateObject) + QStringLiteral(": ") + cause,
                    source);
}

ObjectPtr madeOrRaised(Attempt attempt, const QString& source)
{
    if (!attempt.object)
        cannotCreate(attempt.cause, source);
    return std::move(attempt.object);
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

Attempt createRegistered(const win32::CLSID& clsid)
{
    const QString clsidText = guidText(clsid);
    ClassServer server;
    if (const win32::LONG code = serverOfClass(clsid, server); code != win32::error::SUCCESS)
        return failed(storeFailure(code));
    if (server.inprocServer.isEmpty()) {
        if (!server.localServer.isEmpty())
            return failed(QStringLiteral("class %1 is served out of process (\"%2\"), which is not supported yet")
                              .arg(clsidText, server.localServer));
        return failed(QStringLiteral("class %1 has no server registered").arg(clsidText));
    }

    // From here the library's own code runs; it may write to the store.
    ClassLookupScope::storeMayHaveChanged();
    std::string failure;
    void* library = LibraryCache::load(server.inprocServer.toStdString(), failure);
    if (!library)
        return failed(QString::fromStdString(failure));
    auto getClassFactory =
        reinterpret_cast<GetClassFactoryFunction>(LibraryCache::symbol(library, getClassFactoryEntry));
    if (!getClassFactory)
        return failed(QStringLiteral("library \"%1\" is not a component library (it has no %2)")
                          .arg(server.inprocServer, QLatin1String(getClassFactoryEntry)));
    const ClassFactory* factory = nullptr;
    if (getClassFactory(clsidText.toUtf8().constData(), &factory) != win32::S_OK || !factory)
        return failed(QStringLiteral("library \"%1\" does not serve class %2").arg(server.inprocServer, clsidText));

    ObjectPtr object;
    try {
        object = factory->createInstance();
    } catch (const std::exception& e) {
        const vb::Error error = vb::toError(e);
        return failed(QStringLiteral("class %1 failed to initialise: error %2: %3")
                          .arg(clsidText)
                          .arg(error.number())
                          .arg(error.description()));
    }
    if (!object)
        return failed(QStringLiteral("the factory of class %1 made no object").arg(clsidText));
    return {std::move(object), QString()};
}

// The class that `progId` names, made; the expected failures (not registered, not installed)
// are answered, not raised, so that trying several identifiers costs no exception.
Attempt createByProgId(const QString& progId)
{
    ClassLookupScope lookups;
    QString clsidText;
    const win32::LONG code = clsidOfProgId(progId, clsidText);
    if (isStoreFailure(code))
        return failed(storeFailure(code));
    if (code != win32::error::SUCCESS)
        return failed(QStringLiteral("no class is registered as \"%1\"").arg(progId));
    const std::optional<win32::CLSID> clsid = guidFromText(clsidText);
    if (!clsid)
        return failed(QStringLiteral("\"%1\" names the class id \"%2\", which is not valid").arg(progId, clsidText));
    return createRegistered(*clsid);
}

} // namespace

ObjectPtr CreateObject(const QString& progId)
{
    return madeOrRaised(createByProgId(progId), progId);
}

ObjectPtr createInstance(const win32::CLSID& clsid)
{
    return madeOrRaised(createRegistered(clsid), guidText(clsid));
}

FirstObject CreateFirstObject(const QStringList& progIds)
{
    // One look at the store for all of them, as long as no library's code runs in between.
    ClassLookupScope lookups;
    for (qsizetype i = 0; i < progIds.size(); ++i) {
        // One that is not installed (or broken) is passed over: the next one may do.
        if (Attempt attempt = createByProgId(progIds[i]); attempt.object)
            return FirstObject{std::move(attempt.object), i};
    }
    return {};
}

} // namespace com
