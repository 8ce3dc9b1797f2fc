// A separate process that creates records through the engine, for the tests of several writers
// on one database at once. Usage: engine_writer <connection string> <app code> <record type> <count>
// Prints each new key on a line of its own; exits 1 at the first failure, with the error.
// engine_writer <connection string> --execute <statement> runs one statement instead, as another
// program changing the database would.
#include "defaults/engine/DBTypes.h"
#include "defaults/engine/basMain.h"
#include "defaults/engine/clsCreateNewRecord.h"

#include "platform/ado/Connection.h"
#include "platform/vb/Error.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string_view>

int main(int argc, char* argv[])
{
    if (argc == 4 && std::string_view(argv[2]) == "--execute") {
        try {
            auto connection = ado::Connection::create();
            connection->Open(QString::fromLocal8Bit(argv[1]));
            connection->Execute(QString::fromLocal8Bit(argv[3]));
            connection->Close();
        } catch (const vb::Error& e) {
            std::fprintf(stderr, "%d %s\n", e.number(), qPrintable(e.description()));
            return 1;
        }
        return 0;
    }
    if (argc != 5) {
        std::fprintf(stderr, "usage: engine_writer <connection string> <app code> <record type> <count>\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int status = 0;
    try {
        auto engine = defaults::clsCreateNewRecord::create();
        engine->setAppCode(QString::fromLocal8Bit(argv[2]));
        engine->setDBType(defaults::SQLServer);
        engine->setAppDefaultType(QString::fromLocal8Bit(argv[3]));
        engine->DBConnection()->Open(QString::fromLocal8Bit(argv[1]));
        const int count = std::atoi(argv[4]);
        for (int i = 0; i < count; ++i) {
            const QString key = engine->CreateRecord();
            std::printf("%s\n", qPrintable(key));
            std::fflush(stdout);
        }
    } catch (const vb::Error& e) {
        std::fprintf(stderr, "%d %s\n", e.number(), qPrintable(e.description()));
        status = 1;
    }
    defaults::basMain::resetThread();
    return status;
}
