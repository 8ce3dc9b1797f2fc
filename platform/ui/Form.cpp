/*
 * Carries VB's form life cycle and outer-window geometry on a QWidget. Load sets m_loaded and runs
 * Form_Load; the resize and activation handlers run only while that flag is set, and Unload clears
 * it once neither query cancels. Handlers started by Qt events go through guard, so their failures
 * end in handleEventError or routeError, while those under a direct Load or Unload reach the
 * caller.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbConstants.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>

namespace ui {

// The comma expression calls Application::ensure before the QWidget base is constructed, since Qt
// requires an application object before the first widget.
Form::Form(const QString& name, QWidget* parent) : QWidget((Application::ensure(), parent), Qt::Window)
{
    setObjectName(name);
}

Form::~Form() = default;

QSize Form::frameExtra() const
{
    return frameGeometry().size() - geometry().size();
}

double Form::Width() const
{
    return twipsFromPixels(frameGeometry().width());
}

double Form::Height() const
{
    return twipsFromPixels(frameGeometry().height());
}

double Form::Left() const
{
    return twipsFromPixels(frameGeometry().x());
}

double Form::Top() const
{
    return twipsFromPixels(frameGeometry().y());
}

void Form::setWidth(double twips)
{
    // resize sets the inner size, so the frame comes off first: 200 pixels outside with 16 of
    // frame gives 184. A width below the frame's becomes 0.
    resize(std::max(0, pixelsFromTwips(twips) - frameExtra().width()), height());
}

void Form::setHeight(double twips)
{
    resize(width(), std::max(0, pixelsFromTwips(twips) - frameExtra().height()));
}

void Form::setLeft(double twips)
{
    move(pixelsFromTwips(twips), frameGeometry().y());
}

void Form::setTop(double twips)
{
    move(frameGeometry().x(), pixelsFromTwips(twips));
}

WId Form::hwnd()
{
    return winId();
}

void Form::Load()
{
    if (m_loaded)
        return;
    // Set before Form_Load, so a Load or Show called from that handler does not run it a second
    // time.
    m_loaded = true;
    Form_Load();
    emit loaded();
}

void Form::Show()
{
    Load();
    if (!m_loaded) // Form_Load unloaded the form again
        return;
    show();
    raise();
    activateWindow();
}

void Form::ShowModal()
{
    showModal(*this);
}

bool Form::Unload(int unloadMode)
{
    // A nested call during a running unload returns false without asking again; a form that is not
    // loaded reports true at once.
    if (!m_loaded || m_unloading)
        return !m_loaded;
    m_unloading = true;
    // Clears m_unloading on every way out, a cancel or a throwing handler included, so a later
    // Unload can ask again.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_unloading};
    int cancel = 0;
    Form_QueryUnload(cancel, unloadMode);
    if (cancel)
        return false;
    Form_Unload(cancel);
    if (cancel)
        return false;
    unloadWithoutEvents();
    return true;
}

void Form::unloadWithoutEvents()
{
    if (!m_loaded)
        return;
    // Cleared before hiding, so events caused by it no longer reach Form_Resize or Form_Activate,
    // and receivers of unloaded find isLoaded false.
    m_loaded = false;
    hide();
    emit unloaded();
}

QString Form::procedure(const char* event) const
{
    return objectName() + QStringLiteral(".Form_") + QLatin1String(event);
}

void Form::handleEventError(const QString& procedure, std::exception_ptr error)
{
    routeError(procedure, error);
}

void Form::reportEventError(const QString& procedure, std::exception_ptr error) noexcept
{
    try {
        handleEventError(procedure, error);
    } catch (...) {
        routeError(procedure, std::current_exception());
    }
}

void Form::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_loaded)
        guard(procedure("Resize"), [this] { Form_Resize(); });
}

void Form::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_loaded)
        guard(procedure("Activate"), [this] { Form_Activate(); });
}

void Form::closeEvent(QCloseEvent* event)
{
    // The window system asks to close the form: VB unloads it from the control menu.
    if (!m_loaded) {
        event->accept();
        return;
    }
    // Stays false when a handler throws inside guard, so a failed unload keeps the window open
    // just as a cancelled one does.
    bool done = false;
    guard(procedure("Unload"), [&] { done = Unload(vbFormControlMenu); });
    if (done)
        event->accept();
    else
        event->ignore();
}

void Form::keyPressEvent(QKeyEvent* event)
{
    // Enter on the keypad carries the keypad modifier, so that bit is masked out; Shift, Ctrl or
    // Alt keeps both buttons from being picked.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    QAbstractButton* target = nullptr;
    if (plain && event->key() == Qt::Key_Escape)
        target = m_cancelButton;
    else if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter))
        target = m_defaultButton;
    if (target && target->isEnabled() && target->isVisible()) {
        target->click();
        return;
    }
    if (event->key() == Qt::Key_Escape)
        return; // a form without a Cancel button ignores Esc
    QWidget::keyPressEvent(event);
}

} // namespace ui
