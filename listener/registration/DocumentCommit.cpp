#include "listener/registration/DocumentCommit.h"

#include "listener/registration/MainWindowServices.h"
#include "listener/registration/TemporaryFailure.h"
#include "listener/registration/ValueValidation.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/AdoError.h"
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
#include "platform/win32/FaultPoints.h"
#include "platform/win32/Paths.h"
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
    vb::StepRunner proc(QStringLiteral("frmMain.CommitData"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    WindowVariables& variables = m_window.variables();
    const vb::Variant document = variables.m_objDGXML;
    const int32_t destination = m_window.DestinationDatabase();
    const QString table = destination == 1 ? QStringLiteral("Applications") : QStringLiteral("Planning_Applications");
    const QString applicationCode = m_window.CurrentApplicationCode();

    // 1. Header.
    xml::Document dom;
    QString identity;
    proc.step([&] {
        const QString received = vb::CStr(callGet(document, "XmlText"));
        identity = RegistrationJournal::documentIdentity(vb::CStr(callGet(document, "DocumentType")), received);
        dom.loadXML(received);
    });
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

    // 7, 8, 9. The creation, the update, the check and the link, in one transaction.
    const Registered registered = registerOnce(identity, table, destination, applicationCode, user, assignments);
    if (registered.code != 0)
        return registered.code;
    const QString& reference = registered.reference;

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
    if (registered.before)
        m_log.WriteLog(QStringLiteral("Record no: ") + reference
                       + QStringLiteral(" registered for this document before; not registered again") + crlf);
    else
        m_log.WriteLog(QStringLiteral("Record no: ") + reference + QStringLiteral(" created and updated") + crlf);
    return 0;
}

QString DocumentCommit::journalPath()
{
    return QString::fromStdString(win32::nativePath(
        (m_window.TemplateStore() + QStringLiteral("\\") + QString::fromLatin1(RegistrationJournal::FileName)).toStdString()));
}

std::optional<QString> DocumentCommit::registeredBefore(ado::Connection& connection, RegistrationJournal& journal,
                                                        const QString& identity)
{
    auto holds = [&connection](const QString& sql, const QString& reference) {
        return !connection.Execute(sql, {reference})->Eof();
    };
    std::optional<QString> before;
    for (auto& [document, entry] : journal.entries()) {
        // Only the two destination tables ever reach a statement's text.
        if (entry.table != u"Applications" && entry.table != u"Planning_Applications")
            continue;
        if (entry.state == RegistrationJournal::State::Prepared) {
            // Stopped around its commit: the database says whether the commit happened. This
            // is settled before anything else is registered, so no later registration can
            // have taken its number meanwhile.
            const bool committed =
                holds(QStringLiteral("SELECT 1 FROM ") + entry.table + QStringLiteral(" WHERE AltRef = ?"), entry.reference)
                && holds(QStringLiteral("SELECT 1 FROM AssociatedApps WHERE AltRef1 = ?"), entry.reference);
            entry.state = committed ? RegistrationJournal::State::Committed : RegistrationJournal::State::Abandoned;
            journal.record(document, entry, false, nullptr);
            m_log.WriteLog(QStringLiteral("Registration of ") + entry.reference
                           + (committed ? QStringLiteral(" found committed after a stop")
                                        : QStringLiteral(" found not committed after a stop; nothing of it was kept"))
                           + crlf);
        }
        if (document == identity && entry.state == RegistrationJournal::State::Committed
            && holds(QStringLiteral("SELECT 1 FROM ") + entry.table + QStringLiteral(" WHERE AltRef = ?"), entry.reference))
            before = entry.reference;
    }
    return before;
}

int16_t DocumentCommit::abandon(ado::Connection* connection, const QString& logLine, const vb::Error& failure)
{
    if (connection && connection->State() == ado::adStateOpen) {
        if (connection->InTransaction()) {
            try {
                connection->RollbackTrans();
            } catch (const std::exception&) {
                // The transaction ends with the connection anyway.
            }
        }
        connection->Close();
    }
    const bool temporary = isTemporaryFailure(failure);
    // A failure without a number is an answer of the engine's, not an error.
    m_log.WriteLog(logLine + QStringLiteral(" - ")
                   + (failure.number() == 0 ? QString()
                                            : QStringLiteral("error ") + QString::number(failure.number()) + QStringLiteral(": "))
                   + failure.description() + crlf);
    m_log.WriteLog((temporary ? QStringLiteral("Nothing created; the database is not available for now, the document is "
                                               "held to be delivered again")
                              : QStringLiteral("Nothing created; the record and its numbers were rolled back"))
                   + crlf);
    return temporary ? Held : int16_t(-1);
}

DocumentCommit::Registered DocumentCommit::registerOnce(const QString& identity, const QString& table,
                                                        int32_t destination, const QString& applicationCode,
                                                        const QString& user, const std::vector<Assignment>& assignments)
{
    WindowVariables& variables = m_window.variables();
    RegistrationJournal journal(journalPath(), m_window.ConnectionString());

    // A document registered by an earlier delivery is answered with its reference.
    {
        const auto connection = ado::Connection::create();
        try {
            connection->setConnectionString(m_window.ConnectionString());
            connection->Open();
            const std::optional<QString> before = registeredBefore(*connection, journal, identity);
            connection->Close();
            if (before) {
                setStatus(QStringLiteral("Record registered before with reference - ") + *before);
                return {0, *before, true};
            }
        } catch (const std::exception& failure) {
            setStatus(QStringLiteral("Record creation failed"));
            return {abandon(connection.get(), QStringLiteral("Database not available for ") + user, vb::toError(failure)), QString(), false};
        }
    }

    // 7. The engine creates the record with its defaults, inside the registration's transaction.
    m_log.WriteLog(QStringLiteral("Adding record to database...") + crlf);
    QString recordType;
    std::shared_ptr<ado::Connection> connection;
    const QString reference =
        m_binding.AddRecordInTransaction(applicationCode, variables.m_strDefaultType, &recordType, &connection);
    win32::killedHereForTests("listener-created");
    if (reference.isEmpty() || isStatusWord(reference)) {
        setStatus(QStringLiteral("Record creation failed"));
        const vb::Error& failure = m_binding.lastFailure();
        if (failure.number() != 0)
            return {abandon(connection.get(), QStringLiteral("Record creation failed by ") + user, failure), QString(), false};
        abandon(connection.get(), QStringLiteral("Record creation failed by ") + user,
                vb::Error(0, QStringLiteral("the engine answered \"") + reference + QStringLiteral("\"")));
        return {-1, QString(), false};
    }
    m_log.WriteLog(QStringLiteral("Record creation sucessful. PK: ") + reference + QStringLiteral(", by ") + user + crlf);
    setStatus(QStringLiteral("Record created with reference - ") + reference);

    // 8, 9. The update, the check and the link; then the journal, then the one commit.
    m_log.WriteLog(QStringLiteral("Beginning update transaction...") + crlf);
    try {
        updateAndLink(*connection, table, destination, applicationCode, reference, assignments);
        win32::killedHereForTests("listener-linked");
        QString why;
        if (!journal.record(identity, {reference, table, RegistrationJournal::State::Prepared}, true, &why))
            throw vb::Error(57, QStringLiteral("Device I/O error: ") + why);
        win32::killedHereForTests("listener-prepared");
        connection->CommitTrans();
        win32::killedHereForTests("listener-committed");
        journal.record(identity, {reference, table, RegistrationJournal::State::Committed}, false, nullptr);
    } catch (const std::exception& failure) {
        setStatus(QStringLiteral("Error in update statement - Load fails"));
        if (ui::TextBox* monitor = m_window.txtDGData())
            monitor->setText(monitor->Text() + crlf);
        return {abandon(connection.get(), QStringLiteral("Record creation error for ") + reference, vb::toError(failure)), QString(), false};
    }
    return {0, reference, false};
}

void DocumentCommit::updateAndLink(ado::Connection& connection, const QString& table, int32_t destination,
                                   const QString& applicationCode, const QString& reference,
                                   const std::vector<Assignment>& assignments)
{
    const ado::Dialect& dialect = connection.dialect();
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
        ado::ColumnValues::bound(connection, QStringLiteral("dbo"), table, columns, texts);
    const std::vector<QVariant> key{parameters.back()};

    m_log.WriteLog(QStringLiteral("Execute update statement ") + shown + crlf);
    connection.ExecuteBound(statement, parameters);
    m_log.WriteLog(QStringLiteral("Progress check...") + crlf);
    if (connection.ExecuteBound(QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" WHERE AltRef = ?"), key)->Eof()) {
        m_log.WriteLog(QStringLiteral("Record failed to update. Error: ") + reference + crlf);
        throw vb::Error(ado::err::NoCurrentRecord,
                        QStringLiteral("The created record %1 is not in %2").arg(reference, table));
    }
    m_log.WriteLog(QStringLiteral("OK") + crlf);
    m_log.WriteLog(QStringLiteral("Linking applications references") + crlf);
    connection.Execute(QStringLiteral("INSERT INTO AssociatedApps (DescriptionOfLink, AltRef2, AvailOnSystem, AltRef1, "
                                      "ApplicationCode1) VALUES (?, ?, ?, ?, ?)"),
                       {destination == 1 ? QStringLiteral("Submit-A_Plan") : QStringLiteral("Planning Portal"), reference,
                        int16_t(0), reference, applicationCode});
}

} // namespace listener
