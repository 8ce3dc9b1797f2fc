/*
 * Collects the failures of scripted doubles, prefixing each with the recorder's name, and stops
 * programs that never stop asking.
 */
#include "platform/ui/ScriptFailure.h"

#include <QDebug>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace ui {

ScriptFailure::ScriptFailure(const QString& message) : m_message(message), m_what(message.toStdString())
{
}

ScriptRecorder::ScriptRecorder(QString what) : m_what(std::move(what))
{
}

void ScriptRecorder::countInteraction()
{
    ++m_interactions;
    if (m_interactions <= m_cap)
        return;
    const QString message = QStringLiteral("%1: more than %2 interactions; the program keeps asking").arg(m_what).arg(m_cap);
    // With the cap at 100, interactions 101 to 210 throw and number 211 aborts. The failures go to
    // stderr first, since nothing can report them after the abort.
    if (m_interactions > 2 * m_cap + 10) {
        std::fprintf(stderr, "%s\n%s\n", qPrintable(message), qPrintable(m_failures.join(QLatin1Char('\n'))));
        std::fflush(stderr);
        std::abort();
    }
    fail(message);
}

void ScriptRecorder::record(const QString& message)
{
    const QString full = m_what + QStringLiteral(": ") + message;
    m_failures.append(full);
    if (m_onFailure)
        m_onFailure(full);
}

void ScriptRecorder::fail(const QString& message)
{
    record(message);
    throw ScriptFailure(m_what + QStringLiteral(": ") + message);
}

} // namespace ui
