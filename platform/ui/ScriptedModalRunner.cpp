/*
 * Plays queued scripts against modal forms instead of waiting for a person. Scripts are queued per
 * form name and used in order, one for each showing that survives Load. Problems are recorded as
 * failures, and verify reports the scripts left over.
 */
#include "platform/ui/ScriptedModalRunner.h"

#include "platform/ui/Application.h"
#include "platform/ui/ErrorRouting.h"
#include "platform/ui/Form.h"

#include <QPointer>

namespace ui {

ScriptedModalRunner::ScriptedModalRunner() : ScriptRecorder(QStringLiteral("scripted modal runner"))
{
}

void ScriptedModalRunner::expect(const QString& formName, Script script)
{
    m_scripts[formName].push_back(std::move(script));
}

int ScriptedModalRunner::remaining() const
{
    int n = 0;
    for (const auto& queue : m_scripts)
        n += static_cast<int>(queue.size());
    return n;
}

bool ScriptedModalRunner::verify()
{
    // Worked out before the queues are cleared below, which leaves the runner empty for new
    // expectations.
    const bool clean = remaining() == 0;
    for (auto it = m_scripts.cbegin(); it != m_scripts.cend(); ++it) {
        if (!it->empty())
            record(QStringLiteral("%1 script(s) for form %2 never ran").arg(it->size()).arg(it.key()));
    }
    m_scripts.clear();
    return clean;
}

void ScriptedModalRunner::run(Form& form)
{
    countInteraction();
    // Copied now because the messages below may need it after the script has destroyed the form.
    const QString name = form.objectName();
    form.Load();
    if (!form.isLoaded())
        return;
    auto queue = m_scripts.find(name);
    if (queue == m_scripts.end() || queue->empty()) {
        // Taken down first, because fail throws and would leave the form loaded.
        form.unloadWithoutEvents();
        fail(QStringLiteral("form %1 was shown modally without a script").arg(name));
    }
    Script script = std::move(queue->front());
    // Removed before it runs, so a script that shows the same form again gets the next one in the
    // queue.
    queue->pop_front();

    QPointer<Form> live(&form);
    const Qt::WindowModality previous = form.windowModality();
    form.setWindowModality(Qt::ApplicationModal);
    form.Show();
    DoEvents();
    if (live && form.isLoaded()) {
        try {
            script(form);
        } catch (const ScriptFailure&) {
            // Already recorded where it happened.
        } catch (...) {
            record(QStringLiteral("the script for form %1 failed: %2").arg(name, describeError(std::current_exception())));
        }
    }
    DoEvents();
    if (!live)
        return;
    if (form.isLoaded()) {
        record(QStringLiteral("the script for form %1 left it open").arg(name));
        // Whatever the script did, a form that still exists is unloaded when run returns, as
        // callers of a modal form expect.
        form.unloadWithoutEvents();
    }
    form.setWindowModality(previous);
}

} // namespace ui
