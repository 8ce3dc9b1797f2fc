#include "listener/registration/DocumentCommit.h"

#include "listener/registration/MainWindowServices.h"
#include "listener/registration/ValueValidation.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/ColumnValues.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Dialect.h"
#include "platform/ado/Field.h"
#include "platform/ado/Fields.h"
#include "platform/ado/Recordset.h"
#include "platform/com/CreateObject.h"
#include "platform/com/Object.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TextBox.h"
#include "platform/vb/Clock.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/StepRunner.h"
#include "platform/vb/Strings.h"
#include "platform/xml/Document.h"
#include "platform/xml/Node.h"
#include "platform/xml/NodeList.h"

#include <optional>

namespace listener {

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString hyphens = QString(82, u'-');

// Column positions of the column list's rows.
constexpr int MappedColumn = 2;
constexpr int DefaultColumn = 3;
constexpr int AllowNulls = 5;

// What the engine answers instead of a key when it created nothing.
bool isStatusWord(const QString& answer)
{
    return answer.compare(u"Err", Qt::CaseInsensitive) == 0 || answer.compare(u"NoPerms", Qt::CaseInsensitive) == 0
           || answer.compare(u"False", Qt::CaseInsensitive) == 0;
}

// A document value found by name among the children of the search root.
struct Found {
    QString value;
    QString nodeName;
};

std::optional<Found> lookUp(const xml::Node& root, const QString& name)
{
    if (root.isNull())
        return std::nullopt;
    for (const xml::Node& child : root.childNodes()) {
        if (child.nodeType() == xml::NodeType::Element && child.nodeName().compare(name, Qt::CaseInsensitive) == 0)
            return Found{child.text(), child.nodeName()};
    }
    return std::nullopt;
}

QString quoted(const QString& text) { return u'\'' + DocumentCommit::Replace(text, QStringLiteral("'"), QStringLiteral("''")) + u'\''; }

vb::Variant callGet(const vb::Variant& object, const char* member)
{
    return com::CallByName(object, QString::fromLatin1(member), com::CallKind::PropertyGet);
}

} // namespace

QString DocumentCommit::Replace(const QString& text, const QString& search, const QString& replacement)
{
    if (search.isEmpty())
        return text;
    QString result = text;
    return result.replace(search, replacement, Qt::CaseInsensitive);
}

void DocumentCommit::setStatus(const QString& text)
{
    if (ui::StatusBar* status = m_window.stbStatusBar())
        if (ui::Panel* panel = status->panel(QStringLiteral("monitoring")))
            panel->setText(text);
}

int16_t DocumentCommit::CommitData()
{
    std::shared_ptr<ado::Connection> connection;
    vb::StepRunner proc(QStringLiteral("frmMain.CommitData"), [this, &connection](const QString& label) {
        if (connection && connection->State() == ado::adStateOpen)
            connection->Close();
        return m_window.ErrorHandler(label);
    });
    WindowVariables& variables = m_window.variables();
    const vb::Variant document = variables.m_objDGXML;
    const int32_t destination = m_window.DestinationDatabase();
    const QString table = destination == 1 ? QStringLiteral("Applications") : QStringLiteral("Planning_Applications");
    const QString applicationCode = m_window.CurrentApplicationCode();

    // 1. Header.
    xml::Document dom;
    proc.step([&] { dom.loadXML(vb::CStr(callGet(document, "XmlText"))); });
    const QString user = GeneralRoutines::NTDomainUserName();
    m_log.WriteLog(hyphens);
    m_log.WriteLog(QStringLiteral("XML data received. User: ") + user + QStringLiteral(", Date: ")
                   + vb::Format(vb::Today(), QStringLiteral("dd/mm/yyyy")) + crlf);

    // 2. A planning document is flattened and searched in its Planning_Applications element;
    // when the flattening fails nothing is found.
    QString documentType;
    proc.step([&] { documentType = vb::CStr(callGet(document, "DocumentType")); });
    if (documentType.left(4).compare(u"DGPP", Qt::CaseInsensitive) == 0) {
        bool flattened = false;
        proc.step([&] {
            const vb::Variant transform(com::CreateObject(QStringLiteral("Quorvane.2004.PlanningPortal.TranformOnly")));
            const QString rules = m_window.TemplateStore() + QStringLiteral("\\Planning Portal Rules\\");
            std::vector<vb::Variant> args = {dom.xml(), rules + QStringLiteral("PlanningPortalRules.mdb"),
                                             rules + QStringLiteral("OutputTemplate.xml")};
            const QString flat = vb::CStr(com::CallByName(transform, QStringLiteral("FlattenXmlString"),
                                                          com::CallKind::Method, args));
            xml::Document output;
            output.loadXML(flat);
            const xml::Node planning = output.getElementsByTagName(QStringLiteral("Planning_Applications")).item(0);
            if (!planning.isNull())
                flattened = dom.loadXML(planning.xml());
        });
        if (!flattened)
            dom.loadXML(QString());
        m_log.WriteLog(QStringLiteral("Planning Portal schema recognised") + crlf);
    } else {
        m_log.WriteLog(QStringLiteral("Submit-A-Plan schema recognised") + crlf);
    }

    // 3. Data present.
    int32_t elementCount = 0;
    proc.step([&] { elementCount = vb::CLng(callGet(document, "ElementCount")); });
    if (elementCount <= 0) {
        setStatus(QStringLiteral("No XML data loaded - Load failed"));
        m_log.WriteLog(QStringLiteral("No XML data loaded"));
        return -3;
    }

    // 4. Every column that needs a value has a mapping or a default, ticked or not.
    QString subId;
    proc.step([&] {
        vb::Variant name(QStringLiteral("SubID"));
        subId = vb::CStr(com::CallByName(document, QStringLiteral("FieldValue"), com::CallKind::Method, std::span(&name, 1)));
    });
    m_log.WriteLog(QStringLiteral("Checking required fields for ") + subId + crlf);
    ui::ListView* list = m_window.lstControl();
    const int rows = list ? list->count() : 0;
    for (int index = 1; index <= rows; ++index) {
        const ui::ListItem* row = list->item(index);
        if (row->SubItems(AllowNulls).compare(u"NO", Qt::CaseInsensitive) == 0 && row->SubItems(MappedColumn).isEmpty()
            && row->SubItems(DefaultColumn).isEmpty()) {
            const QString text = row->Text() + QStringLiteral(" needs to be assigned a value - Load failed");
            setStatus(text);
            m_log.WriteLog(text + crlf);
            return -2;
        }
    }

    // 5. The assignments of the ticked rows.
    m_log.WriteLog(QStringLiteral("Preparing data") + crlf);
    const xml::Node root = destination == 1 || destination == 2 ? dom.documentElement() : xml::Node();
    const uint8_t truncate = m_window.TruncateStrings();
    std::vector<Assignment> assignments;
    int placed = 0;
    for (int index = 1; index <= rows; ++index) {
        ui::ListItem* row = list->item(index);
        if (!row->Checked())
            continue;
        const QString column = row->Text();
        const QString source = row->SubItems(MappedColumn);
        const QStringList parts = source.split(QStringLiteral(" + "));
        QStringList values;
        for (qsizetype part = 0; part < parts.size(); ++part) {
            const std::optional<Found> found = lookUp(root, parts[part]);
            if (!found || found->value.isEmpty())
                continue;
            vb::Variant value(found->value);
            if (part == 0) {
                if (!InterfaceRoutines::ValidateData(value, *row, truncate)) {
                    setStatus(found->value + QStringLiteral(" failed validation for field ") + column
                              + QStringLiteral(" - Load failed"));
                    if (parts.size() == 1)
                        m_log.WriteLog(found->value + QStringLiteral(" on Node ") + found->nodeName
                                       + QStringLiteral(" failed validation for field ") + column
                                       + QStringLiteral(" - Load failed"));
                    return -3;
                }
                ++placed;
            }
            values << vb::Trim(vb::CStr(value));
        }
        values.removeAll(QString());
        if (values.isEmpty())
            continue;
        assignments.push_back({column, values.join(u' ')});
    }

    // 6. Something was placed.
    m_log.WriteLog(QStringLiteral("Checking element count") + crlf);
    if (placed <= 0) {
        setStatus(QStringLiteral("No records affected - Load failed"));
        m_log.WriteLog(QStringLiteral("Element count error (") + QString::number(elementCount) + QStringLiteral("/0)") + crlf);
        return -1;
    }
    m_log.WriteLog(QStringLiteral("Element count OK") + crlf);

    // 7. The engine creates the record with its defaults.
    m_log.WriteLog(QStringLiteral("Adding record to database...") + crlf);
    QString recordType;
    const QString reference = m_binding.AddRecord(applicationCode, QString(), variables.m_strDefaultType, &recordType);
    if (reference.isEmpty() || isStatusWord(reference)) {
        setStatus(QStringLiteral("Record creation failed"));
        m_log.WriteLog(QStringLiteral("Record creation failed by ") + user + crlf);
        return -1;
    }
    m_log.WriteLog(QStringLiteral("Record creation sucessful. PK: ") + reference + QStringLiteral(", by ") + user + crlf);
    setStatus(QStringLiteral("Record created with reference - ") + reference);

    // 8, 9. The update, the check and the link in one transaction on a connection of our own.
    bool opened = false;
    proc.step([&] {
        connection = ado::Connection::create();
        connection->setConnectionString(m_window.ConnectionString());
        connection->Open();
        opened = true;
    });
    m_log.WriteLog(QStringLiteral("Beginning update transaction...") + crlf);
    if (!opened) {
        // Without a connection the created record cannot be updated, nor removed.
        setStatus(QStringLiteral("Error in update statement - Load fails"));
        m_log.WriteLog(QStringLiteral("Record creation error - no connection to the database for ") + reference + crlf);
        return -1;
    }
    try {
        const ado::Dialect& dialect = connection->dialect();
        QString statement = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ");
        QString shown = statement;
        QStringList columns;
        std::vector<vb::Variant> texts;
        for (size_t i = 0; i < assignments.size(); ++i) {
            const QString separator = i == 0 ? QString() : QStringLiteral(", ");
            statement += separator + dialect.quoteIdentifier(assignments[i].column) + QStringLiteral("=?");
            shown += separator + assignments[i].column + u'=' + quoted(assignments[i].text);
            columns << assignments[i].column;
            texts.emplace_back(assignments[i].text);
        }
        statement += QStringLiteral(" WHERE AltRef =?");
        shown += QStringLiteral(" WHERE AltRef =") + quoted(reference);
        columns << QStringLiteral("AltRef");
        texts.emplace_back(reference);
        // A date goes to the database as a date, so no server has to guess day and month; the
        // reference goes as its column's text, so that the server finds the row by its index.
        const std::vector<QVariant> parameters =
            ado::ColumnValues::bound(*connection, QStringLiteral("dbo"), table, columns, texts);
        const std::vector<QVariant> key{parameters.back()};

        connection->BeginTrans();
        m_log.WriteLog(QStringLiteral("Execute update statement ") + shown + crlf);
        connection->ExecuteBound(statement, parameters);
        m_log.WriteLog(QStringLiteral("Progress check...") + crlf);
        const std::shared_ptr<ado::Recordset> check =
            connection->ExecuteBound(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE AltRef = ?"), key);
        if (check->Eof()) {
            connection->RollbackTrans();
            m_log.WriteLog(QStringLiteral("Record failed to update. Error: ") + reference + crlf);
            removeCreatedRecord(*connection, table, reference, recordType);
            connection->Close();
            return -1;
        }
        m_log.WriteLog(QStringLiteral("OK") + crlf);
        m_log.WriteLog(QStringLiteral("Linking applications references") + crlf);
        connection->Execute(QStringLiteral("INSERT INTO AssociatedApps (DescriptionOfLink, AltRef2, AvailOnSystem, AltRef1, "
                                           "ApplicationCode1) VALUES (?, ?, ?, ?, ?)"),
                            {destination == 1 ? QStringLiteral("Submit-A_Plan") : QStringLiteral("Planning Portal"),
                             reference, int16_t(0), reference, applicationCode});
        connection->CommitTrans();
    } catch (const std::exception& failure) {
        const vb::Error error = vb::toError(failure);
        if (connection->State() == ado::adStateOpen && connection->InTransaction())
            connection->RollbackTrans();
        setStatus(QStringLiteral("Error in update statement - Load fails"));
        if (ui::TextBox* monitor = m_window.txtDGData())
            monitor->setText(monitor->Text() + crlf);
        m_log.WriteLog(QStringLiteral("Record creation error ") + QString::number(error.number()) + QStringLiteral(" - ")
                       + error.description() + crlf);
        if (connection->State() == ado::adStateOpen) {
            removeCreatedRecord(*connection, table, reference, recordType);
            connection->Close();
        }
        return -1;
    }

    // 10. The new reference goes back into the document.
    for (const char* field : {"SubID", "APPNO"}) {
        proc.step([&] {
            vb::Variant name(QString::fromLatin1(field));
            const vb::Variant position =
                com::CallByName(document, QStringLiteral("FieldIndex"), com::CallKind::Method, std::span(&name, 1));
            std::vector<vb::Variant> args = {position, reference};
            com::CallByName(document, QStringLiteral("SetFieldValue"), com::CallKind::Method, args);
        });
    }
    if (connection->State() == ado::adStateOpen)
        connection->Close();
    m_log.WriteLog(QStringLiteral("Record no: ") + reference + QStringLiteral(" created and updated") + crlf);
    return 0;
}

void DocumentCommit::removeCreatedRecord(ado::Connection& connection, const QString& table, const QString& reference,
                                         const QString& recordType)
{
    m_log.WriteLog(QStringLiteral("Rolling back initial record creation"));
    try {
        // The numbers the engine drew for this record: its fields filled from sequences.
        struct Drawn {
            QString sequence;
            vb::Variant number;
        };
        std::vector<Drawn> drawn;
        const std::shared_ptr<ado::Recordset> defaults = connection.Execute(
            QStringLiteral("SELECT FieldName, DefaultValue FROM qsysDefaultsMain WHERE AppCode = ? AND AppDefaultType = ? "
                           "AND DefaultType = 2 AND DefaultValue <> 'YearDefault'"),
            {m_window.CurrentApplicationCode(), recordType});
        std::vector<std::pair<QString, QString>> fields;
        while (!defaults->Eof()) {
            fields.emplace_back(vb::CStr(defaults->Fields(0).Value()), vb::CStr(defaults->Fields(1).Value()));
            defaults->MoveNext();
        }
        const ado::Dialect& dialect = connection.dialect();
        const std::vector<QVariant> key =
            ado::ColumnValues::bound(connection, QStringLiteral("dbo"), table, {QStringLiteral("AltRef")}, {reference});
        for (const auto& [field, sequence] : fields) {
            const std::shared_ptr<ado::Recordset> record = connection.ExecuteBound(
                QStringLiteral("SELECT ") + dialect.quoteIdentifier(field) + QStringLiteral(" FROM ") + table
                    + QStringLiteral(" WHERE AltRef = ?"),
                key);
            if (!record->Eof() && !record->Fields(0).Value().isNull())
                drawn.push_back({sequence, record->Fields(0).Value()});
        }

        connection.BeginTrans();
        m_log.WriteLog(QStringLiteral("Deleting created record: ") + reference + crlf);
        // Only a count the server gave decides: without one, nothing is known to have gone.
        const int32_t deleted =
            connection.executeCounted(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE AltRef = ?"), key);
        if (deleted == 1) {
            m_log.WriteLog(QStringLiteral("Deletion sucessful") + crlf);
            connection.CommitTrans();
            m_log.WriteLog(QStringLiteral("Rollback sequence number") + crlf);
            // Only while nobody has drawn a number since: a number is never handed out twice.
            int32_t steppedBack = 0;
            const std::vector<std::optional<ado::FieldType>> sequenceTypes = ado::ColumnValues::columnTypes(
                connection, QStringLiteral("dbo"), QStringLiteral("qsysSequences"),
                {QStringLiteral("SequenceName"), QStringLiteral("CurrentValue")});
            for (const Drawn& number : drawn)
                steppedBack += connection.executeCounted(
                    QStringLiteral("UPDATE qsysSequences SET CurrentValue = CurrentValue - StepInterval "
                                   "WHERE SequenceName = ? AND CurrentValue = ?"),
                    ado::ColumnValues::bound(connection, sequenceTypes, {number.sequence, number.number}));
            const QString name = drawn.empty() ? (fields.empty() ? QString() : fields.front().second) : drawn.front().sequence;
            if (steppedBack > 0) {
                m_log.WriteLog(QStringLiteral("Sequence ") + name + QStringLiteral(" rolled back sucessfully") + crlf);
            } else {
                setStatus(QStringLiteral("Record creation failed"));
                m_log.WriteLog(QStringLiteral("Sequence ") + name + QStringLiteral(" not rolled back. Please manually amend ")
                               + crlf);
            }
        } else if (deleted > 1) {
            connection.RollbackTrans();
            m_log.WriteLog(QStringLiteral("Manual deletion of record AltRef: ") + reference + QStringLiteral("required"));
        } else {
            connection.RollbackTrans();
            m_log.WriteLog(QStringLiteral("No records deleted"));
        }
    } catch (const std::exception& failure) {
        const vb::Error error = vb::toError(failure);
        if (connection.InTransaction())
            connection.RollbackTrans();
        m_log.WriteLog(QStringLiteral("Manual deletion of record AltRef: ") + reference + QStringLiteral("required"));
    }
}

} // namespace listener
