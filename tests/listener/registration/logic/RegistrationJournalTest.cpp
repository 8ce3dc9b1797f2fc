// The registration journal read as it grows: appended lines (its own and other writers'), a file
// replaced or cut shorter, a line cut short by a stop, and many documents.
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/qt/QStringPrinter.h"

#include "listener/registration/RegistrationJournal.h"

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
