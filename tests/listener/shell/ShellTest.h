#pragma once
// What the shell's tests share: a test folder of their own (with its own log folder), a fixed
// clock, and the bytes of the error log.
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/TrayIcon.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Date.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <filesystem>

namespace shelltest {

// 12/03/2004 14:05:09.
inline vb::Date fixedMoment()
{
    return vb::Date::fromParts(2004, 3, 12, 14, 5, 9);
}

class ShellTest : public quorvane::test::UiTest {
protected:
    ShellTest() : m_clock(fixedMoment()) { }

    std::filesystem::path errorLog() const { return logFolder() / "Error.log"; }

    QByteArray errorLogBytes() const
    {
        QFile file(QString::fromStdString(errorLog().string()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll();
    }

private:
    vb::ScopedClock m_clock;
    // The shell as it runs on a desktop with a notification area; a test says otherwise where
    // it shows the program without one.
    ui::ScopedTrayAvailability m_tray{true};
};

} // namespace shelltest
