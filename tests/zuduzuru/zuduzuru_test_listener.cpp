// A listener for the server's tests, run as a program of its own so a test can end it by its
// process id mid-delivery. It creates the listener object by class id from the registry store
// the environment names and answers every DataRead as its argument says:
//   -1    registered: SubID and APPNO get "REF" and the request number
//   1     failed
//   keep  leaves the result as passed
//   hang  never answers (the handler waits in an event loop of its own)
//   hold  answers as -1 does once the file that ZUDUZURU_TEST_RELEASE names exists (the
//         handler waits in an event loop of its own until then)
// Every event is written as one line: "DataRead 3 DGSAPFULL", "DataWrite …", "Error value description".
#include "platform/com/ConnectionPoint.h"
#include "platform/com/CreateObject.h"
#include "platform/com/EventHandlers.h"
#include "platform/com/GuidText.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <iostream>

namespace {

void say(const QString& line)
{
    std::cout << line.toStdString() << std::endl;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QString answer = app.arguments().value(1);
    com::ObjectPtr listener;
    try {
        listener = com::createInstance(*com::guidFromText(QStringLiteral("{BC605157-4C2A-4A22-A499-196D958B42A4}")));
    } catch (const vb::Error& e) {
        say(QStringLiteral("failed: %1 %2").arg(e.number()).arg(e.description()));
        return 1;
    }
    auto sink = std::make_shared<com::EventHandlers>();
    sink->on(QStringLiteral("DataRead"), [&](std::span<vb::Variant> args) {
        const int32_t request = vb::CLng(args[1]);
        say(QStringLiteral("DataRead %1 %2")
                .arg(request)
                .arg(vb::CStr(com::CallByName(args[0], QStringLiteral("DocumentType"), com::CallKind::PropertyGet))));
        if (answer == u"hold") {
            const QString release = qEnvironmentVariable("ZUDUZURU_TEST_RELEASE");
            QEventLoop wait;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
                if (QFileInfo::exists(release))
                    wait.quit();
            });
            poll.start(20);
            wait.exec();
            say(QStringLiteral("released %1").arg(request));
        }
        if (answer == u"-1" || answer == u"hold") {
            for (const QString& field : {QStringLiteral("SubID"), QStringLiteral("APPNO")}) {
                vb::Variant name[] = {field};
                vb::Variant at[] = {com::CallByName(args[0], QStringLiteral("FieldIndex"), com::CallKind::Method, name),
                                    QStringLiteral("REF%1").arg(request)};
                com::CallByName(args[0], QStringLiteral("SetFieldValue"), com::CallKind::Method, at);
            }
            args[2] = vb::Variant(int32_t{-1});
        } else if (answer == u"1") {
            args[2] = vb::Variant(int32_t{1});
        } else if (answer == u"hang") {
            QEventLoop().exec();
        }
    });
    sink->on(QStringLiteral("DataWrite"), [&](std::span<vb::Variant> args) {
        say(QStringLiteral("DataWrite %1 %2")
                .arg(vb::CLng(args[1]))
                .arg(vb::CStr(com::CallByName(args[0], QStringLiteral("DocumentType"), com::CallKind::PropertyGet))));
    });
    sink->on(QStringLiteral("Error"), [&](std::span<vb::Variant> args) {
        say(QStringLiteral("Error %1 %2").arg(vb::CStr(args[2]), vb::CStr(args[3])));
    });
    listener->connectionPoint()->connect(sink);
    say(QStringLiteral("ready"));
    return app.exec();
}
