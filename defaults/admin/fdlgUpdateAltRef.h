#pragma once
#include "platform/ui/Form.h"

#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

namespace ui {
class TextBox;
}

namespace defaults {

class fdlgCompExpression;
class frmManagement;

// "Update Composite Expressions": recomputes the composite field selected in the administration
// window for the rows of the application's table that the administrator's filter selects, with
// the template of the composite builder underneath, and can index the field. The work is done
// by CompositeUpdater; the dialog shows its progress and lets Cancel stop it after a row.
class fdlgUpdateAltRef : public ui::Form {
    Q_OBJECT
public:
    fdlgUpdateAltRef(fdlgCompExpression& builder, frmManagement& management);
    ~fdlgUpdateAltRef() override;

    static constexpr const char* InitialFilter = "AltRef LIKE 'QDL%' OR AltRef IS NULL\r\n";
    static constexpr const char* IndexCreatedMessage = "Index successfully created";

    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& value) { m_databaseName = value; }
    QString DBOwner() const { return m_dbOwner; }
    void setDBOwner(const QString& value) { m_dbOwner = value; }
    QString TableName() const { return m_tableName; }
    void setTableName(const QString& value) { m_tableName = value; }
    QString AltRefName() const { return m_altRefName; }
    void setAltRefName(const QString& value) { m_altRefName = value; }
    QString appCode() const { return m_strAppCode; }

    // The data class of a column of TableName ("Numeric Data", ...), empty when its type cannot
    // be read.
    QString CalculateDTypes2(const QString& field) const;

    bool running() const { return m_running; }

protected:
    void Form_Load() override;
    void Form_QueryUnload(int& cancel, int unloadMode) override;

private:
    void loadProperties();
    void cmdUpdate_Click();
    void cmdIndexField_Click();
    void cmdCancel_Click();
    // Shows the run's progress after a row; false once Cancel asked to stop.
    bool rowWritten(int32_t rowsWritten, int32_t count);
    void setRunning(bool running);

    fdlgCompExpression& m_builder;
    frmManagement& m_management;
    QString m_databaseName;
    QString m_dbOwner;
    QString m_tableName;
    QString m_altRefName;
    QString m_strAppCode;
    bool m_loadedProperties = false;
    bool m_running = false;
    bool m_stopRequested = false;

    ui::TextBox* m_txtWhereClause = nullptr;
    QProgressBar* m_prgProgress = nullptr;
    ui::TextBox* m_txtStatus = nullptr;
    ui::TextBox* m_txtTimeRemaining = nullptr;
    QPushButton* m_cmdUpdate = nullptr;
    QPushButton* m_cmdIndexField = nullptr;
    QPushButton* m_cmdCancel = nullptr;
};

} // namespace defaults
