#pragma once
#include "listener/registration/ColumnList.h"
#include "listener/registration/DocumentCommit.h"
#include "listener/registration/MainWindowServices.h"
#include "listener/registration/MappingTemplates.h"
#include "listener/registration/RecordTypes.h"
#include "listener/registration/RegistrationServices.h"

#include <optional>

namespace listener {

// Document registration as the main window reaches it, with the handlers of ZuduZuru's events.
class DocumentRegistration : public RegistrationServices {
public:
    explicit DocumentRegistration(MainWindowServices& window)
        : m_window(window),
          m_columns(window),
          m_recordTypes(window),
          m_templates(window, m_recordTypes),
          m_commit(window)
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

    // A received document: applies edited settings, takes the destination from the type name,
    // refuses a document without text, then registers it (Auto Register) or opens it in the
    // mapping builder (Configure). The result goes back to ZuduZuru: -1 registered, 1 not
    // registered or handled in Configure mode or stopped by a failure; otherwise as passed
    // (as for a database that cannot be used for now, so that the server holds it).
    // One document at a time: one that arrives while a box of the running one is up keeps its
    // result as passed, so the server keeps it.
    void DataRead(vb::Variant& document, const vb::Variant& request, vb::Variant& result) override;
    // Nothing to do for a document written back: the result stays as passed.
    void DataWrite(const vb::Variant& document, const vb::Variant& request, vb::Variant& result) override;
    // Shows ZuduZuru's error in a box with the program's title and waits for it to be closed.
    void Error(const QString& date, const QString& time, const QString& value, const QString& description,
               const QString& procedure) override;

    // "BCUID-" and the number written with at least four digits.
    static QString GetUniqueID(int16_t number);

    // Registers the document the window holds: 0, or -1/-2/-3 (see DocumentCommit).
    int16_t CommitData() { return m_commit.CommitData(); }

    const ColumnList& columns() const { return m_columns; }

private:
    // Where an answer to a written document would go; there is none.
    static bool Respond() { return false; }
    // Registers the document the window holds; the result to give back, or none when the
    // columns or the template did not load.
    std::optional<int32_t> autoRegister(const vb::Variant& document, const QString& documentType);
    // Opens the document in the mapping builder, or shows why it cannot be built on. Always 1.
    int32_t configure(const vb::Variant& document, const QString& documentType);
    // A new mapping builder window on the document, shown without waiting for it.
    void openMappingBuilder(const vb::Variant& document);
    void setStatus(const QString& text);
    QString statusText() const;

    MainWindowServices& m_window;
    bool m_reading = false;
    ColumnList m_columns;
    RecordTypes m_recordTypes;
    MappingTemplates m_templates;
    DocumentCommit m_commit;
};

} // namespace listener
