#include "platform/ui/data/DataLinks.h"

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionTarget.h"
#include "platform/ui/DialogHost.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <iterator>

namespace ui {

namespace {

const QString providerKey = QStringLiteral("Provider");
const QString dataSourceKey = QStringLiteral("Data Source");
const QString catalogKey = QStringLiteral("Initial Catalog");
const QString userKey = QStringLiteral("User ID");
const QString passwordKey = QStringLiteral("Password");
const QString persistKey = QStringLiteral("Persist Security Info");

// The providers a new connection can be built for, as the first items of the provider list.
const QString sqliteProvider = QStringLiteral("SQLite");
const QString sqlServerProvider = QStringLiteral("SQLOLEDB");

// The dialog's design. Qt's layouts place the rows, so the page shown is only as tall as its
// rows and the list of keys takes the room that is left. The provider list's items:
struct ProviderItem {
    const char* label;
    const QString* provider;
};
const ProviderItem providerItems[] = {
    {"SQLite database file", &sqliteProvider},
    {"SQL Server through ODBC", &sqlServerProvider},
};

// The rows of the SQL Server page, in order: each box's object name and its label's caption.
struct FieldRow {
    const char* name;
    const char* caption;
};
const FieldRow serverRows[] = {
    {"txtServer", "&Server name:"},
    {"txtDatabase", "&Database:"},
    {"txtUserName", "&User name:"},
    {"txtPassword", "Pass&word:"},
};

bool isTrue(const QString& value)
{
    const QString text = value.trimmed();
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || text == QLatin1String("1");
}

// A value as the grid shows it: passwords masked as everywhere else, a connection string inside
// a value (as in Extended Properties) with its passwords masked where they stand. An empty
// value shows empty.
QString shownValue(const QString& key, const QString& value)
{
    return value.isEmpty() ? value : ado::ConnectionString::maskedValue(key, value);
}

// What a value edited in the grid stands for: the value it was shown for when the cell still
// shows that; else the text as typed, where a connection string inside it has each entry that
// still shows its old value masked given back that value.
QString unmasked(const QString& key, const QString& typed, const QString& before, int level = 0)
{
    if (typed == shownValue(key, before))
        return before;
    constexpr int deepest = 3; // as deep as masking shows entries one by one
    if (level >= deepest || ado::ConnectionString::isSecretKey(key) || !typed.contains(u'=') || !before.contains(u'='))
        return typed;
    try {
        ado::ConnectionString edited = ado::ConnectionString::parse(typed);
        const ado::ConnectionString original = ado::ConnectionString::parse(before);
        bool restored = false;
        const auto entries = edited.entries(); // a copy: `edited` changes below
        for (const auto& [name, value] : entries) {
            if (!original.contains(name))
                continue;
            const QString meant = unmasked(name, value, original.value(name), level + 1);
            if (meant != value) {
                edited.set(name, meant);
                restored = true;
            }
        }
        return restored ? edited.toString() : typed;
    } catch (const vb::Error&) {
        return typed;
    }
}

// A key name the string can carry: "=" would end the name early and ";" the entry.
bool isKeyName(const QString& name)
{
    return !name.contains(u'=') && !name.contains(u';');
}

ado::ConnectionString startingString(const QString& text)
{
    if (!text.isEmpty())
        return ado::ConnectionString::parse(text);
    ado::ConnectionString fresh;
    fresh.set(providerKey, sqliteProvider);
    return fresh;
}

} // namespace

const QString DataLinks::Caption = QStringLiteral("Data Link Properties");
const QString DataLinks::PasswordMask = QStringLiteral("****");

std::optional<QString> DataLinks::promptNew(QWidget* owner)
{
    DataLinks dialog({}, owner);
    showModal(dialog);
    if (!dialog.accepted())
        return std::nullopt;
    return dialog.result();
}

bool DataLinks::promptEdit(QWidget* owner, QString& connectionString)
{
    DataLinks dialog(connectionString, owner);
    showModal(dialog);
    if (!dialog.accepted())
        return false;
    connectionString = dialog.result();
    return true;
}

DataLinks::DataLinks(const QString& connectionString, QWidget* owner)
    : Form(QStringLiteral("DataLinks"), owner),
      m_given(connectionString),
      m_connection(startingString(connectionString))
{
    // A password handed in without a word on keeping it was kept: it stays unless untold. An
    // empty one too ("Password=" says there is none, which is not the same as not saying).
    m_allowSavingAtStart =
        m_connection.contains(persistKey) ? isTrue(m_connection.value(persistKey)) : m_connection.contains(passwordKey);
    setCaption(Caption);
    createControls();
    refresh();
}

void DataLinks::createControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(createProviderRow());

    m_fraConnection = new QStackedWidget(this);
    m_fraConnection->setObjectName(QStringLiteral("fraConnection"));
    m_fraConnection->addWidget(createFilePage());
    m_fraConnection->addWidget(createServerPage());
    auto* other =
        new QLabel(QStringLiteral("The keys of this provider are edited in the list below."), m_fraConnection);
    other->setObjectName(QStringLiteral("fraOther"));
    m_fraConnection->addWidget(other);
    layout->addWidget(m_fraConnection);

    m_grdAll = new QTableWidget(0, 2, this);
    m_grdAll->setObjectName(QStringLiteral("grdAll"));
    m_grdAll->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_grdAll->horizontalHeader()->setStretchLastSection(true);
    m_grdAll->verticalHeader()->setVisible(false);
    // The list of keys takes what room there is; the page above only what it needs.
    layout->addWidget(m_grdAll, 1);

    layout->addLayout(createButtons());
    setDefaultButton(m_cmdOK);
    setCancelButton(m_cmdCancel);

    m_chkAllowSaving->setChecked(m_allowSavingAtStart);
    connectControls();
}

QLayout* DataLinks::createProviderRow()
{
    auto* providerRow = new QFormLayout;
    m_cboProvider = new QComboBox(this);
    m_cboProvider->setObjectName(QStringLiteral("cboProvider"));
    for (const ProviderItem& item : providerItems)
        addProviderItem(QString::fromUtf8(item.label), *item.provider);
    providerRow->addRow(QStringLiteral("&Provider:"), m_cboProvider);
    return providerRow;
}

QWidget* DataLinks::createFilePage()
{
    auto* sqlite = new QWidget(m_fraConnection);
    sqlite->setObjectName(QStringLiteral("fraSqlite"));
    auto* sqliteLayout = new QFormLayout(sqlite);
    m_txtDataSource = new QLineEdit(sqlite);
    m_txtDataSource->setObjectName(QStringLiteral("txtDataSource"));
    m_cmdBrowse = new QPushButton(QStringLiteral("&Browse..."), sqlite);
    m_cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    m_cmdBrowse->setAutoDefault(false);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_txtDataSource, 1);
    fileRow->addWidget(m_cmdBrowse);
    sqliteLayout->addRow(QStringLiteral("Database &file:"), fileRow);
    return sqlite;
}

QWidget* DataLinks::createServerPage()
{
    auto* sqlServer = new QWidget(m_fraConnection);
    sqlServer->setObjectName(QStringLiteral("fraSqlServer"));
    auto* sqlServerLayout = new QFormLayout(sqlServer);
    QLineEdit** const edits[] = {&m_txtServer, &m_txtDatabase, &m_txtUserName, &m_txtPassword};
    for (size_t row = 0; row < std::size(serverRows); ++row) {
        auto* edit = new QLineEdit(sqlServer);
        edit->setObjectName(QString::fromUtf8(serverRows[row].name));
        sqlServerLayout->addRow(QString::fromUtf8(serverRows[row].caption), edit);
        *edits[row] = edit;
    }
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_chkAllowSaving = new QCheckBox(QStringLiteral("&Allow saving password"), sqlServer);
    m_chkAllowSaving->setObjectName(QStringLiteral("chkAllowSaving"));
    sqlServerLayout->addRow(QString(), m_chkAllowSaving);
    return sqlServer;
}

QLayout* DataLinks::createButtons()
{
    auto* buttons = new QHBoxLayout;
    m_cmdTest = new QPushButton(QStringLiteral("&Test Connection"), this);
    m_cmdTest->setObjectName(QStringLiteral("cmdTest"));
    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    for (QPushButton* button : {m_cmdTest, m_cmdOK, m_cmdCancel}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->insertStretch(1);
    return buttons;
}

void DataLinks::connectControls()
{
    connect(m_cboProvider, &QComboBox::currentIndexChanged, this,
            [this](int item) { guard(QStringLiteral("DataLinks.cboProvider_Click"), [&] { providerChosen(item); }); });
    const std::pair<QLineEdit*, QString> fields[] = {{m_txtDataSource, dataSourceKey},
                                                     {m_txtServer, dataSourceKey},
                                                     {m_txtDatabase, catalogKey},
                                                     {m_txtUserName, userKey}};
    for (const auto& field : fields) {
        const QString key = field.second;
        connect(field.first, &QLineEdit::textChanged, this, [this, key](const QString& text) {
            guard(QStringLiteral("DataLinks.Change"), [&] { fieldEdited(key, text); });
        });
    }
    connect(m_txtPassword, &QLineEdit::textChanged, this, [this](const QString& text) {
        guard(QStringLiteral("DataLinks.txtPassword_Change"), [&] { passwordEdited(text); });
    });
    connect(m_chkAllowSaving, &QCheckBox::clicked, this, [this](bool ticked) {
        guard(QStringLiteral("DataLinks.chkAllowSaving_Click"), [&] {
            m_connection.set(persistKey, ticked ? QStringLiteral("True") : QStringLiteral("False"));
            refreshGrid();
        });
    });
    connect(m_grdAll, &QTableWidget::cellChanged, this, [this](int row, int column) {
        guard(QStringLiteral("DataLinks.grdAll_Change"), [&] { gridEdited(row, column); });
    });
    connect(m_cmdBrowse, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("DataLinks.cmdBrowse_Click"), [this] { BrowseForFile(); }); });
    connect(m_cmdTest, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("DataLinks.cmdTest_Click"), [this] { TestConnection(); }); });
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        guard(QStringLiteral("DataLinks.cmdOK_Click"), [this] {
            m_accepted = true;
            Unload();
        });
    });
    connect(m_cmdCancel, &QPushButton::clicked, this,
            [this] { guard(QStringLiteral("DataLinks.cmdCancel_Click"), [this] { Unload(); }); });
}

void DataLinks::addProviderItem(const QString& label, const QString& provider)
{
    m_cboProvider->addItem(label, provider);
}

QString DataLinks::connectionText() const
{
    return m_connection.toString();
}

QString DataLinks::result() const
{
    ado::ConnectionString finished = m_connection;
    if (!m_chkAllowSaving->isChecked())
        finished.remove(passwordKey);
    // Nothing changed: the string as it was written.
    if (!m_given.isEmpty() && finished.toString() == ado::ConnectionString::parse(m_given).toString())
        return m_given;
    return finished.toString();
}

// ---- Editing ------------------------------------------------------------------------------

void DataLinks::providerChosen(int item)
{
    if (m_refreshing || item < 0)
        return;
    // Another provider starts afresh: the keys of one mean nothing to the other.
    ado::ConnectionString fresh;
    fresh.set(providerKey, m_cboProvider->itemData(item).toString());
    m_connection = fresh;
    refresh();
}

void DataLinks::fieldEdited(const QString& key, const QString& text)
{
    if (m_refreshing)
        return;
    if (text.isEmpty())
        m_connection.remove(key);
    else
        m_connection.set(key, text);
    refreshGrid();
}

void DataLinks::passwordEdited(const QString& text)
{
    if (m_refreshing)
        return;
    // The mask, left or put back as shown, stands for the password it was shown for.
    if (text == PasswordMask && !m_maskedPassword.isEmpty())
        m_connection.set(passwordKey, m_maskedPassword);
    else if (text.isEmpty())
        m_connection.remove(passwordKey);
    else
        m_connection.set(passwordKey, text);
    refreshGrid();
}

void DataLinks::gridEdited(int row, int column)
{
    (void)column;
    if (m_refreshing)
        return;
    ado::ConnectionString edited;
    for (int r = 0; r < m_grdAll->rowCount(); ++r) {
        const QTableWidgetItem* nameItem = m_grdAll->item(r, 0);
        const QTableWidgetItem* valueItem = m_grdAll->item(r, 1);
        const QString name = nameItem ? nameItem->text().trimmed() : QString();
        if (name.isEmpty())
            continue;
        if (!isKeyName(name)) {
            // The string could not carry it: the cell gets back the name it held.
            m_refreshing = true;
            m_grdAll->item(r, 0)->setText(nameItem->data(Qt::UserRole).toString());
            m_refreshing = false;
            MsgBox(QStringLiteral("A key name cannot hold \"=\" or \";\": ") + name, vbExclamation, Caption);
            return;
        }
        QString value = valueItem ? valueItem->text() : QString();
        if (m_connection.contains(name))
            value = unmasked(name, value, m_connection.value(name));
        edited.set(name, value);
    }
    m_connection = edited;

    m_refreshing = true;
    // Each name cell remembers the name it now holds, to go back to when an edit is refused.
    for (int r = 0; r < m_grdAll->rowCount(); ++r) {
        if (QTableWidgetItem* nameItem = m_grdAll->item(r, 0))
            nameItem->setData(Qt::UserRole, nameItem->text().trimmed());
    }
    // A name given in the last row makes room for another.
    const QTableWidgetItem* last = m_grdAll->item(m_grdAll->rowCount() - 1, 0);
    if (row == m_grdAll->rowCount() - 1 && last && !last->text().trimmed().isEmpty())
        m_grdAll->insertRow(m_grdAll->rowCount());
    m_refreshing = false;
    refresh(false);
}

// ---- Showing ------------------------------------------------------------------------------

void DataLinks::refresh(bool withGrid)
{
    m_refreshing = true;
    const QString provider = m_connection.value(providerKey);
    Page page = OtherPage;
    int item = -1;
    switch (ado::ConnectionTarget::providerKind(provider)) {
    case ado::ConnectionTarget::Provider::Sqlite:
        page = SqlitePage;
        item = 0;
        break;
    case ado::ConnectionTarget::Provider::SqlServer:
        page = SqlServerPage;
        item = 1;
        break;
    case ado::ConnectionTarget::Provider::Odbc:
    case ado::ConnectionTarget::Provider::Unknown:
        // A provider the pages do not build is listed as it is written, so it can be kept.
        item = m_cboProvider->findData(provider);
        if (item < 2) {
            while (m_cboProvider->count() > 2)
                m_cboProvider->removeItem(2);
            addProviderItem(provider.isEmpty() ? QStringLiteral("ODBC data source") : provider, provider);
            item = 2;
        }
        break;
    }
    m_cboProvider->setCurrentIndex(item);
    m_fraConnection->setCurrentIndex(page);
    // The frame is as tall as the page it shows, not as the tallest page: the others are
    // left out of its size.
    for (int index = 0; index < m_fraConnection->count(); ++index)
        m_fraConnection->widget(index)->setSizePolicy(QSizePolicy::Preferred,
                                                      index == page ? QSizePolicy::Maximum : QSizePolicy::Ignored);
    m_fraConnection->updateGeometry();

    const auto show = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text)
            edit->setText(text);
    };
    show(m_txtDataSource, page == SqlitePage ? m_connection.value(dataSourceKey) : QString());
    show(m_txtServer, page == SqlServerPage ? m_connection.value(dataSourceKey) : QString());
    show(m_txtDatabase, m_connection.value(catalogKey));
    show(m_txtUserName, m_connection.value(userKey));
    // Never the password itself: the mask, standing for it.
    const QString password = m_connection.value(passwordKey);
    // A password typed here stays as typed (the box hides it anyway).
    const bool typedHere = m_txtPassword->text() == password && !password.isEmpty() && password != m_maskedPassword;
    if (!typedHere) {
        m_maskedPassword = password;
        show(m_txtPassword, password.isEmpty() ? QString() : PasswordMask);
    }
    if (m_connection.contains(persistKey))
        m_chkAllowSaving->setChecked(isTrue(m_connection.value(persistKey)));
    m_refreshing = false;
    if (withGrid)
        refreshGrid();
}

void DataLinks::BrowseForFile()
{
    auto* dialog = new QFileDialog;
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QStringLiteral("Database file"));
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilters(
        {QStringLiteral("SQLite databases (*.sqlite3 *.sqlite *.db)"), QStringLiteral("All files (*)")});
    DialogHost host(QStringLiteral("GetOpenFileName"), dialog, 0);
    if (!host.exec())
        return;
    const QStringList files = dialog->selectedFiles();
    if (!files.isEmpty())
        m_txtDataSource->setText(files.front());
}

void DataLinks::refreshGrid()
{
    m_refreshing = true;
    const auto& entries = m_connection.entries();
    m_grdAll->setRowCount(0);
    m_grdAll->setRowCount(static_cast<int>(entries.size()) + 1);
    for (int row = 0; row < entries.size(); ++row) {
        const auto& [key, value] = entries[row];
        auto* nameItem = new QTableWidgetItem(key);
        nameItem->setData(Qt::UserRole, key);
        m_grdAll->setItem(row, 0, nameItem);
        m_grdAll->setItem(row, 1, new QTableWidgetItem(shownValue(key, value)));
    }
    m_refreshing = false;
}

// ---- Test Connection ----------------------------------------------------------------------

void DataLinks::TestConnection()
{
    bool opened = false;
    QString failure;
    try {
        const std::shared_ptr<ado::Connection> connection = ado::Connection::create();
        connection->Open(connectionText());
        connection->Close();
        opened = true;
    } catch (const vb::Error& error) {
        failure = error.description();
    } catch (const std::exception& error) {
        failure = vb::toError(error).description();
    }
    if (opened)
        MsgBox(QStringLiteral("Test connection succeeded."), vbInformation, Caption);
    else
        MsgBox(QStringLiteral("Test connection failed: ") + failure, vbExclamation, Caption);
}

} // namespace ui
