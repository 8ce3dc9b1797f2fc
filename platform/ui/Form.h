#pragma once
#include "platform/ui/ErrorRouting.h"

#include <QWidget>

class QAbstractButton;

namespace ui {

// Base of every form. The form's objectName is the original form's name and its controls'
// objectNames are the original control names. Positions and sizes are in twips and refer to
// the outer window, as a VB form's do. The VB events run in VB's order:
// Load (first use), Resize and Activate (when shown), QueryUnload and Unload (when unloaded).
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& caption) { setWindowTitle(caption); }

    double Width() const;
    double Height() const;
    double Left() const;
    double Top() const;
    void setWidth(double twips);
    void setHeight(double twips);
    void setLeft(double twips);
    void setTop(double twips);

    // The window handle; it finds the form again through QWidget::find.
    WId hwnd();

    bool isLoaded() const { return m_loaded; }
    // Loads the form unless it is loaded: runs Form_Load. Its failures reach the caller.
    void Load();
    // Shows the form modeless, loading it first.
    void Show();
    // Shows the form modally through the current modal runner; returns when it is unloaded.
    void ShowModal();
    void Hide() { hide(); }
    // Runs QueryUnload and Unload; either may cancel. Returns true when the form is unloaded.
    bool Unload(int unloadMode = 1 /* vbFormCode */);
    // Takes the form down without asking it: for runners cleaning up after a failed script.
    void unloadWithoutEvents();

    // VB's Default and Cancel buttons: Enter presses the one, Esc the other. Without them the
    // keys do nothing.
    void setDefaultButton(QAbstractButton* button) { m_defaultButton = button; }
    void setCancelButton(QAbstractButton* button) { m_cancelButton = button; }

signals:
    void loaded();
    void unloaded();

protected:
    virtual void Form_Load() { }
    virtual void Form_Activate() { }
    virtual void Form_Resize() { }
    virtual void Form_QueryUnload(int& cancel, int unloadMode)
    {
        (void)cancel;
        (void)unloadMode;
    }
    virtual void Form_Unload(int& cancel) { (void)cancel; }

    // Where a failure of one of this form's event handlers goes. Forms whose original had an
    // error routine override it; the default routes to the thread's error handler.
    virtual void handleEventError(const QString& procedure, std::exception_ptr error);

    // Runs an event handler of this form; a failure goes to handleEventError.
    template <typename Fn>
    void guard(const QString& procedure, Fn&& fn) noexcept
    {
        try {
            std::forward<Fn>(fn)();
        } catch (...) {
            reportEventError(procedure, std::current_exception());
        }
    }

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void reportEventError(const QString& procedure, std::exception_ptr error) noexcept;
    QString procedure(const char* event) const;
    QSize frameExtra() const;

    bool m_loaded = false;
    bool m_unloading = false;
    QAbstractButton* m_defaultButton = nullptr;
    QAbstractButton* m_cancelButton = nullptr;
};

} // namespace ui
