// The registration journal read as it grows: appended lines (its own and other writers'), a file
// replaced or cut shorter, a line cut short by a stop, and many documents.
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/qt/QStringPrinter.h"

#include "listener/registration/RegistrationJournal.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using listener::RegistrationJournal;
using State = RegistrationJournal::State;

const QString database = QStringLiteral("Provider=SQLite;Data Source=/data/registered.sqlite3");
const QString otherDatabase = QStringLiteral("Provider=SQLite;Data Source=/data/other.sqlite3");

QString documentNumbered(int number)
{
    return RegistrationJournal::documentIdentity(QStringLiteral("DGSAPFULL"), QString::number(number));
}

class RegistrationJournalTest : public quorvane::test::IsolatedTest {
protected:
    QString path() const { return QString::fromStdString((dir() / RegistrationJournal::FileName).string()); }

    void record(RegistrationJournal& journal, const QString& document, const QString& reference, State state,
                bool durable = false)
    {
        QString why;
        ASSERT_TRUE(journal.record(document, {reference, QStringLiteral("Applications"), state}, durable, &why))
            << why.toStdString();
    }

    std::string text() const
    {
        std::ifstream in(dir() / RegistrationJournal::FileName, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        return all.str();
    }

    // "none", or the state and reference of the document's last entry.
    static std::string last(RegistrationJournal& journal, const QString& document)
    {
        const auto entry = journal.find(document);
        if (!entry)
            return "none";
        const char* state = entry->state == State::Prepared ? "prepared"
            : entry->state == State::Committed              ? "committed"
                                                            : "abandoned";
        return std::string(state) + " " + entry->reference.toStdString();
    }

    static QStringList unsettled(RegistrationJournal& journal)
    {
        QStringList references;
        for (const auto& [document, entry] : journal.unsettled())
            references << entry.reference;
        references.sort();
        return references;
    }

    RegistrationJournal journal{path(), database};
    const QString first = documentNumbered(1);
    const QString second = documentNumbered(2);
};

} // namespace

// Read once, the journal follows every line appended afterwards, by itself or by another
// writer, and keeps to its own database; a document's last line is its entry.
TEST_F(RegistrationJournalTest, FollowsEveryLineAppendedByItselfOrAnotherWriter)
{
    EXPECT_TRUE(journal.unsettled().empty());
    EXPECT_EQ(last(journal, first), "none");

    record(journal, first, QStringLiteral("B/1"), State::Prepared, true);
    EXPECT_EQ(unsettled(journal), QStringList{QStringLiteral("B/1")});
    EXPECT_EQ(last(journal, first), "prepared B/1");

    RegistrationJournal another(path(), database);
    RegistrationJournal ofOtherDatabase(path(), otherDatabase);
    record(another, first, QStringLiteral("B/1"), State::Committed);
    record(ofOtherDatabase, second, QStringLiteral("O/2"), State::Prepared);
    EXPECT_TRUE(journal.unsettled().empty());
    EXPECT_EQ(last(journal, first), "committed B/1");
    EXPECT_EQ(last(journal, second), "none");
    EXPECT_EQ(unsettled(ofOtherDatabase), QStringList{QStringLiteral("O/2")});

    record(another, second, QStringLiteral("B/2"), State::Prepared);
    record(journal, second, QStringLiteral("B/2"), State::Abandoned);
    record(another, second, QStringLiteral("B/3"), State::Prepared);
    EXPECT_EQ(unsettled(journal), QStringList{QStringLiteral("B/3")});
    EXPECT_EQ(last(journal, second), "prepared B/3");
    EXPECT_EQ(last(journal, first), "committed B/1");
}

// A journal deleted and written anew, cut shorter in place, or gone, is read again from its start.
TEST_F(RegistrationJournalTest, AFileReplacedCutShorterOrGoneIsReadAgain)
{
    record(journal, first, QStringLiteral("B/1"), State::Committed);
    record(journal, documentNumbered(3), QStringLiteral("B/3"), State::Committed);
    ASSERT_EQ(last(journal, first), "committed B/1");

    const std::string lines = text();
    std::filesystem::remove(dir() / RegistrationJournal::FileName);
    {
        RegistrationJournal writer(path(), database);
        record(writer, second, QStringLiteral("B/2"), State::Prepared);
    }
    EXPECT_EQ(last(journal, first), "none");
    EXPECT_EQ(unsettled(journal), QStringList{QStringLiteral("B/2")});

    std::filesystem::resize_file(dir() / RegistrationJournal::FileName, 0);
    EXPECT_TRUE(journal.unsettled().empty());
    EXPECT_EQ(last(journal, second), "none");

    std::ofstream(dir() / RegistrationJournal::FileName, std::ios::binary | std::ios::app) << lines;
    EXPECT_EQ(last(journal, first), "committed B/1");

    std::filesystem::remove(dir() / RegistrationJournal::FileName);
    EXPECT_EQ(last(journal, first), "none");
    EXPECT_TRUE(journal.unsettled().empty());
}

// A line cut short by a stop in the middle of its write is no entry, and the next line written
// is ended apart from it, so it is read whole by this journal and by one read afresh.
TEST_F(RegistrationJournalTest, ALineCutShortIsNoEntryAndLeavesTheNextLineWhole)
{
    record(journal, first, QStringLiteral("B/1"), State::Committed);
    const std::string whole = text();
    const std::string cut = whole.substr(0, whole.size() / 2);
    std::ofstream(dir() / RegistrationJournal::FileName, std::ios::binary | std::ios::app) << cut;
    EXPECT_EQ(last(journal, first), "committed B/1");

    record(journal, second, QStringLiteral("B/2"), State::Prepared, true);
    const std::string after = text();
    EXPECT_EQ(after.substr(0, whole.size() + cut.size() + 1), whole + cut + "\n");
    EXPECT_EQ(after.substr(whole.size() + cut.size() + 1, 2), "{\"");
    EXPECT_EQ(unsettled(journal), QStringList{QStringLiteral("B/2")});
    RegistrationJournal afresh(path(), database);
    EXPECT_EQ(unsettled(afresh), QStringList{QStringLiteral("B/2")});
    EXPECT_EQ(last(afresh, first), "committed B/1");
    EXPECT_EQ(last(afresh, second), "prepared B/2");
}

// Many documents: each is found, by the journal that wrote them and by one read afresh, and a
// document never registered is not.
TEST_F(RegistrationJournalTest, EveryOneOfManyDocumentsIsFound)
{
    constexpr int documents = 700;
    for (int i = 0; i < documents; ++i) {
        record(journal, documentNumbered(i), QStringLiteral("B/%1").arg(i), State::Committed);
        if (i % 97 == 0)
            journal.unsettled(); // read as the listener reads it, between documents
    }
    RegistrationJournal afresh(path(), database);
    for (RegistrationJournal* reader : {&journal, &afresh}) {
        for (int i = 0; i < documents; i += 23)
            EXPECT_EQ(last(*reader, documentNumbered(i)), "committed B/" + std::to_string(i));
        EXPECT_EQ(last(*reader, documentNumbered(documents - 1)), "committed B/" + std::to_string(documents - 1));
        EXPECT_EQ(last(*reader, documentNumbered(documents)), "none");
        EXPECT_TRUE(reader->unsettled().empty());
    }
}

// The journal keeps its file open for writing, yet every line goes to the file under the name
// at that moment: after it was deleted, replaced by another file, cut shorter, or ended with a
// line cut short by another writer, between two lines of the same journal.
TEST_F(RegistrationJournalTest, EachLineGoesToTheFileUnderTheNameAsItNowIs)
{
    const std::filesystem::path file = dir() / RegistrationJournal::FileName;
    const std::filesystem::path other = dir() / "other.jsonl";
    record(journal, first, QStringLiteral("B/1"), State::Committed);
    const std::string line = text();
    const struct {
        const char* change;
        std::function<void()> make;
        std::string before; // what the file holds before the journal's next line
    } cases[] = {
        {"deleted", [&] { std::filesystem::remove(file); }, ""},
        {"replaced",
         [&] {
             std::ofstream(other, std::ios::binary) << line;
             std::filesystem::rename(other, file);
         },
         line},
        {"cut shorter", [&] { std::filesystem::resize_file(file, line.size() / 2); },
         line.substr(0, line.size() / 2) + "\n"},
        {"cut line appended",
         [&] {
             std::filesystem::resize_file(file, 0);
             std::ofstream(file, std::ios::binary | std::ios::app) << line << line.substr(0, 9);
         },
         line + line.substr(0, 9) + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        record(journal, second, QStringLiteral("B/0"), State::Committed);
        c.make();
        record(journal, second, QStringLiteral("B/2"), State::Prepared, true);
        const std::string after = text();
        ASSERT_EQ(after.substr(0, c.before.size()), c.before);
        const std::string added = after.substr(c.before.size());
        EXPECT_EQ(added.substr(0, 2), "{\"");
        EXPECT_EQ(added.find('\n'), added.size() - 1) << added;
        RegistrationJournal afresh(path(), database);
        EXPECT_EQ(last(afresh, second), "prepared B/2");
        EXPECT_EQ(unsettled(afresh), QStringList{QStringLiteral("B/2")});
    }
}

// Each line is the one the toolkit's compact JSON writer makes of the entry, byte for byte,
// whatever the texts hold; and what the journal that wrote the lines answers is what a journal
// reading them afresh answers.
TEST_F(RegistrationJournalTest, EachLineIsTheCompactJsonOfItsEntryAndReadsBackTheSame)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("B/1"),
        QStringLiteral("quote \" and backslash \\ and slash /"),
        QStringLiteral("\b\f\n\r\t"),
        QString(QChar(u'\0')) + QStringLiteral("nul, ") + QChar(u'\x01') + QChar(u'\x1f') + QChar(u'\x7f'),
        QStringLiteral("Łukasz Zoë Ångström € ä"),
        QString::fromUcs4(U"beyond the plane: \U0001F600 \U00010000 \U0010FFFF"),
        QString(QChar(0x2028)) + QChar(0xfffe) + QChar(0xffff) + QChar(0x80) + QChar(0x7ff) + QChar(0x800),
        QStringLiteral("lone high ") + QChar(0xd800) + QStringLiteral(" then text"),
        QStringLiteral("lone low ") + QChar(0xdc00),
        QStringLiteral("high at the end ") + QChar(0xd83d),
        QString(QChar(0xd800)) + QChar(0xd800) + QChar(0xdc00),
        QStringLiteral("'single' <xml attr=\"1\"/> &amp;"),
    };
    const State states[] = {State::Prepared, State::Committed, State::Abandoned};
    int n = 0;
    for (const QString& text : texts) {
        // The text as the document, the reference and the table in turn.
        record(journal, text, QStringLiteral("R/%1").arg(n), states[n % 3]);
        QString why;
        ASSERT_TRUE(journal.record(QStringLiteral("D%1").arg(n), {text, text, State::Prepared}, false, &why));
        ++n;
    }
    std::istringstream lines(text());
    std::string line;
    QString digest; // the database's, as each line names it
    n = 0;
    for (const QString& text : texts) {
        SCOPED_TRACE(n);
        const char* stateName[] = {"prepared", "committed", "abandoned"};
        ASSERT_TRUE(std::getline(lines, line));
        if (digest.isEmpty())
            digest = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object().value("database").toString();
        ASSERT_EQ(digest.size(), 64);
        const auto compact = [&](const QString& document, const QString& reference, const QString& table,
                                 const char* state) {
            return QJsonDocument(QJsonObject{{QStringLiteral("document"), document},
                                             {QStringLiteral("database"), digest},
                                             {QStringLiteral("reference"), reference},
                                             {QStringLiteral("table"), table},
                                             {QStringLiteral("state"), QString::fromLatin1(state)}})
                .toJson(QJsonDocument::Compact)
                .toStdString();
        };
        EXPECT_EQ(line, compact(text, QStringLiteral("R/%1").arg(n), QStringLiteral("Applications"), stateName[n % 3]));
        ASSERT_TRUE(std::getline(lines, line));
        EXPECT_EQ(line, compact(QStringLiteral("D%1").arg(n), text, text, "prepared"));
        ++n;
    }
    EXPECT_FALSE(std::getline(lines, line));

    RegistrationJournal afresh(path(), database);
    const auto written = journal.unsettled();
    const auto read = afresh.unsettled();
    ASSERT_EQ(written.size(), read.size());
    for (auto w = written.begin(), r = read.begin(); w != written.end(); ++w, ++r) {
        EXPECT_EQ(w->first, r->first);
        EXPECT_EQ(w->second.reference, r->second.reference);
        EXPECT_EQ(w->second.table, r->second.table);
    }
    for (const QString& text : texts)
        EXPECT_EQ(last(journal, text), last(afresh, text)) << text.toStdString();
}

// A line the journal wrote is taken as written only while the file still holds it so: cut away
// and written again by another writer with a line of the same length, another writer's line
// between two of its own, or the file replaced by one of the same length, the file is what
// counts.
TEST_F(RegistrationJournalTest, ALineItWroteIsTakenAsTheFileNowHoldsIt)
{
    const std::filesystem::path file = dir() / RegistrationJournal::FileName;
    const struct {
        const char* change;
        std::function<void(RegistrationJournal& another)> make;
        QStringList unsettled;
    } cases[] = {
        {"cut and written again",
         [&](RegistrationJournal& another) {
             const auto before = std::filesystem::file_size(file);
             record(journal, first, QStringLiteral("B/1"), State::Prepared, true);
             std::filesystem::resize_file(file, before);
             record(another, second, QStringLiteral("B/2"), State::Prepared);
         },
         {QStringLiteral("B/2")}},
        {"another writer's line between",
         [&](RegistrationJournal& another) {
             record(journal, first, QStringLiteral("B/1"), State::Prepared, true);
             record(another, second, QStringLiteral("B/2"), State::Prepared);
             record(journal, first, QStringLiteral("B/1"), State::Committed);
         },
         {QStringLiteral("B/2")}},
        {"replaced by one of the same length",
         [&](RegistrationJournal&) {
             record(journal, first, QStringLiteral("B/1"), State::Prepared, true);
             std::string lines = text();
             lines.replace(lines.find("B/1"), 3, "B/9");
             std::ofstream(dir() / "other.jsonl", std::ios::binary) << lines;
             std::filesystem::rename(dir() / "other.jsonl", file);
         },
         {QStringLiteral("B/9")}},
        {"deleted",
         [&](RegistrationJournal&) {
             record(journal, first, QStringLiteral("B/1"), State::Prepared, true);
             std::filesystem::remove(file);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        // The journal holds the file read up to a first line.
        std::filesystem::remove(file);
        record(journal, documentNumbered(9), QStringLiteral("B/0"), State::Committed);
        EXPECT_TRUE(journal.unsettled().empty());
        RegistrationJournal another(path(), database);
        c.make(another);
        EXPECT_EQ(unsettled(journal), c.unsettled);
        RegistrationJournal afresh(path(), database);
        EXPECT_EQ(unsettled(afresh), c.unsettled);
    }
}
