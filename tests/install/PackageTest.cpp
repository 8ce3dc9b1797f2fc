// `cpack -G DEB` makes a Debian package from the install rules, holding the programs, and
// depending on the packages they run with. Installing it is not tried here.
#include "InstalledTree.h"
#include "tests/fixtures/BackgroundProcess.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <chrono>

namespace {

namespace fs = std::filesystem;
using quorvane::test::BackgroundProcess;
using quorvane::test::runProgram;
using quorvane::test::text;

class PackageTest : public quorvane::test::IsolatedTest { };

TEST_F(PackageTest, TheDebianPackageHoldsTheProgramsAndNamesItsDependencies)
{
    const fs::path output = dir() / "package";
    // Packing takes a while (every program is copied, stripped, has its libraries looked up and
    // is compressed): minutes on a busy machine, within the install tests' own time limit.
    BackgroundProcess cpack(
        CPACK_PROGRAM, {"-G", "DEB", "--config", (buildDir() / "CPackConfig.cmake").string(), "-B", output.string()});
    const auto made = cpack.waitForExit(std::chrono::minutes(14));
    ASSERT_TRUE(made && made->exitCode == 0) << cpack.describe();
    fs::path package;
    for (const auto& entry : fs::directory_iterator(output)) {
        if (entry.path().extension() == ".deb")
            package = entry.path();
    }
    ASSERT_FALSE(package.empty()) << cpack.describe();
    EXPECT_EQ(package.filename().string().rfind("quorvane_" QUORVANE_VERSION "_", 0), 0u) << package;

    const auto contents = runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), text(package)});
    ASSERT_EQ(contents.exitCode, 0) << contents.err.join(u'\n').toStdString();
    const QString listing = contents.out.join(u'\n') + u'\n';
    const QString bin = QStringLiteral(" ./usr/") + QStringLiteral(INSTALL_BINDIR) + u'/';
    const QString lib = QStringLiteral(" ./usr/") + QStringLiteral(INSTALL_LIBDIR) + u'/';
    const QString files[] = {
        bin + QStringLiteral("comcall\n"),
        bin + QStringLiteral("QuorvanePortvigil\n"),
        bin + QStringLiteral("discstart2\n"),
        bin + QStringLiteral("zuduzuru-server -> "),
        bin + QStringLiteral("quorvane-run -> "),
        lib + QStringLiteral("zuduzuru-server\n"),
        lib + QStringLiteral("libqdlDefaults362.so\n"),
        lib + QStringLiteral("libZuduZuruClient.so\n"),
        QStringLiteral(" ./usr/share/applications/quorvane-portvigil.desktop\n"),
    };
    for (const QString& file : files)
        EXPECT_TRUE(listing.contains(file)) << file.toStdString() << '\n' << listing.toStdString();

    const auto depends =
        runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), text(package), QStringLiteral("Depends")});
    ASSERT_EQ(depends.exitCode, 0) << depends.err.join(u'\n').toStdString();
    const QString dependencies = depends.out.join(u' ');
    // The names without their versions ("libqt6core6 (>= 6.4)") and alternatives.
    QStringList names;
    for (const QString& dependency : dependencies.split(QRegularExpression(QStringLiteral("[,|]")), Qt::SkipEmptyParts))
        names << dependency.trimmed().section(u' ', 0, 0);
    // The libraries the programs link, found by what they link, and what they run without
    // linking it: the sqlite3 program of the database script and Qt's ODBC driver (SQLite files
    // are opened through SQLite's own library, not through a Qt driver).
    for (const char* needed :
         {"libqt6widgets6", "libqt6network6", "libsqlite3-0", "libpugixml1v5", "sqlite3", "libqt6sql6-odbc"}) {
        const QString name = QString::fromUtf8(needed);
        EXPECT_TRUE(names.contains(name) || names.contains(name + QStringLiteral("t64"))) << needed << '\n'
                                                                                          << dependencies.toStdString();
    }
    // Nothing that only the build needs.
    for (const QString& name : names)
        EXPECT_FALSE(name.endsWith(QStringLiteral("-dev"))) << dependencies.toStdString();
}

} // namespace
