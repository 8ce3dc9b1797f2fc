// comcall: creates a component object by programmatic identifier and calls its members by name,
// as a script host would; or registers a component library into the registry store.
// Exit codes: 0 done, 1 a call or the registration failed (the VB error is printed on standard
// error), 2 the command line is wrong.
#include "ArgumentText.h"
#include "ComcallScript.h"
#include "WindowSystem.h"

#include "platform/com/ConnectionPoint.h"
#include "platform/com/CreateObject.h"
#include "platform/com/EventSink.h"
#include "platform/com/LibraryRegistration.h"
#include "platform/vb/Error.h"
#include "platform/win32/StandardOptions.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

namespace {

using comcall::Script;
using comcall::Step;

enum ExitCode { Done = 0, Failed = 1, Usage = 2 };

void printLine(const QString& line)
{
    std::cout << line.toStdString() << '\n';
}

int reportFailure(const QString& what, const vb::Error& error)
{
    std::cout.flush();
    std::cerr << "Failed: " << what.toStdString() << '\n'
              << "Error: " << error.number() << '\n'
              << "Source: " << error.source().toStdString() << '\n'
              << "Description: " << error.description().toStdString() << std::endl;
    return Failed;
}

int registerLibrary(const QString& library, bool unregister)
{
    const QString path =
        QString::fromStdString(std::filesystem::absolute(library.toStdString()).lexically_normal().string());
    const QString what = (unregister ? QStringLiteral("unregister ") : QStringLiteral("register ")) + path;
    try {
        if (unregister)
            com::unregisterLibrary(path);
        else
            com::registerLibrary(path);
    } catch (const vb::Error& error) {
        return reportFailure(what, error);
    }
    printLine((unregister ? QStringLiteral("Unregistered: ") : QStringLiteral("Registered: ")) + path);
    return Done;
}

com::CallKind callKind(Step::Kind kind)
{
    switch (kind) {
    case Step::Kind::Get: return com::CallKind::PropertyGet;
    case Step::Kind::Call: return com::CallKind::Method;
    case Step::Kind::Let: return com::CallKind::PropertyLet;
    case Step::Kind::Set: return com::CallKind::PropertySet;
    }
    return com::CallKind::Method;
}

// The by-reference arguments of a call as the member left them, one line each.
void printByReference(com::Object& target, const QString& member, com::CallKind kind,
                      const std::vector<vb::Variant>& args)
{
    const com::Member* declared = target.members().find(member, kind);
    for (size_t i = 0; declared && i < args.size() && i < declared->params.size(); ++i) {
        if (!declared->params[i].byRef)
            continue;
        // An argument handed back is echoed like the step: a password in it stays masked.
        const bool text = args[i].kind() == vb::Variant::Kind::String;
        printLine(comcall::describe(text ? vb::Variant(comcall::shownArgument(args[i].stringValue())) : args[i]));
    }
}

void runStep(const com::ObjectPtr& root, const Step& step)
{
    // Every name but the last is an object-valued property read on the way.
    const QStringList names = step.path.split(QLatin1Char('.'));
    com::ObjectPtr target = root;
    for (qsizetype i = 0; i + 1 < names.size(); ++i)
        target = com::objectOf(target->invoke(names[i], com::CallKind::PropertyGet));
    const QString& member = names.last();

    std::vector<vb::Variant> args;
    for (const QString& text : step.args)
        args.push_back(comcall::parseArgument(text));
    const com::CallKind kind = callKind(step.kind);
    const bool assigns = step.kind == Step::Kind::Let || step.kind == Step::Kind::Set;
    vb::Variant result;
    try {
        result = target->invoke(member, kind, args);
    } catch (const std::exception&) {
        // A member that wrote its by-reference arguments and then failed left those writes
        // with the caller: they are shown before the failure is reported.
        if (!assigns)
            printByReference(*target, member, kind, args);
        throw;
    }
    if (assigns)
        return;
    printLine(comcall::describe(result));
    printByReference(*target, member, kind, args);
}

// Prints each event and its arguments as they are raised.
class EventPrinter : public com::EventSink {
public:
    void handleEvent(const QString& name, std::span<vb::Variant> args) override
    {
        printLine(QStringLiteral("Event: ") + name);
        for (const vb::Variant& arg : args)
            printLine(comcall::describe(arg));
    }
};

int runScript(const Script& script)
{
    com::ObjectPtr root;
    try {
        root = com::CreateObject(script.progId);
    } catch (const std::exception& e) {
        return reportFailure(QStringLiteral("create ") + script.progId, vb::toError(e));
    }
    com::ConnectionPoint* events = script.events ? root->connectionPoint() : nullptr;
    if (script.events && !events) {
        std::cerr << "comcall: " << script.progId.toStdString() << " raises no events\n";
        return Usage;
    }
    const com::ConnectionPoint::Cookie cookie = events ? events->connect(std::make_shared<EventPrinter>()) : 0;
    int code = Done;
    for (const Step& step : script.steps) {
        try {
            runStep(root, step);
        } catch (const std::exception& e) {
            code = reportFailure(step.text(), vb::toError(e));
            break;
        }
    }
    if (events)
        events->disconnect(cookie);
    return code;
}

// Standard error carries the failures of the calls, nothing else: the window system's notes
// (no runtime folder, a window that cannot be raised offscreen) are dropped, while critical and
// fatal messages still go out.
QtMessageHandler qtDefaultHandler = nullptr;

void onlySeriousQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && qtDefaultHandler)
        qtDefaultHandler(type, context, message);
}

} // namespace

int main(int argc, char* argv[])
{
    if (win32::answeredStandardOption(argc, argv, "comcall", comcall::usage().toStdString()))
        return Done;
    qtDefaultHandler = qInstallMessageHandler(onlySeriousQtMessages);
    // A component may show windows (a progress dialog, a prompt).
    const std::unique_ptr<QCoreApplication> app = comcall::makeApplication(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();

    QString failure;
    const std::optional<Script> script = comcall::parseScript(arguments, failure);
    if (!script) {
        std::cerr << "comcall: " << failure.toStdString() << '\n' << comcall::usage().toStdString();
        return Usage;
    }
    if (!script->registry.isEmpty()) {
        const std::filesystem::path store = std::filesystem::absolute(script->registry.toStdString());
        // A mistyped folder would otherwise become a new, empty registry.
        std::error_code ignored;
        if (!std::filesystem::is_directory(store.parent_path(), ignored)) {
            std::cerr << "comcall: the folder of the registry store " << store.string()
                      << " does not exist; create it first or name another store\n";
            return Usage;
        }
        ::setenv("QUORVANE_REGISTRY", store.c_str(), 1);
    }
    if (!script->registerLibrary.isEmpty())
        return registerLibrary(script->registerLibrary, false);
    if (!script->unregisterLibrary.isEmpty())
        return registerLibrary(script->unregisterLibrary, true);
    return runScript(*script);
}
