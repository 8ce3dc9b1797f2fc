#include "platform/ui/data/DataLinks.h"

#include "tests/fixtures/qt/QStringPrinter.h"
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/qt/SampleDatabase.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ado/ConnectionString.h"
#include "platform/ui/VbConstants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using quorvane::test::errorOf;
using quorvane::test::UiTest;
using ui::DataLinks;

class DataLinksTest : public UiTest {
protected:
    // Runs `script` on the dialog shown for editing `given`; answers what promptEdit gave back.
    std::pair<bool, QString> edit(const QString& given, const std::function<void(ui::Form&)>& script)
    {
        modals().expect(QStringLiteral("DataLinks"), script);
        QString text = given;
        const bool ok = DataLinks::promptEdit(nullptr, text);
        return {ok, text};
    }

    static QLineEdit* line(ui::Form& form, const char* name) { return find<QLineEdit>(form, QString::fromUtf8(name)); }
    static void press(ui::Form& form, const char* name) { find<QPushButton>(form, QString::fromUtf8(name))->click(); }
    static void ok(ui::Form& form) { press(form, "cmdOK"); }

    // The grid as "name=value" rows, the empty row for a new key left out.
    static QStringList grid(ui::Form& form)
    {
        auto* table = find<QTableWidget>(form, QStringLiteral("grdAll"));
        QStringList rows;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QTableWidgetItem* name = table->item(row, 0);
            if (name && !name->text().isEmpty())
                rows << name->text() + u'=' + table->item(row, 1)->text();
        }
        return rows;
    }

    // Every text the dialog shows, for checking that a secret is in none of them.
    static QStringList shownTexts(ui::Form& form)
    {
        QStringList texts;
        for (const QLineEdit* edit : form.findChildren<QLineEdit*>())
            texts << edit->text();
        const auto* table = find<QTableWidget>(form, QStringLiteral("grdAll"));
        for (int row = 0; row < table->rowCount(); ++row)
            for (int column = 0; column < 2; ++column)
                if (const QTableWidgetItem* item = table->item(row, column))
                    texts << item->text();
        return texts;
    }

    QString file(const char* name) const { return QString::fromStdString((dir() / name).string()); }
};

// OK without a change gives back the very text handed in, whatever keys it holds; the pages
// show the keys they know and the grid every key, passwords masked.
TEST_F(DataLinksTest, OkWithoutAChangeKeepsTheStringAndEveryKeyAsWritten)
{
    const struct {
        const char* given;
        const char* page;
        QStringList grid;
    } cases[] = {
        {"Provider=SQLite;Data Source=/srv/app.db;Roles=admin,clerk;Busy=5",
         "fraSqlite",
         {"Provider=SQLite", "Data Source=/srv/app.db", "Roles=admin,clerk", "Busy=5"}},
        {"Provider=SQLOLEDB.1;Password=Secret;Persist Security Info=True;User ID=sa;Initial Catalog=Tarn;"
         "Data Source=srv\\live;Application Name=\"Portvigil; shell\"",
         "fraSqlServer",
         {"Provider=SQLOLEDB.1", "Password=****", "Persist Security Info=True", "User ID=sa", "Initial Catalog=Tarn",
          "Data Source=srv\\live", "Application Name=Portvigil; shell"}},
        {"Provider=MSDASQL;DSN=tarn;PWD=Secret", "fraOther", {"Provider=MSDASQL", "DSN=tarn", "PWD=****"}},
    };
    for (const auto& c : cases) {
        const QString given = QString::fromUtf8(c.given);
        const auto [accepted, text] = edit(given, [&](ui::Form& form) {
            EXPECT_EQ(form.Caption(), QStringLiteral("Data Link Properties"));
            EXPECT_EQ(find<QStackedWidget>(form, QStringLiteral("fraConnection"))->currentWidget()->objectName(),
                      QString::fromUtf8(c.page));
            EXPECT_EQ(grid(form), c.grid) << c.given;
            EXPECT_FALSE(shownTexts(form).contains(QStringLiteral("Secret"))) << c.given;
            ok(form);
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(text, given);
    }
}

// Each page fills its provider's keys; keys it does not know stay in the string.
TEST_F(DataLinksTest, PagesEditTheirKeysAndUnknownKeysStay)
{
    auto [accepted, text] = edit(QStringLiteral("Provider=SQLite;Data Source=old.db;Roles=clerk"), [&](ui::Form& form) {
        EXPECT_EQ(line(form, "txtDataSource")->text(), QStringLiteral("old.db"));
        line(form, "txtDataSource")->setText(QStringLiteral("/data/new file.db"));
        ok(form);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(text, QStringLiteral("Provider=SQLite;Data Source=/data/new file.db;Roles=clerk;"));

    std::tie(accepted, text) = edit(QStringLiteral("Provider=SQLNCLI11;Data Source=srv;Initial Catalog=Tarn;"
                                                   "User ID=sa;Password=Secret;Workstation ID=ws1"),
                                    [&](ui::Form& form) {
                                        EXPECT_EQ(line(form, "txtServer")->text(), QStringLiteral("srv"));
                                        EXPECT_EQ(line(form, "txtUserName")->text(), QStringLiteral("sa"));
                                        EXPECT_EQ(line(form, "txtPassword")->echoMode(), QLineEdit::Password);
                                        line(form, "txtServer")->setText(QStringLiteral("backup"));
                                        line(form, "txtDatabase")->clear();
                                        ok(form);
                                    });
    EXPECT_TRUE(accepted);
    // The password was there without a word on keeping it, so it is kept.
    EXPECT_EQ(text,
              QStringLiteral("Provider=SQLNCLI11;Data Source=backup;User ID=sa;Password=Secret;Workstation ID=ws1;"));

    // Cancel hands back nothing, whatever was edited.
    std::tie(accepted, text) = edit(QStringLiteral("Provider=SQLite;Data Source=a.db"), [&](ui::Form& form) {
        line(form, "txtDataSource")->setText(QStringLiteral("b.db"));
        press(form, "cmdCancel");
    });
    EXPECT_FALSE(accepted);
    EXPECT_EQ(text, QStringLiteral("Provider=SQLite;Data Source=a.db"));
}

// The password box starts with a mask, never the password; what the string carries afterwards
// depends on what was typed and on "Allow saving password".
TEST_F(DataLinksTest, MaskedPasswordCountsAsUnchangedAndSavingIsTheUsersChoice)
{
    const QString given = QStringLiteral("Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password=Secret");
    const struct {
        const char* what;
        QStringList typed; // in turn; none: the mask is left as shown
        bool allowSaving;
        QString expected;
    } cases[] = {
        {"mask left", {}, true, given},
        {"mask typed back", {QStringLiteral("x"), QStringLiteral("****")}, true, given},
        {"new password",
         {QStringLiteral("N3w;pw")},
         true,
         QStringLiteral("Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password=\"N3w;pw\";")},
        {"password cleared", {QString()}, true, QStringLiteral("Provider=SQLOLEDB;Data Source=srv;User ID=sa;")},
        {"saving not allowed",
         {},
         false,
         QStringLiteral("Provider=SQLOLEDB;Data Source=srv;User ID=sa;Persist Security Info=False;")},
    };
    for (const auto& c : cases) {
        const auto [accepted, text] = edit(given, [&](ui::Form& form) {
            QLineEdit* password = line(form, "txtPassword");
            EXPECT_EQ(password->text(), QStringLiteral("****")) << c.what;
            auto* allow = find<QCheckBox>(form, QStringLiteral("chkAllowSaving"));
            EXPECT_TRUE(allow->isChecked()) << c.what;
            for (const QString& typed : c.typed)
                password->setText(typed);
            if (!c.allowSaving)
                allow->click();
            EXPECT_FALSE(shownTexts(form).contains(QStringLiteral("Secret"))) << c.what;
            ok(form);
        });
        EXPECT_TRUE(accepted) << c.what;
        EXPECT_EQ(text, c.expected) << c.what;
    }
}

// A new connection: Cancel gives none; OK gives the string the pages built. A password is
// carried only when saving it is allowed.
TEST_F(DataLinksTest, NewConnectionIsBuiltOnOkAndNoneOnCancel)
{
    modals().expect(QStringLiteral("DataLinks"), [](ui::Form& form) { press(form, "cmdCancel"); });
    EXPECT_EQ(DataLinks::promptNew(nullptr), std::nullopt);

    const auto buildSqlServer = [](bool allowSaving) {
        return [allowSaving](ui::Form& form) {
            auto* provider = find<QComboBox>(form, QStringLiteral("cboProvider"));
            EXPECT_EQ(provider->currentData().toString(), QStringLiteral("SQLite"));
            provider->setCurrentIndex(provider->findData(QStringLiteral("SQLOLEDB")));
            line(form, "txtServer")->setText(QStringLiteral("srv"));
            line(form, "txtDatabase")->setText(QStringLiteral("Tarn"));
            line(form, "txtUserName")->setText(QStringLiteral("clerk"));
            line(form, "txtPassword")->setText(QStringLiteral("pw"));
            auto* allow = find<QCheckBox>(form, QStringLiteral("chkAllowSaving"));
            EXPECT_FALSE(allow->isChecked());
            if (allowSaving)
                allow->click();
            ok(form);
        };
    };
    modals().expect(QStringLiteral("DataLinks"), buildSqlServer(true));
    EXPECT_EQ(DataLinks::promptNew(nullptr),
              QStringLiteral("Provider=SQLOLEDB;Data Source=srv;Initial Catalog=Tarn;User ID=clerk;Password=pw;"
                             "Persist Security Info=True;"));
    modals().expect(QStringLiteral("DataLinks"), buildSqlServer(false));
    EXPECT_EQ(DataLinks::promptNew(nullptr),
              QStringLiteral("Provider=SQLOLEDB;Data Source=srv;Initial Catalog=Tarn;User ID=clerk;"));
}

// The grid edits the string directly: a value changed, a key added in the empty last row, a
// key removed by clearing its name; a masked password left in it keeps the password.
// The SQLite page is as tall as its one line, with a button that picks the database file.
TEST_F(DataLinksTest, TheFilePageFitsItsLineAndItsButtonPicksTheFile)
{
    const QString picked = file("picked.sqlite3");
    std::ofstream(picked.toStdString()) << "";
    const auto [accepted, text] = edit(QStringLiteral("Provider=SQLite;Data Source=old.db"), [&](ui::Form& form) {
        auto* frame = find<QStackedWidget>(form, QStringLiteral("fraConnection"));
        EXPECT_LT(frame->sizeHint().height(), find<QWidget>(form, QStringLiteral("fraSqlServer"))->sizeHint().height());
        modals().expect(QStringLiteral("GetOpenFileName"), [&](ui::Form& dialogForm) {
            auto* dialog = dialogForm.findChild<QFileDialog*>();
            ASSERT_NE(dialog, nullptr);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(picked);
            static_cast<QDialog*>(dialog)->accept();
        });
        press(form, "cmdBrowse");
        EXPECT_EQ(line(form, "txtDataSource")->text(), picked);
        ok(form);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(ado::ConnectionString::parse(text).value(QStringLiteral("Data Source")), picked) << text.toStdString();
}

TEST_F(DataLinksTest, GridEditsAddAndRemoveKeys)
{
    const auto [accepted, text] = edit(
        QStringLiteral("Provider=SQLOLEDB;Data Source=srv;Password=Secret;Workstation ID=ws1"), [&](ui::Form& form) {
            auto* table = find<QTableWidget>(form, QStringLiteral("grdAll"));
            ASSERT_EQ(table->rowCount(), 5);
            table->item(1, 1)->setText(QStringLiteral("other"));
            EXPECT_EQ(line(form, "txtServer")->text(), QStringLiteral("other"));
            table->item(3, 0)->setText(QString());
            table->setItem(4, 0, new QTableWidgetItem(QStringLiteral("Application Name")));
            table->setItem(4, 1, new QTableWidgetItem(QStringLiteral("Portvigil")));
            EXPECT_EQ(table->rowCount(), 6);
            ok(form);
        });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(text, QStringLiteral("Provider=SQLOLEDB;Data Source=other;Password=Secret;Application Name=Portvigil;"));
}

// A password inside another value is masked in the grid as everywhere else; left as shown, or
// with only the rest of that value edited, it keeps the password it stood for.
TEST_F(DataLinksTest, APasswordInsideAnotherValueIsMaskedAndKept)
{
    const QString given = QStringLiteral("Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=secret1\";User ID=u");
    auto [accepted, text] = edit(given, [&](ui::Form& form) {
        EXPECT_EQ(grid(form), QStringList({"Provider=MSDASQL", "Extended Properties=DSN=x;PWD=****", "User ID=u"}));
        EXPECT_FALSE(shownTexts(form).join(u'|').contains(QStringLiteral("secret1")));
        // Another key edited: the masked value stays what it was.
        find<QTableWidget>(form, QStringLiteral("grdAll"))->item(2, 1)->setText(QStringLiteral("v"));
        EXPECT_FALSE(shownTexts(form).join(u'|').contains(QStringLiteral("secret1")));
        ok(form);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(text, QStringLiteral("Provider=MSDASQL;Extended Properties=\"DSN=x;PWD=secret1\";User ID=v;"));

    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"DSN=y;PWD=****", "Provider=MSDASQL;Extended Properties=\"DSN=y;PWD=secret1;\";User ID=u;"},
        {"DSN=y;PWD=new", "Provider=MSDASQL;Extended Properties=\"DSN=y;PWD=new\";User ID=u;"},
        {"DSN=y", "Provider=MSDASQL;Extended Properties=DSN=y;User ID=u;"},
    };
    for (const auto& c : cases) {
        std::tie(accepted, text) = edit(given, [&](ui::Form& form) {
            find<QTableWidget>(form, QStringLiteral("grdAll"))->item(1, 1)->setText(QString::fromUtf8(c.typed));
            EXPECT_FALSE(shownTexts(form).join(u'|').contains(QStringLiteral("secret1"))) << c.typed;
            ok(form);
        });
        EXPECT_TRUE(accepted) << c.typed;
        EXPECT_EQ(text, QString::fromUtf8(c.expected)) << c.typed;
    }
}

// An empty password said outright is kept by OK without a change, as any other key.
TEST_F(DataLinksTest, AnEmptyPasswordIsKept)
{
    for (const char* given :
         {"Provider=SQLOLEDB;Data Source=srv;User ID=sa;Password=", "Provider=MSDASQL;DSN=tarn;Password=;Mode=Read"}) {
        const auto [accepted, text] = edit(QString::fromUtf8(given), [&](ui::Form& form) {
            EXPECT_TRUE(find<QCheckBox>(form, QStringLiteral("chkAllowSaving"))->isChecked()) << given;
            ok(form);
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(text, QString::fromUtf8(given));
    }
}

// A key name typed in the grid that the string cannot carry is refused and the cell gets back
// what it held; the string stays whole.
TEST_F(DataLinksTest, AKeyNameHoldingAnEqualsSignOrASemicolonIsRefused)
{
    const QString given = QStringLiteral("Provider=SQLite;Data Source=a.db;Mode=Read");
    for (const char* name : {"a=b", "x;Password=stolen", "=", ";"}) {
        const QString refused = QString::fromUtf8(name);
        prompter().expectMsgBox(QStringLiteral("A key name cannot hold \"=\" or \";\": ") + refused.trimmed(),
                                ui::vbExclamation, QStringLiteral("Data Link Properties"), ui::vbOK);
        prompter().expectMsgBox(QStringLiteral("A key name cannot hold \"=\" or \";\": ") + refused.trimmed(),
                                ui::vbExclamation, QStringLiteral("Data Link Properties"), ui::vbOK);
        const auto [accepted, text] = edit(given, [&](ui::Form& form) {
            auto* table = find<QTableWidget>(form, QStringLiteral("grdAll"));
            table->item(2, 0)->setText(refused); // a key renamed
            EXPECT_EQ(table->item(2, 0)->text(), QStringLiteral("Mode"));
            table->setItem(3, 0, new QTableWidgetItem(refused)); // a key added
            EXPECT_EQ(table->item(3, 0)->text(), QString());
            EXPECT_EQ(grid(form), QStringList({"Provider=SQLite", "Data Source=a.db", "Mode=Read"}));
            ok(form);
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(text, given) << name;
    }
}

// "Test Connection" opens the connection as it stands and says how that went; a missing
// database file is reported and not made.
TEST_F(DataLinksTest, TestConnectionOpensARealDatabaseAndReportsAMissingOne)
{
    const QString database = file("app.db");
    quorvane::test::createDatabase(dir() / "app.db", true);
    const QString missing = file("missing.db");
    prompter().expectMsgBox(QStringLiteral("Test connection succeeded."), ui::vbInformation,
                            QStringLiteral("Data Link Properties"), ui::vbOK);
    prompter().expectMsgBox(QStringLiteral("Test connection failed: unable to open database file"), ui::vbExclamation,
                            QStringLiteral("Data Link Properties"), ui::vbOK);
    const auto [accepted, text] = edit(QStringLiteral("Provider=SQLite;Data Source=") + database, [&](ui::Form& form) {
        press(form, "cmdTest");
        line(form, "txtDataSource")->setText(missing);
        press(form, "cmdTest");
        ok(form);
    });
    EXPECT_TRUE(accepted);
    EXPECT_EQ(text, QStringLiteral("Provider=SQLite;Data Source=") + missing + u';');
    EXPECT_FALSE(std::filesystem::exists(dir() / "missing.db"));
}

// A text that is no connection string is refused before anything is shown.
TEST_F(DataLinksTest, AMalformedStringIsRefusedBeforeTheDialogShows)
{
    QString text = QStringLiteral("Provider=SQLite;Data Source=\"unterminated");
    EXPECT_EQ(errorOf([&] { DataLinks::promptEdit(nullptr, text); }), static_cast<int32_t>(0x80004005u));
    EXPECT_EQ(text, QStringLiteral("Provider=SQLite;Data Source=\"unterminated"));
}

} // namespace
