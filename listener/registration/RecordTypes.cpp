#include "listener/registration/RecordTypes.h"

#include "listener/registration/RegistrationQueries.h"

#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/ado/Field.h"
#include "platform/ado/Recordset.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Node.h"
#include "platform/ui/TreeView.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"

#include <QTreeWidgetItemIterator>

namespace listener {

namespace {

constexpr int DefaultColumn = 3;
constexpr int CurrentTypePicture = 2;

QString text(const vb::Variant& value)
{
    return value.isNull() ? QString() : vb::CStr(value);
}

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

void clearDefaultColumn(ui::ListView* list)
{
    for (int index = 1; index <= list->count(); ++index)
        list->item(index)->setSubItems(DefaultColumn, QString());
}

} // namespace

bool RecordTypes::CollectDefaults()
{
    vb::StepRunner proc(QStringLiteral("frmMain.CollectDefaults"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    const std::shared_ptr<ado::Connection> connection = ado::Connection::create();
    proc.step([&] { connection->Open(m_window.ConnectionString()); });
    if (connection->State() != ado::adStateOpen)
        return false;
    const std::shared_ptr<ado::Recordset> recordset = ado::Recordset::create();
    proc.step([&] {
        // The application code travels as a parameter, so no code can change the statement.
        recordset->Open(RegistrationQueries(connection->dialect()).recordTypes(), connection, ado::adOpenForwardOnly,
                        ado::adLockReadOnly, ado::adCmdText, {vb::Variant(m_window.CurrentApplicationCode())});
    });
    if (recordset->State() != ado::adStateOpen)
        return false;
    bool result = false;
    // Nothing read leaves nothing: no record types for this application.
    m_arrDefaults.clear();
    proc.step([&] {
        while (!recordset->Eof()) {
            result = true;
            m_arrDefaults.push_back(Entry{text(recordset->Fields(0).Value()), text(recordset->Fields(1).Value()),
                                          text(recordset->Fields(2).Value()), text(recordset->Fields(3).Value())});
            recordset->MoveNext();
        }
    });
    proc.step([&] { recordset->Close(); });
    return result;
}

bool RecordTypes::LoadDefaults(const QString& defaultType)
{
    bool result = true;
    vb::StepRunner proc(QStringLiteral("frmMain.LoadDefaults"), [this, &result](const QString& label) {
        result = false;
        return m_window.ErrorHandler(label);
    });
    ui::ListView* list = m_window.lstControl();
    proc.step([&] { clearDefaultColumn(list); });
    for (const Entry& entry : m_arrDefaults) {
        if (!same(entry.recordType, defaultType))
            continue;
        for (int index = 1; index <= list->count(); ++index) {
            proc.step([&] {
                ui::ListItem* row = list->item(index);
                if (same(row->Text(), entry.field))
                    row->setSubItems(DefaultColumn, entry.value);
            });
            // Only while rows are walked, as the list has always been walked for it.
            if (same(entry.field, QStringLiteral("AppCode")))
                proc.step([&] { m_window.setCurrentApplicationCode(entry.value); });
        }
    }
    return result;
}

void RecordTypes::DisplayDefaults()
{
    vb::StepRunner proc(QStringLiteral("frmMain.DisplayDefaults"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    ui::TreeView* tree = m_window.tvwDefaults();
    if (tree->count() > 0) {
        proc.step([&] { tree->Clear(); });
        proc.step([&] { clearDefaultColumn(m_window.lstControl()); });
    }
    for (size_t index = 0; index < m_arrDefaults.size(); ++index) {
        const Entry& entry = m_arrDefaults[index];
        const Entry* previous = index == 0 ? nullptr : &m_arrDefaults[index - 1];
        if (!previous || !same(entry.description, previous->description))
            proc.step([&] {
                tree->add(QString(), ui::tvwLast, entry.description + QStringLiteral("_P"), entry.description);
            });
        // A new description alone starts no new record-type node.
        if (!previous || !same(entry.recordType, previous->recordType))
            proc.step([&] {
                tree->add(entry.description + QStringLiteral("_P"), ui::tvwChild, entry.recordType + QStringLiteral("_C"),
                          entry.recordType);
            });
    }
    proc.step([&] {
        if (tree->topLevelItemCount() == 0)
            throw vb::Error(35600);
        static_cast<ui::Node*>(tree->topLevelItem(0))->setExpanded(true);
    });
    const QString current = m_window.variables().m_strDefaultType;
    if (!current.isEmpty()) {
        proc.step([&] { tree->node(current + QStringLiteral("_C"))->setImage(CurrentTypePicture); });
        proc.step([&] { tree->setSelectedItem(tree->node(current + QStringLiteral("_C"))); });
        proc.step([&] { tvwDefaults_Click(); });
    }
}

void RecordTypes::tvwDefaults_Click()
{
    vb::StepRunner proc(QStringLiteral("frmMain.tvwDefaults_Click"),
                        [this](const QString& label) { return m_window.ErrorHandler(label); });
    ui::TreeView* tree = m_window.tvwDefaults();
    ui::Node* selected = nullptr;
    // Record-type nodes are keyed with "_C" at the end.
    proc.stepIf(
        [&] {
            selected = tree->selectedItem();
            if (!selected)
                throw vb::Error(91);
            return selected->Key().endsWith(QStringLiteral("_C"), Qt::CaseInsensitive);
        },
        [&] {
            proc.step([&] { LoadDefaults(selected->Text()); });
            proc.step([&] {
                for (QTreeWidgetItemIterator it(tree); *it; ++it)
                    static_cast<ui::Node*>(*it)->setImage(0);
            });
            proc.step([&] { selected->setImage(CurrentTypePicture); });
            proc.step([&] { m_window.variables().m_strDefaultType = selected->Text(); });
        });
}

} // namespace listener
