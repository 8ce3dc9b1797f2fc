#pragma once
// What the component layer's tests share: the libraries and tool the build made for them,
// readable values in failure messages, and a check for a raised VB error.
#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Variant.h"

#include <QCoreApplication>
#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

#include "BuiltPaths.h"

namespace comtest {

inline const QString widgetLibrary = QStringLiteral(COMTEST_WIDGET_LIBRARY);
inline const QString plainLibrary = QStringLiteral(COMTEST_PLAIN_LIBRARY);
inline const QString comcallProgram = QStringLiteral(COMCALL_PROGRAM);

inline const QString widgetProgId = QStringLiteral("QuorvaneComTest.Widget");
inline const QString widgetClsid = QStringLiteral("{5C0A81E2-3F4B-4D6A-9E1C-7B2D8F0A1C11}");

using quorvane::test::raisedBy;

// A Qt application object for the tests that need an event loop.
class CoreApplication {
public:
    CoreApplication() : m_app(QCoreApplication::instance() ? nullptr : new QCoreApplication(m_argc, m_argv)) { }

private:
    int m_argc = 1;
    char m_name[9] = "com_test";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QCoreApplication> m_app;
};

} // namespace comtest

namespace vb {
inline void PrintTo(const Variant& value, std::ostream* os)
{
    *os << TypeName(value).toStdString();
    if (!value.isObject() && !value.isNull() && !value.isMissing() && !value.isEmpty())
        *os << ' ' << CStr(value).toStdString();
}
} // namespace vb
