/*
 * Fills a real folder with files and checks how FileListBox filters, sorts, selects and rereads
 * them. The list reads the folder when its path or pattern is set and on Refresh, so the tests
 * change the disk first and then make one of these calls. The expected lists give the exact order,
 * and a click counter shared by the tests' steps tells selections that raise Click from those that
 * do not.
 */
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/FileListBox.h"

#include <QFile>
#include <QTest>

#include <functional>

namespace {

using quorvane::test::errorOf;
using namespace ui;
using quorvane::test::UiTest;

class FileListBoxTest : public UiTest {
protected:
    // Names mix capitals and small letters on purpose. The expected lists below leave out
    // .hidden.csv and the directory folder.csv, even where the pattern would match them.
    FileListBoxTest()
    {
        std::filesystem::create_directory(folderPath());
        for (const char* name :
             {"b.CSV", "a.csv", "C.txt", "DGSAP01.csv", "dgsap02.CSV", "DGPP01.csv", "[x].csv", ".hidden.csv", "noext"})
            touch(QLatin1String(name));
        std::filesystem::create_directory(folderPath() / "folder.csv");
        QObject::connect(&list, &FileListBox::Click, [this] { ++clicks; });
    }

    std::filesystem::path folderPath() const { return dir() / "templates"; }
    QString folder() const { return QString::fromStdString(folderPath().string()); }

    // Creates the file, or empties one that is there. The assertion needs a void function and
    // leaves only this helper when it fails, not the test that called it.
    void touch(const QString& name)
    {
        QFile file(folder() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QStringList entries() const
    {
        QStringList names;
        for (int i = 0; i < list.ListCount(); ++i)
            names << list.List(i);
        return names;
    }

    // Sends a real mouse click to the middle of the row, so the list must be shown and large
    // enough for that row to be visible.
    void userClicks(int row)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
    }

    FileListBox list{QStringLiteral("fleTemplates")};
    int clicks = 0;
};

TEST_F(FileListBoxTest, PatternsSelectFilesWithoutRegardToCaseAndSortThem)
{
    list.setPath(folder());
    struct Case {
        const char* pattern;
        QStringList files;
    };
    // "*.*" also takes noext, which has no dot. Semicolons separate patterns whose matches are
    // sorted together as one list; blanks around a pattern and an empty last piece have no effect.
    // Brackets are plain characters: "[x]*" finds [x].csv, not names starting with x. That file
    // comes first because '[' (0x5B) lies before 'a' (0x61), though after 'A' (0x41), so names
    // have to be compared as small letters.
    const Case cases[] = {
        {"*.*", {"[x].csv", "a.csv", "b.CSV", "C.txt", "DGPP01.csv", "DGSAP01.csv", "dgsap02.CSV", "noext"}},
        {"*.csv", {"[x].csv", "a.csv", "b.CSV", "DGPP01.csv", "DGSAP01.csv", "dgsap02.CSV"}},
        {"DGSAP*.csv", {"DGSAP01.csv", "dgsap02.CSV"}},
        {"dgpp*.CSV", {"DGPP01.csv"}},
        {"*.txt;?.csv", {"a.csv", "b.CSV", "C.txt"}},
        {"*.TXT; noext ;", {"C.txt", "noext"}},
        {"[x]*", {"[x].csv"}},
        {"*.xml", {}},
    };
    for (const Case& c : cases) {
        list.setPattern(QString::fromUtf8(c.pattern));
        EXPECT_EQ(entries(), c.files) << c.pattern;
        // Pattern gives back the text as it was set, blanks and semicolons included.
        EXPECT_EQ(list.Pattern(), QString::fromUtf8(c.pattern));
    }
}

TEST_F(FileListBoxTest, NamesDifferingOnlyInCaseKeepAFixedOrderAndAccentedLettersFoldToo)
{
    // Case-insensitive order (an accented capital folds to its small letter, a letter outside
    // the basic plane too); names equal but for case in code-unit order, capitals first.
    for (const char* name :
         {"x.dat", "X.dat", "\xc3\xa1.dat", "\xc3\x81.dat", "\xf0\x90\x90\x80.dat", "\xf0\x90\x90\xa8.dat", "W.dat"})
        touch(QString::fromUtf8(name));
    list.setPath(folder());
    list.setPattern(QStringLiteral("*.dat"));
    const QStringList expected{QStringLiteral("W.dat"),
                               QStringLiteral("X.dat"),
                               QStringLiteral("x.dat"),
                               QString::fromUtf8("\xc3\x81.dat"),
                               QString::fromUtf8("\xc3\xa1.dat"),
                               QString::fromUtf8("\xf0\x90\x90\x80.dat"),
                               QString::fromUtf8("\xf0\x90\x90\xa8.dat")};
    EXPECT_EQ(entries(), expected);
    // The same folder read again shows the same.
    list.Refresh();
    EXPECT_EQ(entries(), expected);
}

TEST_F(FileListBoxTest, MissingFolderRaises76AndKeepsTheList)
{
    list.setPattern(QStringLiteral("*.txt"));
    list.setPath(folder());
    const QString missing = folder() + QStringLiteral("/missing");
    // A path that does not exist, one that names a file and an empty one fail alike. The path and
    // the entries must both survive, so the new path may not be stored before it has been checked.
    for (const QString& path : {missing, folder() + QStringLiteral("/a.csv"), QString()})
        EXPECT_EQ(errorOf([&] { list.setPath(path); }), 76) << path.toStdString();
    EXPECT_EQ(list.Path(), folder());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("C.txt")});
}

TEST_F(FileListBoxTest, ListIndexFollowsCodeAndUserAndRefreshKeepsTheSelectedFile)
{
    list.setPattern(QStringLiteral("*.csv"));
    list.setPath(folder());
    list.resize(300, 400);
    list.show();
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(list.FileName(), QString());

    // The six rows are [x].csv, a.csv, b.CSV, DGPP01.csv, DGSAP01.csv and dgsap02.CSV, so index 2
    // is b.CSV. Setting the index it already has raises no second Click.
    list.setListIndex(2);
    EXPECT_EQ(list.FileName(), QStringLiteral("b.CSV"));
    list.setListIndex(2);
    EXPECT_EQ(clicks, 1);
    userClicks(3);
    EXPECT_EQ(list.ListIndex(), 3);
    EXPECT_EQ(list.FileName(), QStringLiteral("DGPP01.csv"));
    EXPECT_EQ(clicks, 2);
    // With six rows, 6 is the first index past the end. Below zero only -1 is accepted, meaning no
    // selection, while List answers an empty string outside the range instead of raising.
    EXPECT_EQ(errorOf([&] { list.setListIndex(6); }), 380);
    EXPECT_EQ(errorOf([&] { list.setListIndex(-2); }), 380);
    EXPECT_EQ(list.List(6), QString());
    EXPECT_EQ(list.List(-1), QString());

    // A new file that sorts first moves the selected one down; Refresh keeps it selected.
    touch(QStringLiteral("0first.csv"));
    list.Refresh();
    EXPECT_EQ(list.ListCount(), 7);
    EXPECT_EQ(list.FileName(), QStringLiteral("DGPP01.csv"));
    EXPECT_EQ(list.ListIndex(), 4);
    // Once the selected file is gone, Refresh selects nothing rather than the row that moved into
    // its place.
    std::filesystem::remove(folderPath() / "DGPP01.csv");
    list.Refresh();
    EXPECT_EQ(list.ListIndex(), -1);
    EXPECT_EQ(clicks, 2); // a refresh is no click

    list.setListIndex(0);
    list.setPattern(QStringLiteral("*.csv"));
    EXPECT_EQ(list.ListIndex(), -1); // a new pattern or folder clears the selection
    list.setListIndex(0);
    list.setListIndex(-1);
    // Three more clicks since the count of 2: both selections of row 0 and the change to -1 by
    // code. The clearing done by setPattern adds none.
    EXPECT_EQ(clicks, 5);
}

// The same pattern set again shows the folder as it is now, whatever changed in it, and clears
// the selection, without a click; the first repeat starts watching the folder.
TEST_F(FileListBoxTest, TheSamePatternAgainShowsTheFolderAsItIsAndClearsTheSelection)
{
    list.setPattern(QStringLiteral("DGSAP*.csv"));
    list.setPath(folder());
    const auto rename = [this](const char* from, const char* to) {
        std::filesystem::rename(folderPath() / from, folderPath() / to);
    };
    // The path stays the same but now names another directory, since the old one is moved aside
    // and not emptied. Anything still tied to the old directory would miss DGSAP99.csv.
    const auto replaceFolder = [this] {
        std::filesystem::rename(folderPath(), dir() / "old templates");
        std::filesystem::create_directory(folderPath());
        touch(QStringLiteral("DGSAP99.csv"));
    };
    struct Step {
        const char* what;
        std::function<void()> change;
        QStringList files;
    };
    // The steps build on each other, each starting from the folder the one before left, so their
    // order matters. Removing the folder gives an empty list here, where setPath on a missing
    // folder raises 76.
    const Step steps[] = {
        {"first repeat", [] {}, {"DGSAP01.csv", "dgsap02.CSV"}},
        {"nothing changed", [] {}, {"DGSAP01.csv", "dgsap02.CSV"}},
        {"a file added",
         [this] { touch(QStringLiteral("DGSAP00.csv")); },
         {"DGSAP00.csv", "DGSAP01.csv", "dgsap02.CSV"}},
        {"a file of another pattern added",
         [this] { touch(QStringLiteral("DGPP02.csv")); },
         {"DGSAP00.csv", "DGSAP01.csv", "dgsap02.CSV"}},
        {"a file removed",
         [this] { std::filesystem::remove(folderPath() / "DGSAP01.csv"); },
         {"DGSAP00.csv", "dgsap02.CSV"}},
        {"a file renamed", [&] { rename("dgsap02.CSV", "DGSAP03.csv"); }, {"DGSAP00.csv", "DGSAP03.csv"}},
        {"a file renamed away", [&] { rename("DGSAP00.csv", "other.csv"); }, {"DGSAP03.csv"}},
        {"the folder replaced", replaceFolder, {"DGSAP99.csv"}},
        {"a file added to the new folder",
         [this] { touch(QStringLiteral("DGSAP98.csv")); },
         {"DGSAP98.csv", "DGSAP99.csv"}},
        {"the folder removed", [this] { std::filesystem::remove_all(folderPath()); }, {}},
        {"the folder made again",
         [this] {
             std::filesystem::create_directory(folderPath());
             touch(QStringLiteral("DGSAP01.csv"));
         },
         {"DGSAP01.csv"}},
        {"nothing changed since", [] {}, {"DGSAP01.csv"}},
    };
    for (const Step& step : steps) {
        // The list is empty after the step that removes the folder, and selecting row 0 would then
        // raise 380.
        if (list.ListCount() > 0)
            list.setListIndex(0);
        // Counted after the selection above, which raises Click itself.
        const int clicked = clicks;
        step.change();
        // No events are processed between the change and this call, so the list has to notice the
        // change without waiting for a notice from the event loop.
        list.setPattern(QStringLiteral("DGSAP*.csv"));
        EXPECT_EQ(entries(), step.files) << step.what;
        EXPECT_EQ(list.ListIndex(), -1) << step.what;
        EXPECT_EQ(clicks, clicked) << step.what;
    }
}

} // namespace
