#pragma once
#include "platform/ui/Predeclared.h"

#include "platform/ui/Form.h"

#include <QElapsedTimer>
#include <QString>
#include <QTimer>

class QProgressBar;
class QPushButton;

namespace defaults {

// "Creating Record...": the modal progress dialog that CreateRecord shows. Its load runs the
// whole creation on the engine's current object and unloads it again, so showing it returns
// when the creation has ended; the user never works with it, and Cancel and Esc do nothing.
//
// It comes on screen only when the creation outlasts ShowDelayMilliseconds, as a progress
// dialog with a minimum duration does: most creations are over before a person could read it,
// and painting it would cost more than the creation. Once due, it comes up at the next step of
// the creation, in an event loop, or while a statement runs long or waits for a lock; and it
// comes up before any prompt of the creation, so that the prompt appears on top of it.
class fdlgCreatingRecord : public ui::Form, public ui::Predeclared<fdlgCreatingRecord> {
    Q_OBJECT
public:
    fdlgCreatingRecord();
    ~fdlgCreatingRecord() override;

    // The foreign key before the load, the creation's result after it.
    const QString& CreateRecord() const { return m_createRecord; }
    void setCreateRecord(const QString& value) { m_createRecord = value; }

    QProgressBar& ctlProgBar() { return *m_progBar; }

    static constexpr int ShowDelayMilliseconds = 200;
    // While shown, the dialog is painted at most this often, however often the bar moves.
    static constexpr int RepaintMilliseconds = 40;

    // On screen now and painted, while loaded: before a prompt.
    void showNow();
    // The bar's range (from 0) and position; it moves on screen within the repaint limit.
    void setProgressRange(int maximum);
    void advanceProgress();
    int progressValue() const { return m_progress; }
    // Comes on screen once the creation has outlasted the delay; repaints within the limit.
    void refresh();

protected:
    void Form_Load() override;

private:
    void startDeferredShow();
    void paintProgress();

    QString m_createRecord;
    QTimer m_showTimer;
    QElapsedTimer m_sinceLoad;
    QElapsedTimer m_lastPaint;
    int m_progress = 0;
    QProgressBar* m_progBar;
    QPushButton* m_cmdCancel;
};

} // namespace defaults
