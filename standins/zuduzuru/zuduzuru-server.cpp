// zuduzuru-server: the document server that listeners connect to.
//
//   zuduzuru-server [--log]             serves the user's inbox until SIGTERM or Ctrl-C (which
//                                       wait up to 30 s for the answer to a delivery that is
//                                       out; a second one stops at once);
//                                       --log writes the reports to server.log in the spool
//                                       folder instead of standard output (how the listener
//                                       object starts it, so the server holds none of its
//                                       starter's streams)
//   zuduzuru-server submit [--write] FILE
//                                       puts a copy of FILE into the inbox; its document type
//                                       is FILE's name up to the first "."; --write has it
//                                       delivered with DataWrite instead of DataRead
//
// One server runs per user: a second one finds the lock taken, says so and ends with 0.
#include "standins/zuduzuru/Folders.h"
#include "standins/zuduzuru/Server.h"
#include "standins/zuduzuru/Spool.h"

#include "platform/win32/StandardOptions.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Ok = 0;
constexpr int Failed = 1;
constexpr int BadCommandLine = 2;
// How long a stop waits for the answer to a delivery that is out.
constexpr int StopWaitMilliseconds = 30000;

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = write(signalPipe[1], &byte, 1);
}

constexpr const char* UsageText =
    "usage: zuduzuru-server [--log]\n"
    "       zuduzuru-server submit [--write] FILE\n"
    "Serves the user's inbox to listeners until SIGTERM or Ctrl-C (--log: the reports go to server.log\n"
    "in the spool folder); submit puts a copy of FILE into the inbox (--write: delivered with DataWrite).\n";

int usage()
{
    std::cerr << UsageText;
    return BadCommandLine;
}

int submit(const QStringList& arguments)
{
    bool asWrite = false;
    QString file;
    for (const QString& argument : arguments) {
        if (argument == u"--write")
            asWrite = true;
        else if (file.isEmpty() && !argument.startsWith(u"--"))
            file = argument;
        else
            return usage();
    }
    if (file.isEmpty())
        return usage();
    QString why;
    const QString target = zuduzuru::submitToInbox(file, zuduzuru::SpoolFolders::forUser(), asWrite, &why);
    if (target.isEmpty()) {
        std::cerr << "zuduzuru-server: " << why.toStdString() << '\n';
        return Failed;
    }
    std::cout << "submitted " << target.toStdString() << std::endl;
    return Ok;
}

// Holds the server lock for the life of the process; false when another server holds it.
bool takeLock(const QString& folder, QString* why)
{
    const QByteArray lock = (folder + QStringLiteral("/server.lock")).toLocal8Bit();
    const int fd = open(lock.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        *why = fd < 0 ? QStringLiteral("cannot open %1").arg(QString::fromLocal8Bit(lock)) : QString();
        return false;
    }
    // The process id, for people and scripts that end the server by its id.
    const QByteArray pid = QByteArray::number(static_cast<qlonglong>(getpid())) + '\n';
    const QByteArray pidFile = (folder + QStringLiteral("/server.pid")).toLocal8Bit();
    const int out = open(pidFile.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out >= 0) {
        [[maybe_unused]] const ssize_t n = write(out, pid.constData(), static_cast<size_t>(pid.size()));
        close(out);
    }
    return true; // fd stays open: the lock lasts as long as the process
}

// Standard input from /dev/null, standard output and error appended to the spool's log.
bool detachStreams(QString* why)
{
    const zuduzuru::SpoolFolders spool = zuduzuru::SpoolFolders::forUser();
    if (!spool.make(why))
        return false;
    const QByteArray log = (spool.root + QStringLiteral("/server.log")).toLocal8Bit();
    const int out = open(log.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out < 0 || in < 0) {
        *why = QStringLiteral("cannot open %1").arg(QString::fromLocal8Bit(log));
        return false;
    }
    std::cout.flush();
    std::cerr.flush();
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    close(in);
    close(out);
    return true;
}

int serve(bool toLog)
{
    QString why;
    if (toLog && !detachStreams(&why)) {
        std::cerr << "zuduzuru-server: " << why.toStdString() << '\n';
        return Failed;
    }
    const QString folder = zuduzuru::socketFolder(&why);
    if (folder.isEmpty()) {
        std::cerr << "zuduzuru-server: " << why.toStdString() << '\n';
        return Failed;
    }
    if (!takeLock(folder, &why)) {
        if (!why.isEmpty()) {
            std::cerr << "zuduzuru-server: " << why.toStdString() << '\n';
            return Failed;
        }
        std::cerr << "zuduzuru-server: a server is already running for this user\n";
        return Ok;
    }

    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return Failed;
    struct sigaction action { };
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    zuduzuru::Server server({zuduzuru::socketPath(), zuduzuru::SpoolFolders::forUser(), getuid(), {}});
    // A stop waits for the answer to a delivery that is out (a registration takes seconds), so
    // that a document registered meanwhile is filed and not delivered again; a second signal
    // does not wait.
    QSocketNotifier stopper(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopper, &QSocketNotifier::activated, [&server] {
        static int received = 0;
        char byte = 0;
        [[maybe_unused]] const ssize_t n = read(signalPipe[0], &byte, 1);
        if (++received > 1)
            QCoreApplication::quit();
        else
            server.stop([] { QCoreApplication::quit(); }, StopWaitMilliseconds);
    });
    if (!server.start(&why)) {
        std::cerr << "zuduzuru-server: " << why.toStdString() << '\n';
        return Failed;
    }
    const int code = QCoreApplication::exec();
    server.settle();
    std::cout << "stopped" << std::endl;
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    if (win32::answeredStandardOption(argc, argv, "zuduzuru-server", UsageText))
        return Ok;
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments == QStringList{QStringLiteral("--log")})
        return serve(!arguments.isEmpty());
    if (arguments.first() == u"submit")
        return submit(arguments.mid(1));
    return usage();
}
