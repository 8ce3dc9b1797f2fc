#include "listener/registration/DocumentRegistration.h"

#include "listener/registration/ColumnListView.h"
#include "listener/registration/frmBuildMapping.h"

#include "platform/com/Object.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Node.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/StepRunner.h"
#include "platform/xml/Document.h"

#include <QTabWidget>

#include <cstdio>

namespace listener {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The main window's option tabs and the record-type page of its template tabs.
constexpr int MonitorTab = 1;
constexpr int TemplatesTab = 2;
constexpr int SettingsTab = 3;
constexpr int RecordTypesPage = 1;

// The answer that ends a procedure at its failure.
constexpr int LeaveProcedure = 0;

QString documentText(const vb::Variant& document, const char* operation)
{
    return vb::CStr(com::CallByName(document, QString::fromLatin1(operation), com::CallKind::PropertyGet));
}

// One line on standard output for each document that Auto Register handled: its type and the
// outcome, with the new reference or the reason, so a run outside the job script shows its work.
void reportOutcome(const QString& documentType, const QString& outcome)
{
    const QByteArray line = (documentType + QStringLiteral(": ") + outcome + u'\n').toUtf8();
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

} // namespace

// The picture of the current record type's node.
constexpr int CurrentTypePicture = 2;

void DocumentRegistration::takeEdits()
{
    if (ui::ListView* list = m_window.lstControl())
        m_model = m_shown.read(*list);
}

void DocumentRegistration::showMappings()
{
    if (ui::ListView* list = m_window.lstControl())
        m_shown.showMappings(*list, m_model);
}

QString DocumentRegistration::columnsKey() const
{
    const RegistrationSettings settings = m_window.settings();
    return QString::number(settings.destination.code) + u'\n' + settings.destination.connectionString + u'\n'
        + m_window.variables().m_strSchemaQuery + u'\n' + QString::number(settings.ddInstalled);
}

void DocumentRegistration::forgetKept()
{
    m_keptColumns.clear();
    m_recordTypes.forget();
}

bool DocumentRegistration::loadColumns(bool reuse)
{
    const QString key = columnsKey();
    const auto kept = m_keptColumns.find(key);
    bool loaded = true;
    if (reuse && kept != m_keptColumns.end()) {
        m_model = kept->second;
    } else {
        if (kept != m_keptColumns.end())
            m_keptColumns.erase(kept);
        loaded = m_columns.LoadControl(m_model);
        if (loaded)
            m_keptColumns[key] = m_model;
    }
    vb::StepRunner proc(QStringLiteral("frmMain.LoadControl"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    proc.step([&] { m_shown.showColumns(*m_window.lstControl(), m_window.ImageList1(), m_model); });
    return loaded;
}

bool DocumentRegistration::LoadControl()
{
    return loadColumns(false);
}

void DocumentRegistration::show(Show when)
{
    if (when == Show::Now)
        showMappings();
    else
        m_listBehind = true;
}

void DocumentRegistration::catchUpList()
{
    if (!m_listBehind)
        return;
    m_listBehind = false;
    showMappings();
}

int16_t DocumentRegistration::LoadMapping(const QString& fileName)
{
    catchUpList();
    takeEdits();
    int16_t loaded = 0;
    try {
        loaded = m_templates.LoadMapping(fileName, m_model, *this);
    } catch (...) {
        // What the key lines gave is shown, as it would have been had the load gone on.
        catchUpList();
        throw;
    }
    showMappings();
    m_listBehind = false;
    return loaded;
}

void DocumentRegistration::applicationCode(const QString& code)
{
    // The code is set before the catalogue is read, so the record types come from the
    // template's application, and again after, as the tree's click may have changed it.
    vb::StepRunner proc(QStringLiteral("frmMain.LoadMapping"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    proc.step([&] { m_window.setCurrentApplicationCode(code); });
    proc.step([&] { m_recordTypes.collectOnce(); });
    proc.step([&] { displayDefaults(Show::WithTheTemplate); });
    proc.step([&] { m_window.setCurrentApplicationCode(code); });
}

void DocumentRegistration::recordType(const QString& recordType)
{
    vb::StepRunner proc(QStringLiteral("frmMain.LoadMapping"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    proc.step([&] { loadDefaults(recordType, Show::WithTheTemplate); });
    proc.step([&] {
        ui::TreeView& tree = *m_window.tvwDefaults();
        m_typeTree.mark(tree, m_typeTree.nodesOf(tree, recordType), CurrentTypePicture);
    });
}

bool DocumentRegistration::LoadDefaults(const QString& recordType)
{
    catchUpList();
    takeEdits();
    return loadDefaults(recordType, Show::Now);
}

bool DocumentRegistration::loadDefaults(const QString& recordType, Show when)
{
    const bool loaded = m_recordTypes.LoadDefaults(m_model, recordType);
    show(when);
    return loaded;
}

void DocumentRegistration::DisplayDefaults()
{
    catchUpList();
    takeEdits();
    displayDefaults(Show::Now);
}

void DocumentRegistration::displayDefaults(Show when)
{
    ui::TreeView* tree = m_window.tvwDefaults();
    const QString current = m_window.variables().m_strDefaultType;
    const QString currentKey = current + QStringLiteral("_C");
    // A tree built from this catalogue and changed by nothing but registration since is not
    // built again: it is brought to where a new build leaves it (the first application open,
    // the current record type selected, marked and clicked; the others show picture 0, which
    // the click gives them).
    ui::Node* const currentNode = current.isEmpty() || !m_typeTree.holds(*tree, m_recordTypes.generation())
        ? nullptr
        : m_typeTree.find(*tree, currentKey);
    if (!currentNode) {
        buildRecordTypes(when);
        return;
    }
    vb::StepRunner proc(QStringLiteral("frmMain.DisplayDefaults"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    for (ColumnMapping& column : m_model)
        column.defaultValue.clear();
    proc.step([&] { show(when); });
    proc.step([&] { m_typeTree.select(*tree, currentNode); });
    proc.step([&] { clickRecordType(when); });
}

void DocumentRegistration::buildRecordTypes(Show when)
{
    vb::StepRunner proc(QStringLiteral("frmMain.DisplayDefaults"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    ui::TreeView* tree = m_window.tvwDefaults();
    if (tree->topLevelItemCount() > 0) {
        proc.step([&] { tree->Clear(); });
        for (ColumnMapping& column : m_model)
            column.defaultValue.clear();
        proc.step([&] { show(when); });
    }
    const std::vector<RecordTypes::Entry>& catalogue = m_recordTypes.catalogue();
    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // Known as built only when every node went in.
    bool whole = true;
    for (size_t index = 0; index < catalogue.size(); ++index) {
        const RecordTypes::Entry& entry = catalogue[index];
        const RecordTypes::Entry* previous = index == 0 ? nullptr : &catalogue[index - 1];
        if (!previous || !same(entry.description, previous->description))
            whole = proc.step([&] {
                tree->add(QString(), ui::tvwLast, entry.description + QStringLiteral("_P"), entry.description);
            }) && whole;
        // A new description alone starts no new record-type node.
        if (!previous || !same(entry.recordType, previous->recordType))
            whole = proc.step([&] {
                tree->add(entry.description + QStringLiteral("_P"), ui::tvwChild,
                          entry.recordType + QStringLiteral("_C"), entry.recordType);
            }) && whole;
    }
    whole = proc.step([&] {
        if (tree->topLevelItemCount() == 0)
            throw vb::Error(35600);
        static_cast<ui::Node*>(tree->topLevelItem(0))->setExpanded(true);
    }) && whole;
    if (whole)
        m_typeTree.built(*tree, m_recordTypes.generation());
    const QString current = m_window.variables().m_strDefaultType;
    if (!current.isEmpty()) {
        proc.step([&] {
            m_typeTree.change(*tree, false,
                              [&] { tree->node(current + QStringLiteral("_C"))->setImage(CurrentTypePicture); });
        });
        proc.step([&] { m_typeTree.select(*tree, tree->node(current + QStringLiteral("_C"))); });
        proc.step([&] { clickRecordType(when); });
    }
}

void DocumentRegistration::tvwDefaults_Click()
{
    catchUpList();
    takeEdits();
    clickRecordType(Show::Now);
}

void DocumentRegistration::clickRecordType(Show when)
{
    vb::StepRunner proc(QStringLiteral("frmMain.tvwDefaults_Click"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    ui::TreeView* tree = m_window.tvwDefaults();
    ui::Node* selected = nullptr;
    // Record-type nodes are keyed with "_C" at the end.
    proc.stepIf(
        [&] {
            // The node registration selected, when nothing else changed the tree since.
            selected = m_typeTree.selected(*tree);
            if (!selected)
                selected = tree->selectedItem();
            if (!selected)
                throw vb::Error(91);
            return selected->Key().endsWith(QStringLiteral("_C"), Qt::CaseInsensitive);
        },
        [&] {
            proc.step([&] { loadDefaults(selected->Text(), when); });
            // Picture 0 for every node but the selected one.
            proc.step([&] { m_typeTree.mark(*tree, {selected}, CurrentTypePicture); });
            proc.step([&] { m_window.variables().m_strDefaultType = selected->Text(); });
        });
}

bool DocumentRegistration::DataDictionaryDescription()
{
    // The descriptions go with the columns read from now on.
    m_keptColumns.clear();
    return m_columns.DataDictionaryDescription();
}

void DocumentRegistration::SaveMappingTemplate()
{
    catchUpList();
    takeEdits();
    QString name;
    vb::StepRunner proc(QStringLiteral("frmMain.SaveMappingTemplate"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    proc.step([&] { name = m_window.txtTemplateName()->Text(); });
    m_templates.SaveMappingTemplate(m_model, name);
}

int16_t DocumentRegistration::CommitData()
{
    takeEdits();
    const int16_t committed = m_commit.CommitData(m_model);
    if (m_commit.writeFailure() == DocumentCommit::WriteFailure::Update) {
        if (ui::TextBox* monitor = m_window.txtDGData())
            monitor->setText(monitor->Text() + crlf);
    }
    if (m_commit.writeFailure() != DocumentCommit::WriteFailure::None)
        forgetKept();
    return committed;
}

void DocumentRegistration::DataRead(vb::Variant& document, const vb::Variant&, vb::Variant& result)
{
    // A document that arrives while a box of the running registration waits for its answer is
    // not taken: the registration holds the window's document and column list until it ends.
    if (m_reading)
        return;
    m_reading = true;
    struct Done {
        bool& reading;
        ~Done() { reading = false; }
    } done{m_reading};

    // Any failure of the handler's own statements ends it and reports the document as not
    // registered.
    vb::StepRunner proc(QStringLiteral("frmMain.m_objDGate_DataRead"), [this](const QString& label) {
        m_window.ErrorHandler(label);
        return LeaveProcedure;
    });
    proc.step([&] {
        if (m_window.IsDirty())
            m_window.UpdateApplicationState();

        // The document is read before the destination is chosen, and judged after.
        const QString xmlText = documentText(document, "XmlText");
        xml::Document dom;
        dom.loadXML(xmlText);

        // A document that does not parse, or whose elements are all empty, has no text. The
        // DOM drops white space between elements; blanks alone are no text either.
        const bool noText = dom.text().trimmed().isEmpty();
        // A document registered or opened in the mapping builder has the destination's columns
        // shown straight after the switch; the list is left to that, which keeps the rows of
        // the same columns.
        const bool columnsShown = !noText && (m_window.ProgramMode() == 2 || m_window.ProgramMode() == 3);

        const QString documentType = documentText(document, "DocumentType");
        const QString prefix = documentType.left(4);
        if (prefix.compare(u"DGSA", Qt::CaseInsensitive) == 0)
            m_window.setDestinationDatabase(Destination::BuildingControl, !columnsShown);
        else if (prefix.compare(u"DGPP", Qt::CaseInsensitive) == 0)
            m_window.setDestinationDatabase(Destination::Planning, !columnsShown);

        if (noText) {
            m_window.tabOptions()->setSelectedIndex(MonitorTab);
            m_window.setStatus(QStringLiteral("XML is poorly formatted"));
            m_window.txtDGData()->setText(xmlText);
            if (m_window.ProgramMode() == 2)
                m_commit.log().WriteLog(QStringLiteral("XML is poorly formatted or holds no text (document type ")
                                        + documentType + QStringLiteral(", ") + QString::number(xmlText.size())
                                        + QStringLiteral(" characters) - not registered, left to the server to hold")
                                        + crlf);
            return;
        }

        switch (m_window.ProgramMode()) {
        case 2:
            if (const std::optional<int32_t> registered = autoRegister(document, documentType))
                result = *registered;
            break;
        case 3: result = configure(document, documentType); break;
        default:
            // Manual Register, or no usable mode after a failed settings load.
            break;
        }
    });
    if (proc.left())
        result = int32_t{1};
}

std::optional<int32_t> DocumentRegistration::autoRegister(const vb::Variant& document, const QString& documentType)
{
    WindowVariables& variables = m_window.variables();
    variables.m_strDocumentType = documentType;
    variables.m_objDGXML = document;
    if (!loadColumns(true)) {
        reportOutcome(documentType, QStringLiteral("not registered: the destination's columns could not be read"));
        return std::nullopt;
    }
    if (LoadMapping(documentType + QStringLiteral(".csv")) != 0) {
        m_window.setStatus(QStringLiteral("Unsucessful load of mapping document ") + documentType
                           + QStringLiteral(". Use configure mode"));
        reportOutcome(documentType, QStringLiteral("not registered: ") + m_window.statusText());
        return std::nullopt;
    }
    const int16_t committed = CommitData();
    // A record created but not updated leaves the creation's status up; the log says the rest.
    const QString status = m_window.statusText();
    if (committed == 0)
        reportOutcome(documentType, QStringLiteral("registered: ") + status);
    else if (committed == DocumentCommit::Held)
        reportOutcome(documentType, QStringLiteral("held for another delivery: ") + status);
    else if (status.startsWith(QStringLiteral("Record created with reference")))
        reportOutcome(documentType,
                      QStringLiteral("not registered: the created record could not be updated (see the "
                                     "registration log)"));
    else
        reportOutcome(documentType, QStringLiteral("not registered: ") + status);
    m_commit.log().WriteLog(QStringLiteral("End of session") + crlf);
    m_commit.log().WriteLog(QString(82, u'-') + crlf);
    m_commit.log().endSession();
    // A temporary failure leaves the result as passed: the server holds the document, to be
    // delivered again.
    if (committed == DocumentCommit::Held)
        return std::nullopt;
    return committed == 0 ? -1 : 1;
}

int32_t DocumentRegistration::configure(const vb::Variant& document, const QString& documentType)
{
    WindowVariables& variables = m_window.variables();
    variables.m_strDocumentType = documentType;
    m_window.txtTemplateName()->setText(documentType + QStringLiteral(".csv"));
    if (!loadColumns(true)) {
        // The destination's columns are the first thing to put right; the window keeps the
        // document it had.
        m_window.tabOptions()->setSelectedIndex(SettingsTab);
        return 1;
    }
    if (LoadMapping(documentType + QStringLiteral(".csv")) != 0) {
        m_window.setStatus(QStringLiteral("Please select a default and check that the mapping file exists"));
        m_window.txtDGData()->setText(documentText(document, "XmlText"));
        m_window.tabOptions()->setSelectedIndex(TemplatesTab);
        m_window.tabTemplates()->setCurrentIndex(RecordTypesPage);
        // No record type shows as chosen.
        m_typeTree.mark(*m_window.tvwDefaults(), {}, CurrentTypePicture);
        variables.m_objDGXML = document;
        return 1;
    }
    variables.m_objDGXML = document;
    openMappingBuilder(document);
    return 1;
}

void DocumentRegistration::openMappingBuilder(const vb::Variant& document)
{
    // A window of its own that goes with the main window, which it works on.
    frmBuildMapping::showNew(m_window, document, dynamic_cast<QWidget*>(&m_window));
}

void DocumentRegistration::DataWrite(const vb::Variant&, const vb::Variant&, vb::Variant&)
{
    Respond();
}

void DocumentRegistration::Error(const QString& date, const QString& time, const QString& value,
                                 const QString& description, const QString& procedure)
{
    vb::StepRunner proc(QStringLiteral("frmMain.m_objDGate_Error"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    const QString text = QStringLiteral("Error Description=") + description + crlf + QStringLiteral("Error Procedure=")
        + procedure + crlf + QStringLiteral("Error Value=") + value + crlf + QStringLiteral("Error Date=") + date + crlf
        + QStringLiteral("Error Time=") + time + crlf;
    // No title of its own: the box carries the program's.
    proc.step([&] { ui::MsgBox(text, ui::vbOKOnly + ui::vbMsgBoxSetForeground); });
}

QString DocumentRegistration::GetUniqueID(int16_t number)
{
    return QStringLiteral("BCUID-") + vb::Format(vb::Variant(number), QStringLiteral("0000"));
}

} // namespace listener
