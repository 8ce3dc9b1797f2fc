#include "listener/registration/DocumentRegistration.h"

#include "listener/registration/frmBuildMapping.h"

#include "platform/com/Object.h"
#include "platform/ui/Node.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TextBox.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Format.h"
#include "platform/vb/StepRunner.h"
#include "platform/xml/Document.h"

#include <QTabWidget>
#include <QTreeWidgetItemIterator>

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

// Building control and planning, by the first four letters of the document type.
constexpr int32_t BuildingControl = 1;
constexpr int32_t Planning = 2;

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

void DocumentRegistration::setStatus(const QString& text)
{
    m_window.stbStatusBar()->panel(QStringLiteral("monitoring"))->setText(text);
}

QString DocumentRegistration::statusText() const
{
    return m_window.stbStatusBar()->panel(QStringLiteral("monitoring"))->Text();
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

        const QString documentType = documentText(document, "DocumentType");
        const QString prefix = documentType.left(4);
        if (prefix.compare(u"DGSA", Qt::CaseInsensitive) == 0)
            m_window.setDestinationDatabase(BuildingControl);
        else if (prefix.compare(u"DGPP", Qt::CaseInsensitive) == 0)
            m_window.setDestinationDatabase(Planning);

        // A document that does not parse, or whose elements are all empty, has no text. The
        // DOM drops white space between elements; blanks alone are no text either.
        if (dom.text().trimmed().isEmpty()) {
            m_window.tabOptions()->setSelectedIndex(MonitorTab);
            setStatus(QStringLiteral("XML is poorly formatted"));
            m_window.txtDGData()->setText(xmlText);
            if (m_window.ProgramMode() == 2)
                m_commit.log().WriteLog(QStringLiteral("XML is poorly formatted or holds no text (document type ") + documentType
                                    + QStringLiteral(", ") + QString::number(xmlText.size())
                                    + QStringLiteral(" characters) - not registered, left to the server to hold") + crlf);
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
    if (!LoadControl()) {
        reportOutcome(documentType, QStringLiteral("not registered: the destination's columns could not be read"));
        return std::nullopt;
    }
    if (LoadMapping(documentType + QStringLiteral(".csv")) != 0) {
        setStatus(QStringLiteral("Unsucessful load of mapping document ") + documentType
                  + QStringLiteral(". Use configure mode"));
        reportOutcome(documentType, QStringLiteral("not registered: ") + statusText());
        return std::nullopt;
    }
    const int16_t committed = CommitData();
    // A record created but not updated leaves the creation's status up; the log says the rest.
    const QString status = statusText();
    if (committed == 0)
        reportOutcome(documentType, QStringLiteral("registered: ") + status);
    else if (committed == DocumentCommit::Held)
        reportOutcome(documentType, QStringLiteral("held for another delivery: ") + status);
    else if (status.startsWith(QStringLiteral("Record created with reference")))
        reportOutcome(documentType, QStringLiteral("not registered: the created record could not be updated (see the "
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
    if (!LoadControl()) {
        // The destination's columns are the first thing to put right; the window keeps the
        // document it had.
        m_window.tabOptions()->setSelectedIndex(SettingsTab);
        return 1;
    }
    if (LoadMapping(documentType + QStringLiteral(".csv")) != 0) {
        setStatus(QStringLiteral("Please select a default and check that the mapping file exists"));
        m_window.txtDGData()->setText(documentText(document, "XmlText"));
        m_window.tabOptions()->setSelectedIndex(TemplatesTab);
        m_window.tabTemplates()->setCurrentIndex(RecordTypesPage);
        // No record type shows as chosen.
        for (QTreeWidgetItemIterator it(m_window.tvwDefaults()); *it; ++it)
            static_cast<ui::Node*>(*it)->setImage(0);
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
