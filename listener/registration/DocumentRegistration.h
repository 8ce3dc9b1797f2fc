#pragma once
#include "listener/registration/ColumnList.h"
#include "listener/registration/DocumentCommit.h"
#include "listener/registration/MainWindowServices.h"
#include "listener/registration/MappingTemplates.h"
#include "listener/registration/RecordTypes.h"
#include "listener/registration/RegistrationServices.h"

namespace listener {

// Document registration as the main window reaches it. Operations that are not built yet raise
// 0x80004001 (not implemented), so a caller's error routine sees a failure and never a success.
class DocumentRegistration : public RegistrationServices {
public:
    explicit DocumentRegistration(MainWindowServices& window)
        : m_columns(window), m_recordTypes(window), m_templates(window, m_recordTypes), m_commit(window)
    {
    }

    bool LoadControl() override { return m_columns.LoadControl(); }
    int16_t LoadMapping(const QString& fileName) override { return m_templates.LoadMapping(fileName); }
    bool CollectDefaults() override { return m_recordTypes.CollectDefaults(); }
    bool LoadDefaults(const QString& recordType) override { return m_recordTypes.LoadDefaults(recordType); }
    void DisplayDefaults() override { m_recordTypes.DisplayDefaults(); }
    bool DataDictionaryDescription() override { return m_columns.DataDictionaryDescription(); }
    void SaveMappingTemplate() override { m_templates.SaveMappingTemplate(); }
    void tvwDefaults_Click() override { m_recordTypes.tvwDefaults_Click(); }

    void DataRead(vb::Variant& document, const vb::Variant& request, vb::Variant& result) override;
    void DataWrite(const vb::Variant& document, const vb::Variant& request, vb::Variant& result) override;
    void Error(const QString& date, const QString& time, const QString& value, const QString& description,
               const QString& procedure) override;

    // Registers the document the window holds: 0, or -1/-2/-3 (see DocumentCommit).
    int16_t CommitData() { return m_commit.CommitData(); }

    const ColumnList& columns() const { return m_columns; }

private:
    ColumnList m_columns;
    RecordTypes m_recordTypes;
    MappingTemplates m_templates;
    DocumentCommit m_commit;
};

} // namespace listener
