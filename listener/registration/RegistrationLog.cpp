#include "listener/registration/RegistrationLog.h"

#include "listener/registration/MainWindowServices.h"
#include "listener/registration/ErrorRoutines.h"

#include "platform/vb/Clock.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/StepRunner.h"
#include "platform/vb/Strings.h"
#include "platform/win32/LastError.h"
#include "platform/win32/LogFiles.h"
#include "platform/win32/Paths.h"
#include "platform/win32/SystemInfo.h"

#include <QByteArray>

namespace listener {

void RegistrationLog::WriteLog(const QString& message)
{
    vb::StepRunner proc(QStringLiteral("frmMain.WriteLog"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    proc.step([&] {
        const QString path = m_window.TemplateStore() + QStringLiteral("\\") + QString::fromLatin1(FileName);
        const std::string native = win32::nativePath(path.toStdString());
        if (native.empty())
            throw vb::Error(76, QStringLiteral("Path not found"));
        // Opened without following a link, so the log never writes through one into another file.
        const QByteArray header = QByteArrayLiteral("QUORVANE PORTVIGIL REGISTRATION LOG - Created on ")
            + vb::Format(vb::Today(), QStringLiteral("dd/mm/yyyy")).toUtf8() + QByteArrayLiteral("\r\n\r\n");
        const QByteArray bytes = message.toUtf8() + QByteArrayLiteral("\r\n");
        win32::LogAppendFailure failure = win32::LogAppendFailure::None;
        win32::appendToLogFile(native, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                               std::string_view(header.constData(), static_cast<size_t>(header.size())), &failure);
        if (failure == win32::LogAppendFailure::Open)
            throw vb::Error(75, QStringLiteral("Path/File access error"));
        if (failure == win32::LogAppendFailure::Write)
            throw vb::Error(57, QStringLiteral("Device I/O error"));
    });
}

} // namespace listener

namespace GeneralRoutines {

QString NTDomainUserName()
{
    QString name;
    vb::StepRunner proc(QStringLiteral("GeneralRoutines.NTDomainUserName"),
                        [](const QString& label) { return ErrorHandler(label); });
    proc.step([&] {
        char buffer[255] = {};
        win32::DWORD size = sizeof buffer;
        if (!win32::GetUserNameA(buffer, &size) || size == 0)
            throw vb::Error(5, QStringLiteral("Invalid procedure call or argument"));
        name = vb::Trim(QString::fromLocal8Bit(buffer, static_cast<qsizetype>(size) - 1));
    });
    return name;
}

} // namespace GeneralRoutines
