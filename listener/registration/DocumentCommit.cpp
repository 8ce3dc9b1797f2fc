/*
 * Registers one received document as a record in the destination database and puts its reference
 * back into the document. CommitData drives the path: receive parses the text, check and assign
 * turn the column mappings into column values, write creates and updates the record, and writeBack
 * stores the reference. A stage that returns a non-zero code ends the run before the next one
 * starts. write journals the reference as prepared before the commit and as committed after it, so
 * that registeredBefore can settle an interrupted run and recognise a document delivered twice.
 */
#include "listener/registration/DocumentCommit.h"

#include "listener/registration/MainWindowServices.h"
#include "listener/registration/RegistrationQueries.h"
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
#include "platform/vb/Clock.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Err.h"
#include "platform/vb/Error.h"
#include "platform/vb/Format.h"
#include "platform/vb/StepRunner.h"
#include "platform/vb/Strings.h"
#include "platform/win32/FaultPoints.h"
#include "platform/win32/Paths.h"
#include "platform/xml/Document.h"
#include "platform/xml/Node.h"
#include "platform/xml/NodeList.h"

#include <optional>

namespace listener {

namespace {

const QString crlf = QStringLiteral("\r\n");
const QString hyphens = QString(82, u'-');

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

// The elements among the children of the search root, in order, with their names.
struct Element {
    xml::Node node;
    QString name;
};

std::vector<Element> elementsOf(const xml::Node& root)
{
    std::vector<Element> elements;
    // A null root gives an empty list, so every lookup then misses and assign places nothing.
    if (root.isNull())
        return elements;
    for (const xml::Node& child : root.childNodes())
        if (child.nodeType() == xml::NodeType::Element)
            elements.push_back({child, child.nodeName()});
    return elements;
}

// The first of them with the name, found without case.
std::optional<Found> lookUp(const std::vector<Element>& elements, const QString& name)
{
    // An empty element still ends the search, so a later one of the same name is not reached even
    // if it has text.
    for (const Element& element : elements)
        if (element.name.compare(name, Qt::CaseInsensitive) == 0)
            return Found{element.node.text(), element.name};
    return std::nullopt;
}

// The text as a quoted SQL literal (every quote doubled), appended.
void appendQuoted(QString& out, const QString& text)
{
    out += u'\'';
    // The replacement works on a copy because `text` is const and replace changes its string in
    // place: King's becomes 'King''s'.
    if (text.contains(u'\''))
        out += QString(text).replace(u'\'', QStringLiteral("''"));
    else
        out += text;
    out += u'\'';
}

vb::Variant callGet(const vb::Variant& object, const char* member)
{
    return com::CallByName(object, QString::fromLatin1(member), com::CallKind::PropertyGet);
}

} // namespace

QString DocumentCommit::Replace(const QString& text, const QString& search, const QString& replacement)
{
    // An empty search would otherwise match at every position and insert the replacement there.
    if (search.isEmpty())
        return text;
    QString result = text;
    return result.replace(search, replacement, Qt::CaseInsensitive);
}

int16_t DocumentCommit::CommitData(const ColumnMappings& columns)
{
    // The runner is passed on to receive and writeBack, so their steps work with the same handler
    // of the window.
    vb::StepRunner proc(QStringLiteral("frmMain.CommitData"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    // Reset before anything can return: a document stopped by check or assign never reaches write,
    // and writeFailure() would otherwise still tell of the document before it.
    m_writeFailure = WriteFailure::None;
    const vb::Variant document = m_window.variables().m_objDGXML;
    // Taken once as a value, so that every stage of this run works with the same template store
    // and destination.
    const RegistrationSettings settings = m_window.settings();

    xml::Document dom;
    QString identity;
    QString user;
    receive(proc, document, settings, dom, identity, user);

    // Stays 0 when the step below assigns nothing, and check then answers -3.
    int32_t elementCount = 0;
    proc.step([&] { elementCount = vb::CLng(callGet(document, "ElementCount")); });
    QString subId;
    // The id is read for the log line below and used nowhere else, so a document without elements
    // does without it.
    if (elementCount > 0)
        proc.step([&] {
            vb::Variant name(QStringLiteral("SubID"));
            subId = vb::CStr(
                com::CallByName(document, QStringLiteral("FieldValue"), com::CallKind::Method, std::span(&name, 1)));
        });
    if (elementCount > 0)
        m_log.WriteLog(QStringLiteral("Checking required fields for ") + subId + crlf);
    // The destination connection is opened only in write, so a return from here or after assign
    // leaves nothing to roll back.
    if (const int16_t checked = check(elementCount, columns); checked != 0)
        return checked;

    m_log.WriteLog(QStringLiteral("Preparing data") + crlf);
    // An unknown destination has no table to write to. Its root stays null, so assign places
    // nothing and answers -1, and write is never reached.
    const xml::Node root = settings.destination.isKnown() ? dom.documentElement() : xml::Node();
    const Assigned assigned = assign(root, columns, settings.truncateStrings, elementCount);
    if (assigned.code != 0)
        return assigned.code;

    const Registered registered = write(identity, settings, user, assigned.assignments);
    if (registered.code != 0)
        return registered.code;
    // This runs for a repeated delivery too, so the document handed in again receives the
    // reference of its earlier registration.
    writeBack(proc, document, registered.reference);
    if (registered.before)
        m_log.WriteLog(QStringLiteral("Record no: ") + registered.reference
                       + QStringLiteral(" registered for this document before; not registered again") + crlf);
    else
        m_log.WriteLog(QStringLiteral("Record no: ") + registered.reference + QStringLiteral(" created and updated")
                       + crlf);
    return 0;
}

void DocumentCommit::receive(vb::StepRunner& proc, const vb::Variant& document, const RegistrationSettings& settings,
                             xml::Document& dom, QString& identity, QString& user)
{
    proc.step([&] {
        const QString received = vb::CStr(callGet(document, "XmlText"));
        // The identity is made from the type and the text as received, before any flattening,
        // because registeredBefore uses it to recognise a later delivery of the same document.
        identity = RegistrationJournal::documentIdentity(vb::CStr(callGet(document, "DocumentType")), received);
        dom.loadXML(received);
    });
    user = GeneralRoutines::NTDomainUserName();
    m_log.WriteLog(hyphens);
    const vb::Date today = vb::Today();
    // The formatted date is made again only when the day has changed; the test for an empty text
    // covers the first document.
    if (!(m_today.first == today) || m_today.second.isEmpty())
        m_today = {today, vb::Format(today, QStringLiteral("dd/mm/yyyy"))};
    m_log.WriteLog(QStringLiteral("XML data received. User: ") + user + QStringLiteral(", Date: ") + m_today.second
                   + crlf);

    // A planning document is flattened and searched in its Planning_Applications element; when
    // the flattening fails nothing is found.
    QString documentType;
    proc.step([&] { documentType = vb::CStr(callGet(document, "DocumentType")); });
    // Only the first four characters count, in either case, so a type such as "dgpp01" takes the
    // planning path. Every other type, an empty one included, leaves the XML as it was loaded.
    if (documentType.left(4).compare(u"DGPP", Qt::CaseInsensitive) != 0) {
        m_log.WriteLog(QStringLiteral("Submit-A-Plan schema recognised") + crlf);
        return;
    }
    // Set only by the last statement of the step, so it stays false whether the transformation,
    // the parsing or the search for the element comes to nothing.
    bool flattened = false;
    proc.step([&] {
        const vb::Variant transform(com::CreateObject(QStringLiteral("Quorvane.2004.PlanningPortal.TranformOnly")));
        const QString rules = settings.templateStore + QStringLiteral("\\Planning Portal Rules\\");
        std::vector<vb::Variant> args = {dom.xml(), rules + QStringLiteral("PlanningPortalRules.mdb"),
                                         rules + QStringLiteral("OutputTemplate.xml")};
        const QString flat =
            vb::CStr(com::CallByName(transform, QStringLiteral("FlattenXmlString"), com::CallKind::Method, args));
        xml::Document output;
        output.loadXML(flat);
        const xml::Node planning = output.getElementsByTagName(QStringLiteral("Planning_Applications")).item(0);
        // The element becomes the whole of `dom`, and so its document element. This matters
        // because assign looks only at the direct children of the root it is given.
        if (!planning.isNull())
            flattened = dom.loadXML(planning.xml());
    });
    // Without this `dom` could still hold the unflattened document, and assign would look for its
    // values at the wrong level.
    if (!flattened)
        dom.loadXML(QString());
    m_log.WriteLog(QStringLiteral("Planning Portal schema recognised") + crlf);
}

int16_t DocumentCommit::check(int32_t elementCount, const ColumnMappings& columns)
{
    if (elementCount <= 0) {
        m_window.setStatus(QStringLiteral("No XML data loaded - Load failed"));
        m_log.WriteLog(QStringLiteral("No XML data loaded"));
        return -3;
    }
    for (const ColumnMapping& column : columns) {
        // A mapping is enough here even if the document lacks the element it names. That shows
        // only in assign, which then leaves the column out of the update. The first column to fail
        // ends the check, so one name is reported at a time.
        if (!column.nullable && column.source.isEmpty() && column.defaultValue.isEmpty()) {
            const QString text = column.column + QStringLiteral(" needs to be assigned a value - Load failed");
            m_window.setStatus(text);
            m_log.WriteLog(text + crlf);
            return -2;
        }
    }
    return 0;
}

DocumentCommit::Assigned DocumentCommit::assign(const xml::Node& root, const ColumnMappings& columns, uint8_t truncate,
                                                int32_t elementCount)
{
    Assigned assigned;
    int placed = 0;
    const std::vector<Element> elements = elementsOf(root);
    for (const ColumnMapping& column : columns) {
        if (!column.ticked)
            continue;
        // A source can join several elements: "Street + Town" with the values "1 High St" and
        // "Northton" gives "1 High St Northton". An empty source splits into one empty name, which
        // matches no element, so the column is passed over.
        const QStringList parts = column.source.split(QStringLiteral(" + "));
        QStringList values;
        for (qsizetype part = 0; part < parts.size(); ++part) {
            const std::optional<Found> found = lookUp(elements, parts[part]);
            // A missing or empty part is no failure; the remaining parts of the column are still
            // looked up.
            if (!found || found->value.isEmpty())
                continue;
            vb::Variant value(found->value);
            // Only the first part is validated and counted, so a column adds at most one to
            // `placed`. Further parts are just converted to text and trimmed.
            if (part == 0) {
                if (!InterfaceRoutines::ValidateData(value, column, truncate)) {
                    // The message quotes found->value, the text as it stood in the document, and
                    // not the variant that went through validation.
                    const QString failed = QStringLiteral(" failed validation for field ") + column.column
                        + QStringLiteral(" - Load failed");
                    m_window.setStatus(found->value + failed);
                    if (parts.size() == 1)
                        m_log.WriteLog(found->value + QStringLiteral(" on Node ") + found->nodeName + failed);
                    // One failed value gives up the whole document: the assignments gathered so
                    // far are dropped and nothing is created.
                    return {-3, {}};
                }
                ++placed;
            }
            values << vb::Trim(vb::CStr(value));
        }
        // A value of spaces only passes the test for empty above but is empty once trimmed.
        // Removing it keeps join from leaving a double space: "A", "" and "B" give "A B".
        values.removeAll(QString());
        // A column without any text gets no assignment, so the update does not overwrite what the
        // engine put there.
        if (!values.isEmpty())
            assigned.assignments.push_back({column.column, values.join(u' ')});
    }

    // Something was placed.
    m_log.WriteLog(QStringLiteral("Checking element count") + crlf);
    // Without this test, a document that matches none of the mappings would go on to create a
    // record holding nothing of its own.
    if (placed <= 0) {
        m_window.setStatus(QStringLiteral("No records affected - Load failed"));
        m_log.WriteLog(QStringLiteral("Element count error (") + QString::number(elementCount) + QStringLiteral("/0)")
                       + crlf);
        return {-1, {}};
    }
    m_log.WriteLog(QStringLiteral("Element count OK") + crlf);
    return assigned;
}

void DocumentCommit::writeBack(vb::StepRunner& proc, const vb::Variant& document, const QString& reference)
{
    for (const char* field : {"SubID", "APPNO"}) {
        // SetFieldValue is given a position, so the field's index is asked for by name first. The
        // registration is already committed by now, and nothing here can undo it.
        proc.step([&] {
            vb::Variant name(QString::fromLatin1(field));
            const vb::Variant position =
                com::CallByName(document, QStringLiteral("FieldIndex"), com::CallKind::Method, std::span(&name, 1));
            std::vector<vb::Variant> args = {position, reference};
            com::CallByName(document, QStringLiteral("SetFieldValue"), com::CallKind::Method, args);
        });
    }
}

std::optional<QString> DocumentCommit::registeredBefore(ado::Connection& connection, RegistrationJournal& journal,
                                                        const QString& identity)
{
    // Answers whether the statement gives at least one row for the reference, which is bound as a
    // parameter.
    auto holds = [&connection](const QString& sql, const QString& reference) {
        return !connection.Execute(sql, {reference})->Eof();
    };
    // Only the two destination tables ever reach a statement's text.
    auto destinationTable = [](const QString& table) {
        return table == u"Applications" || table == u"Planning_Applications";
    };
    const RegistrationQueries queries(connection.dialect());
    std::optional<RegistrationJournal::Entry> last;
    // This goes through the entries of all documents, not only the one being registered.
    for (auto& [document, entry] : journal.unsettled()) {
        // Such an entry is passed over and stays unsettled in the journal.
        if (!destinationTable(entry.table))
            continue;
        // Stopped around its commit: the database says whether the commit happened. This is
        // settled before anything else is registered, so no later registration can have taken
        // its number meanwhile.
        const bool committed =
            holds(queries.check(entry.table), entry.reference) && holds(queries.linked(), entry.reference);
        // The record and its link are written in one transaction, so both have to be found before
        // the entry counts as committed. An abandoned entry does not answer for its document,
        // which can then be registered again.
        entry.state = committed ? RegistrationJournal::State::Committed : RegistrationJournal::State::Abandoned;
        journal.record(document, entry, false, nullptr);
        m_log.WriteLog(QStringLiteral("Registration of ") + entry.reference
                       + (committed ? QStringLiteral(" found committed after a stop")
                                    : QStringLiteral(" found not committed after a stop; nothing of it was kept"))
                       + crlf);
        if (document == identity)
            last = entry;
    }
    // An entry settled just now is already at hand; otherwise the journal is asked for one settled
    // earlier.
    if (!last)
        last = journal.find(identity);
    // Even a committed entry is checked against its table: if the record has been deleted since,
    // there is no earlier reference to give, and the document is registered anew.
    if (last && destinationTable(last->table) && last->state == RegistrationJournal::State::Committed
        && holds(queries.check(last->table), last->reference))
        return last->reference;
    return std::nullopt;
}

int16_t DocumentCommit::undo(ado::Connection* connection, const QString& logLine, const vb::Error& failure)
{
    // The connection may be null or unopened, as when the failure came before it could be used;
    // the failure is then only logged.
    if (connection && connection->State() == ado::adStateOpen) {
        if (connection->InTransaction()) {
            // A rollback that fails must not replace the failure being handled, which is the one
            // to be logged and classified below.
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
                   + (failure.number() == 0
                          ? QString()
                          : QStringLiteral("error ") + QString::number(failure.number()) + QStringLiteral(": "))
                   + failure.description() + crlf);
    m_log.WriteLog((temporary
                        ? QStringLiteral("Nothing created; the database is not available for now, the document is "
                                         "held to be delivered again")
                        : QStringLiteral("Nothing created; the record and its numbers were rolled back"))
                   + crlf);
    return temporary ? Held : int16_t(-1);
}

DocumentCommit::Registered DocumentCommit::write(const QString& identity, const RegistrationSettings& settings,
                                                 const QString& user, const std::vector<Assignment>& assignments)
{
    const Destination& destination = settings.destination;
    const QString journalPath = QString::fromStdString(win32::nativePath(
        (settings.templateStore + QStringLiteral("\\") + QString::fromLatin1(RegistrationJournal::FileName))
            .toStdString()));
    // Entries are settled against the connected database, so a journal belonging to another store
    // or database must not be used here.
    if (!m_journal || !m_journal->isFor(journalPath, destination.connectionString))
        m_journal = std::make_unique<RegistrationJournal>(journalPath, destination.connectionString);
    RegistrationJournal& journal = *m_journal;

    // A document registered by an earlier delivery is answered with its reference.
    {
        // This connection serves only the lookup and is closed before the engine is called. The
        // registration itself runs on the one that AddRecordInTransaction hands back.
        const auto connection = ado::Connection::create();
        try {
            connection->setConnectionString(destination.connectionString);
            connection->Open();
            const std::optional<QString> before = registeredBefore(*connection, journal, identity);
            connection->Close();
            if (before) {
                m_window.setStatus(QStringLiteral("Record registered before with reference - ") + *before);
                return {0, *before, true};
            }
        } catch (const std::exception& failure) {
            m_window.setStatus(QStringLiteral("Record creation failed"));
            m_writeFailure = WriteFailure::Creation;
            return {undo(connection.get(), QStringLiteral("Database not available for ") + user, vb::toError(failure)),
                    QString(), false};
        }
    }

    // The engine creates the record with its defaults, inside the registration's transaction.
    m_log.WriteLog(QStringLiteral("Adding record to database...") + crlf);
    QString recordType;
    std::shared_ptr<ado::Connection> connection;
    // The new record exists only inside the open transaction of `connection`. The update, check,
    // link and commit all have to use that connection, or they would work outside the transaction.
    const QString reference =
        m_binding.AddRecordInTransaction(destination.applicationCode, settings.recordType, &recordType, &connection);
    win32::killedHereForTests("listener-created");
    if (reference.isEmpty() || isStatusWord(reference)) {
        m_window.setStatus(QStringLiteral("Record creation failed"));
        const vb::Error& failure = m_binding.lastFailure();
        // An error number means that the database failed, and undo chooses between -1 and Held by
        // its cause. Without a number the engine itself declined, which is always -1.
        if (failure.number() != 0) {
            m_writeFailure = WriteFailure::Creation;
            return {undo(connection.get(), QStringLiteral("Record creation failed by ") + user, failure), QString(),
                    false};
        }
        // Number 0 makes undo log the engine's answer without an "error" prefix. m_writeFailure
        // stays None, as this is no failure at the database.
        undo(connection.get(), QStringLiteral("Record creation failed by ") + user,
             vb::Error(0, QStringLiteral("the engine answered \"") + reference + QStringLiteral("\"")));
        return {-1, QString(), false};
    }
    m_log.WriteLog(QStringLiteral("Record creation sucessful. PK: ") + reference + QStringLiteral(", by ") + user
                   + crlf);
    m_window.setStatus(QStringLiteral("Record created with reference - ") + reference);

    // The update, the check and the link; then the journal, then the one commit.
    m_log.WriteLog(QStringLiteral("Beginning update transaction...") + crlf);
    try {
        updateAndLink(*connection, destination, reference, assignments);
        win32::killedHereForTests("listener-linked");
        QString why;
        // The journal has to hold the reference before the commit. Otherwise a stop just after the
        // commit would leave a record that no later delivery could be matched with, and the
        // document would be registered twice. If the entry cannot be written, the raise leads to
        // the rollback below.
        if (!journal.record(identity, {reference, destination.table, RegistrationJournal::State::Prepared}, true, &why))
            throw vb::Error(57, QStringLiteral("Device I/O error: ") + why);
        // A stop between here and the Committed entry leaves the entry prepared whether or not the
        // commit happened; registeredBefore then asks the database which it was.
        win32::killedHereForTests("listener-prepared");
        connection->CommitTrans();
        win32::killedHereForTests("listener-committed");
        // The result is not looked at because the registration already stands. If this entry is
        // not written, the prepared one is settled from the database at a later delivery.
        journal.record(identity, {reference, destination.table, RegistrationJournal::State::Committed}, false, nullptr);
    } catch (const std::exception& failure) {
        m_window.setStatus(QStringLiteral("Error in update statement - Load fails"));
        m_writeFailure = WriteFailure::Update;
        return {undo(connection.get(), QStringLiteral("Record creation error for ") + reference, vb::toError(failure)),
                QString(), false};
    }
    return {0, reference, false};
}

const DocumentCommit::StatementTexts& DocumentCommit::statementTexts(const ado::Dialect& dialect, const QString& table,
                                                                     const QStringList& columns)
{
    // The newest set is tried first, so a run of similar documents finds its texts at once. The
    // dialect is compared by address, and the columns have to agree in their order too.
    for (auto kept = m_statementTexts.rbegin(); kept != m_statementTexts.rend(); ++kept)
        if (kept->dialect == &dialect && kept->table == table && kept->columns == columns)
            return *kept;
    // A few sets: documents of one kind leave the same columns empty or not.
    constexpr size_t keptSets = 8;
    // The oldest set is at the front and makes room: with eight kept, a ninth combination drops
    // the first and the count is eight again. Erasing and adding can move the others, so a
    // returned reference must not be held across another call.
    if (m_statementTexts.size() >= keptSets)
        m_statementTexts.erase(m_statementTexts.begin());
    const RegistrationQueries queries(dialect);
    m_statementTexts.push_back(
        {&dialect, table, columns, queries.updateByKey(table, columns), queries.check(table), queries.link()});
    return m_statementTexts.back();
}

void DocumentCommit::updateAndLink(ado::Connection& connection, const Destination& destination,
                                   const QString& reference, const std::vector<Assignment>& assignments)
{
    const QString& table = destination.table;
    // This text is only for the log; the statement that runs has its values bound as parameters. A
    // column Town with the value King's is shown as Town='King''s'.
    QString shown = QStringLiteral("Execute update statement UPDATE ") + table + QStringLiteral(" SET ");
    QStringList columns;
    columns.reserve(static_cast<qsizetype>(assignments.size()) + 1);
    std::vector<vb::Variant> texts;
    texts.reserve(assignments.size() + 1);
    for (size_t i = 0; i < assignments.size(); ++i) {
        if (i != 0)
            shown += QStringLiteral(", ");
        shown += assignments[i].column;
        shown += u'=';
        appendQuoted(shown, assignments[i].text);
        columns << assignments[i].column;
        texts.emplace_back(assignments[i].text);
    }
    shown += QStringLiteral(" WHERE AltRef =");
    appendQuoted(shown, reference);
    shown += crlf;
    // Fetched before AltRef joins the list, because the update may set only the assigned columns.
    // Afterwards `columns` and `texts` line up again one to one, with the key last.
    const StatementTexts& statements = statementTexts(connection.dialect(), table, columns);
    columns << QStringLiteral("AltRef");
    texts.emplace_back(reference);
    // A date goes to the database as a date, so no server has to guess day and month; the
    // reference goes as its column's text, so that the server finds the row by its index.
    const std::vector<QVariant> parameters =
        ado::ColumnValues::bound(connection, QStringLiteral("dbo"), table, columns, texts);
    // AltRef was appended last, so the last parameter is the reference in its bound form, and the
    // check looks for the row with the same value as the update.
    const std::vector<QVariant> key{parameters.back()};

    // Logged before it runs, so that a failing update still leaves its text in the log.
    m_log.WriteLog(shown);
    connection.ExecuteBound(statements.update, parameters);
    m_log.WriteLog(QStringLiteral("Progress check...") + crlf);
    // An update that matches no row raises no error of its own, so the row is looked up by its
    // key. Raising here makes write roll everything back.
    if (connection.ExecuteBound(statements.check, key)->Eof()) {
        m_log.WriteLog(QStringLiteral("Record failed to update. Error: ") + reference + crlf);
        throw vb::Error(ado::err::NoCurrentRecord,
                        QStringLiteral("The created record %1 is not in %2").arg(reference, table));
    }
    m_log.WriteLog(QStringLiteral("OK") + crlf);
    m_log.WriteLog(QStringLiteral("Linking applications references") + crlf);
    // The values are bound by position, so their order has to stay in step with the text from
    // RegistrationQueries::link(). The reference is needed twice.
    connection.Execute(statements.link,
                       {destination.linkDescription(), reference, int16_t(0), reference, destination.applicationCode});
}

} // namespace listener
