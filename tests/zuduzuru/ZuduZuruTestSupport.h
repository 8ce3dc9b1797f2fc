#pragma once
// What the document server's tests share: the sample documents, the built programs and
// component, and an event loop in the test's own process.
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/qt/RunProgram.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QFileInfo>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace zuduzurutest {

inline const QString listenerClassId = QStringLiteral("{BC605157-4C2A-4A22-A499-196D958B42A4}");

// A sample document under standins/zuduzuru/samples, by its document type.
inline QString samplePath(const QString& documentType)
{
    const auto samples = quorvane::test::IsolatedTest::sourceDir() / "standins/zuduzuru/samples";
    return QString::fromStdString((samples / (documentType.toStdString() + ".xml")).string());
}

// The text of a sample document.
inline QString sampleText(const QString& documentType)
{
    QFile file(samplePath(documentType));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// Puts a sample into the inbox with `zuduzuru-server submit`, as a person would; answers the
// inbox file's name.
inline QString submitSample(const std::filesystem::path& serverProgram, const QString& documentType,
                            bool asWrite = false)
{
    QStringList arguments{QStringLiteral("submit")};
    if (asWrite)
        arguments << QStringLiteral("--write");
    arguments << samplePath(documentType);
    const auto run = quorvane::test::runProgram(QString::fromStdString(serverProgram.string()), arguments);
    EXPECT_EQ(run.exitCode, 0) << run.err.join(u'\n').toStdString();
    const QString line = run.out.value(0);
    EXPECT_TRUE(line.startsWith(QStringLiteral("submitted "))) << line.toStdString();
    return QFileInfo(line.mid(10)).fileName();
}

inline QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// A Qt application object for the tests that run an event loop in this process.
class CoreApplication {
public:
    CoreApplication() : m_app(QCoreApplication::instance() ? nullptr : new QCoreApplication(m_argc, m_argv)) { }

private:
    int m_argc = 1;
    char m_name[14] = "zuduzuru_test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

// Runs the thread's event loop until `done` says so; a guard ends a loop that would never end.
inline void runLoopUntil(const std::function<bool()>& done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(10);
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
}

} // namespace zuduzurutest
