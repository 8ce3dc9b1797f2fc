#pragma once
#include "listener/registration/ColumnList.h"
#include "listener/registration/ColumnListView.h"
#include "listener/registration/DocumentCommit.h"
#include "listener/registration/MainWindowServices.h"
#include "listener/registration/MappingTemplates.h"
#include "listener/registration/RecordTypeTree.h"
#include "listener/registration/RecordTypes.h"
#include "listener/registration/RegistrationServices.h"

#include <map>
#include <optional>

namespace listener {

// Document registration as the main window reaches it, with the handlers of ZuduZuru's events.
// It is the window glue of registration: it holds the columns registration works on, shows
// them in the column list (through ColumnListView) and the record types in the tree, and takes
// back what the user changed in the list before each operation.
//
// The destination's columns are read once per destination and connection and kept; a received
// document reuses them, and so the record types of an application read for its template. What
// is kept is read again when the shell asks for it (LoadControl, CollectDefaults, a new data
// dictionary), when the destination, its connection or the data dictionary setting changes
// (they are kept per each), and is forgotten when a registration's write failed at the
// database.
class DocumentRegistration : public RegistrationServices, private MappingTemplates::KeyLines {
public:
    explicit DocumentRegistration(MainWindowControls& window)
        : m_window(window),
          m_columns(window),
          m_recordTypes(window),
          m_templates(window),
          m_commit(window)
    {
    }

    bool LoadControl() override;
    int16_t LoadMapping(const QString& fileName) override;
    bool CollectDefaults() override { return m_recordTypes.CollectDefaults(); }
    bool LoadDefaults(const QString& recordType) override;
    void DisplayDefaults() override;
    bool DataDictionaryDescription() override;
    void SaveMappingTemplate() override;
    void tvwDefaults_Click() override;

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

    // Registers the document the window holds with the columns of the list: 0, or -1/-2/-3
    // or DocumentCommit::Held (see DocumentCommit).
    int16_t CommitData();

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

    // The columns as the list holds them now, with what the user or the mapping builder changed.
    void takeEdits();
    void showMappings();
    // The destination's columns into the model and the list: those kept for the destination
    // when `reuse` and there are any, else read now (and kept when the read succeeded).
    bool loadColumns(bool reuse);
    QString columnsKey() const;
    // Forgets what was kept of the database.
    void forgetKept();
    // When the list shows the defaults given to the model: now, or once the template whose key
    // lines gave them is applied (the loader shows the list then).
    enum class Show { Now, WithTheTemplate };
    void show(Show when);
    // Shows what a template's key lines left for later, before the list is read: a key line
    // that leads to another of the handlers finds the list as the model is.
    void catchUpList();
    bool loadDefaults(const QString& recordType, Show when);
    void displayDefaults(Show when);
    // The tree built from the catalogue again, as displayDefaults() has always built it.
    void buildRecordTypes(Show when);
    void clickRecordType(Show when);

    // The template's key lines.
    void applicationCode(const QString& code) override;
    void recordType(const QString& recordType) override;

    MainWindowControls& m_window;
    bool m_reading = false;
    // The model holds defaults that the list does not show yet.
    bool m_listBehind = false;
    ColumnList m_columns;
    RecordTypes m_recordTypes;
    // What is known of the record-type tree as registration left it.
    RecordTypeTree m_typeTree;
    MappingTemplates m_templates;
    DocumentCommit m_commit;
    // The columns registration works on, as the list shows them.
    ColumnMappings m_model;
    // The column list as registration last left it.
    ShownColumns m_shown;
    // The columns read per destination, connection and data dictionary setting.
    std::map<QString, ColumnMappings> m_keptColumns;
};

} // namespace listener
