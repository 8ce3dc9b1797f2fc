#pragma once
#include "platform/ui/Predeclared.h"

#include "platform/ui/Form.h"

#include <QString>

class QProgressBar;
class QPushButton;

namespace defaults {

// "Creating Record...": the modal progress dialog that CreateRecord shows. Its load runs the
// whole creation on the engine's current object and unloads it again, so showing it returns
// when the creation has ended; the user never works with it, and Cancel and Esc do nothing.
class fdlgCreatingRecord : public ui::Form, public ui::Predeclared<fdlgCreatingRecord> {
    Q_OBJECT
public:
    fdlgCreatingRecord();
    ~fdlgCreatingRecord() override;


    // The foreign key before the load, the creation's result after it.
    const QString& CreateRecord() const { return m_createRecord; }
    void setCreateRecord(const QString& value) { m_createRecord = value; }

    QProgressBar& ctlProgBar() { return *m_progBar; }

protected:
    void Form_Load() override;

private:
    QString m_createRecord;
    QProgressBar* m_progBar;
    QPushButton* m_cmdCancel;
};

} // namespace defaults
