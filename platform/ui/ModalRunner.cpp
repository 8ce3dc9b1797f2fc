/*
 * Shows modal forms in a nested event loop and keeps, for each thread, the runner that showModal
 * uses. An installed runner wins over the event-loop one. Scopes restore the runner they replaced,
 * so nested scopes must end in reverse order.
 */
#include "platform/ui/ModalRunner.h"

#include "platform/ui/CannotAsk.h"
#include "platform/ui/Form.h"

#include <QEventLoop>
#include <QPointer>

namespace ui {

namespace {

ModalRunner*& installedRunner()
{
    thread_local ModalRunner* runner = nullptr;
    return runner;
}

} // namespace

void EventLoopModalRunner::run(Form& form)
{
    form.Load();
    if (!form.isLoaded())
        return;
    // A form that is still there after its Load waits for someone to answer it.
    if (!personCanAnswer()) {
        const QString prompt = form.Caption().isEmpty() ? form.objectName() : form.Caption();
        form.unloadWithoutEvents();
        raiseCannotAsk(prompt);
    }
    QPointer<Form> guard(&form);
    QEventLoop loop;
    QObject::connect(&form, &Form::unloaded, &loop, &QEventLoop::quit);
    QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
    const Qt::WindowModality previous = form.windowModality();
    form.setWindowModality(Qt::ApplicationModal);
    form.Show();
    // Show may already have unloaded the form. A quit sent before exec is lost, and the loop would
    // then wait for a signal that has already passed.
    if (form.isLoaded())
        loop.exec();
    // Null when the form was deleted while the loop ran.
    if (guard)
        guard->setWindowModality(previous);
}

ModalRunner& currentModalRunner()
{
    if (ModalRunner* r = installedRunner())
        return *r;
    thread_local EventLoopModalRunner eventLoop;
    return eventLoop;
}

void showModal(Form& form)
{
    currentModalRunner().run(form);
}

ScopedModalRunner::ScopedModalRunner(ModalRunner& runner) : m_previous(installedRunner())
{
    installedRunner() = &runner;
}

ScopedModalRunner::~ScopedModalRunner()
{
    installedRunner() = m_previous;
}

} // namespace ui
