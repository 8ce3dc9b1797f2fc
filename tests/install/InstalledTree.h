#pragma once
// The install rules' folders, as the build configured them, and the commands that install and
// package the build.
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/qt/RunProgram.h"

#include <QProcessEnvironment>
#include <QString>

#include <filesystem>
#include <string>

namespace quorvane::test {

struct InstalledTree {
    std::filesystem::path prefix; // where the tree lies: DESTDIR followed by the prefix

    std::filesystem::path programs() const { return prefix / INSTALL_BINDIR; }
    std::filesystem::path components() const { return prefix / INSTALL_LIBDIR; }
    std::filesystem::path data() const { return prefix / INSTALL_DATADIR; }
};

inline QString text(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

// Installs the build with `cmake --install` under `destdir`, with the prefix a package uses.
inline ProgramRun installBuild(const std::filesystem::path& destdir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), text(destdir));
    return runProgram(QStringLiteral(CMAKE_PROGRAM),
                      {QStringLiteral("--install"), text(IsolatedTest::buildDir()), QStringLiteral("--prefix"),
                       QStringLiteral("/usr")},
                      environment);
}

} // namespace quorvane::test
