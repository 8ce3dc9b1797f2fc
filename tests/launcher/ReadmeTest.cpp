/*
 * Exercises the readme window and the help file launch against a small disc of HTML pages. Pages
 * are opened in HtmlViewer through follow or through key presses, and the page name, history count
 * and document text show where the viewer ended up. Whatever leaves the launcher goes to an
 * xdg-open recorder placed first on PATH, so a test can read which path the desktop was given.
 * Tests that need a failure take away the file, its folder or the opener before the click.
 */
#include "DiscTest.h"

#include "launcher/CdSetupUnit1.h"
#include "launcher/HtmlViewer.h"
#include "launcher/ViewReadme.h"
#include "platform/win32/ErrorMode.h"

#include "tests/fixtures/RecordingProgram.h"
#include "tests/fixtures/ScopedEnv.h"

#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using quorvane::test::DiscTest;

// Builds the disc before each test: a readme with one link and one image, sixty linked pages and
// the recorder. Sixty is more than the fifty entries the history keeps, so the limit can be
// reached.
class ReadmeTest : public DiscTest {
protected:
    ReadmeTest()
    {
        writeFile(disc() / "readme.htm",
                  "<html><body><a href=\"docs/p1.htm\">one</a>"
                  "<img src=\"red.png\" width=\"40\" height=\"40\"></body></html>");
        // The image really exists and is plain red, so its absence from the drawn readme cannot be
        // blamed on a missing file.
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        red.save(QString::fromStdString((disc() / "red.png").string()), "PNG");
        for (int i = 1; i <= 60; ++i)
            writeFile(disc() / "docs" / ("p" + std::to_string(i) + ".htm"), "<html><body>page</body></html>");
        // The desktop's opener records what it was given.
        quorvane::test::RecordingProgram(dir() / "bin" / "xdg-open", dir() / "opened.txt");
    }
    // A hook may capture a test's local variables by reference, so it must not stay set for the
    // next test.
    ~ReadmeTest() override { SetReadmeShowHook({}); }

    std::string opened() const
    {
        const std::vector<std::string> lines = quorvane::test::waitForLines(dir() / "opened.txt");
        return lines.empty() ? std::string() : lines.front();
    }
    static QString pageOf(const HtmlViewer& viewer) { return QFileInfo(viewer.CurrentFile()).fileName(); }
    // Resolves against the current page, as a browser does: from readme.htm the link needs
    // "docs/", from a page inside docs the bare name is enough.
    static void follow(HtmlViewer& viewer, const char* link) { viewer.setSource(viewer.source().resolved(QUrl(link))); }

    // Set before the constructor body creates bin; that order does no harm because PATH is
    // searched only when a program is started.
    quorvane::test::ScopedEnv m_path{"PATH", (dir() / "bin").string() + ":/usr/bin:/bin"};
};

TEST_F(ReadmeTest, BackForwardAndHomeMoveThroughAFiftyPageHistory)
{
    TShowReadmeForm readme;
    readme.SetReadmeFileName(disc().string() + "\\readme.htm");
    readme.FormShow();
    HtmlViewer& viewer = *readme.Viewer();
    const auto click = [&](const char* name) { child(readme, name)->click(); };

    // Right after opening, both moves do nothing.
    click("BackButton");
    click("ForwardButton");
    EXPECT_EQ(pageOf(viewer), QStringLiteral("readme.htm"));
    EXPECT_EQ(viewer.HistoryCount(), 1);

    // The history is now readme, p1, p2. Two steps back and one forward end on p1, with p2 still
    // ahead.
    follow(viewer, "docs/p1.htm");
    follow(viewer, "p2.htm");
    click("BackButton");
    click("BackButton");
    EXPECT_EQ(pageOf(viewer), QStringLiteral("readme.htm"));
    click("ForwardButton");
    EXPECT_EQ(pageOf(viewer), QStringLiteral("p1.htm"));
    // A new page drops the pages ahead; Home shows the readme as the newest page.
    follow(viewer, "p3.htm");
    click("ForwardButton");
    EXPECT_EQ(pageOf(viewer), QStringLiteral("p3.htm"));
    click("ReadmeRootButton");
    EXPECT_EQ(pageOf(viewer), QStringLiteral("readme.htm"));
    click("ReadmeRootButton"); // already there: nothing added
    // The four entries are readme, p1, p3, readme: p2 was dropped when p3 opened, and the second
    // click on Home added nothing.
    EXPECT_EQ(viewer.HistoryCount(), 4);
    // Going back to p3 also matters for the loop below, since bare page names resolve inside docs
    // only from a page that lies there.
    click("BackButton");
    EXPECT_EQ(pageOf(viewer), QStringLiteral("p3.htm"));

    // Opening p4 drops the readme that lay ahead. Then readme, p1 and p3 to p60 make 60 entries,
    // and the limit of 50 removes the ten oldest, which leaves p11 to p60.
    for (int i = 4; i <= 60; ++i)
        follow(viewer, ("p" + std::to_string(i) + ".htm").c_str());
    EXPECT_EQ(viewer.HistoryCount(), 50);
    // Only 49 steps back are possible; the other clicks have to stay on the oldest page.
    for (int i = 0; i < 60; ++i)
        click("BackButton");
    EXPECT_EQ(pageOf(viewer), QStringLiteral("p11.htm")); // the oldest of the fifty

    // Links to anything but local files are not followed.
    viewer.setSource(QUrl(QStringLiteral("https://example.invalid/")));
    EXPECT_EQ(pageOf(viewer), QStringLiteral("p11.htm"));
}

TEST_F(ReadmeTest, TheReadmeShowsNoImagesAndOpensInTheBrowser)
{
    TShowReadmeForm readme;
    readme.SetReadmeFileName(disc().string() + "\\readme.htm");
    readme.FormShow();
    QImage page(200, 80, QImage::Format_RGB32);
    page.fill(Qt::white);
    // The text width matches the bitmap, and 80 rows leave room for the 40 by 40 image, so it
    // would show in the count if it were drawn.
    readme.Viewer()->document()->setTextWidth(200);
    QPainter painter(&page);
    readme.Viewer()->document()->drawContents(&painter);
    // The painter is closed before the pixels are read back.
    painter.end();
    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            red += page.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    EXPECT_EQ(red, 0);

    child(readme, "BrowserButton")->click();
    EXPECT_EQ(opened(), (disc() / "readme.htm").string());
}

TEST_F(ReadmeTest, EachClickOpensAFreshReadmeWindowAndAMissingOneIsAnError)
{
    TMainForm form;
    int shown = 0;
    // The hook acts as the user while the window is open: it follows a link and closes. A second
    // window that still starts with a history of 1 shows that nothing carries over from the first.
    SetReadmeShowHook([&](TShowReadmeForm& readme) {
        ++shown;
        EXPECT_EQ(readme.ReadmeFileName(), disc().string() + "\\readme.htm");
        EXPECT_EQ(readme.Viewer()->HistoryCount(), 1);
        follow(*readme.Viewer(), "docs/p1.htm");
        child(readme, "CloseButton")->click();
        EXPECT_EQ(readme.result(), QDialog::Accepted);
        return readme.result();
    });
    child(form, "WelcomeViewReadmeButton")->click();
    child(form, "Button6")->click();
    EXPECT_EQ(shown, 2);

    // With the readme gone, the click must end in the box before any window is made, so the count
    // stays at 2.
    fs::remove(disc() / "readme.htm");
    boxes().expect("discstart2", "Can't locate file: " + disc().string() + "\\readme.htm");
    child(form, "Button8")->click();
    EXPECT_EQ(shown, 2);
}

TEST_F(ReadmeTest, HelpOpensThroughTheShellAndClosingSuppressesTheFaultBox)
{
    writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\nHelpFilePath=doc\\admin\\help.chm\n");
    writeFile(disc() / "doc" / "admin" / "help.chm", "help");
    // Clears the mode first, so that the flag found at the end can only have been set during this
    // test.
    win32::SetErrorMode(0);
    {
        TMainForm form;
        // The form has to be visible first; otherwise the check after closing would hold without
        // the button doing anything.
        form.show();
        child(form, "Button4")->click();
        EXPECT_EQ(opened(), (disc() / "doc" / "admin" / "help.chm").string());
        child(form, "FinishCloseButton")->click();
        EXPECT_FALSE(form.isVisible());
    }
    EXPECT_EQ(win32::GetErrorMode() & win32::SEM_NOGPFAULTERRORBOX, win32::SEM_NOGPFAULTERRORBOX);
}

TEST_F(ReadmeTest, BackslashLinksOpenTheirPagesInTheirOwnCharacterSet)
{
    writeFile(disc() / "readme.htm",
              "<html><body><a href=\"docs\\requirements.htm\">Requirements</a> "
              "<a href=\"docs\\changes.htm#v13\">Changes</a></body></html>");
    // Declared as Windows-1252, and undeclared with bytes that are not UTF-8.
    writeFile(disc() / "docs" / "requirements.htm",
              "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\"></head>"
              "<body>Caf\xE9 \x93na\xEFve\x94 \x80 5</body></html>");
    writeFile(disc() / "docs" / "changes.htm",
              "<html><body><a href=\"..\\readme.htm\">back</a> <a name=\"v13\">R\xE9sum\xE9</a></body></html>");
    // Undeclared too, but valid UTF-8: the two bytes must come out as one letter. Bytes that are
    // not valid UTF-8, as in changes.htm, are read as single characters instead.
    writeFile(disc() / "docs" / "utf8.htm", "<html><body>Caf\xC3\xA9</body></html>");
    TShowReadmeForm readme;
    readme.SetReadmeFileName(disc().string() + "\\readme.htm");
    readme.FormShow();
    HtmlViewer& viewer = *readme.Viewer();
    const auto text = [&] { return viewer.document()->toPlainText(); };

    // The first link, from the keyboard as a user would reach it.
    viewer.setFocus();
    // Tab selects the first link and Return follows it, so the backslash path passes through the
    // viewer's own link handling and not through follow.
    QTest::keyClick(&viewer, Qt::Key_Tab);
    QTest::keyClick(&viewer, Qt::Key_Return);
    EXPECT_EQ(pageOf(viewer), QStringLiteral("requirements.htm"));
    EXPECT_EQ(text(), QStringLiteral("Caf\u00e9 \u201cna\u00efve\u201d \u20ac 5"));

    readme.ReadmeRootButtonClick();
    // Coming back to the readme starts link selection afresh, so two tabs reach the second link.
    QTest::keyClick(&viewer, Qt::Key_Tab);
    QTest::keyClick(&viewer, Qt::Key_Tab);
    QTest::keyClick(&viewer, Qt::Key_Return);
    EXPECT_EQ(pageOf(viewer), QStringLiteral("changes.htm"));
    EXPECT_EQ(viewer.source().fragment(), QStringLiteral("v13"));
    EXPECT_TRUE(text().contains(QStringLiteral("R\u00e9sum\u00e9"))) << text().toStdString();

    follow(viewer, "..\\readme.htm");
    EXPECT_EQ(pageOf(viewer), QStringLiteral("readme.htm"));
    follow(viewer, "docs\\utf8.htm");
    EXPECT_EQ(text(), QStringLiteral("Caf\u00e9"));
    // Six pages were shown in turn: readme, requirements, readme, changes, readme, utf8. Home and
    // the link back each add an entry, because the readme was not the current page.
    EXPECT_EQ(viewer.HistoryCount(), 6);
}

TEST_F(ReadmeTest, HelpAndBrowserThatCannotOpenSaySo)
{
    writeSettings("[Misc]\nLogoPath=cdsetup\\logo.avi\nHelpFilePath=doc\\admin\\help.chm\n");
    TMainForm form;
    // Reads the last console line anew at each call, since every failed attempt adds its own
    // message.
    const auto console = [&] {
        return child<QPlainTextEdit>(form, "consoleRichText")->toPlainText().split(QLatin1Char('\n')).last();
    };
    const std::string help = (disc() / "doc" / "admin" / "help.chm").string();
    child(form, "Button4")->click();
    EXPECT_EQ(console().toStdString(), "Could not open help file " + help + ": its folder was not found");
    // Creates the folder but not the file, which moves the failure from the missing folder to the
    // missing file.
    fs::create_directories(disc() / "doc" / "admin");
    child(form, "Button4")->click();
    EXPECT_EQ(console().toStdString(), "Could not open help file " + help + ": not found");

    writeFile(disc() / "doc" / "admin" / "help.chm", "help");
    fs::remove(dir() / "bin" / "xdg-open"); // no desktop opener anywhere
    // Removing the recorder alone is not enough: the fixture's PATH also lists the system
    // directories, where a real xdg-open may be found.
    const quorvane::test::ScopedEnv noOpener{"PATH", (dir() / "bin").string()};
    child(form, "ViewAdminHelpFileButton")->click();
    EXPECT_EQ(console().toStdString(), "Could not open help file " + help + ": no program is set up to open it");

    TShowReadmeForm readme;
    readme.SetReadmeFileName(disc().string() + "\\readme.htm");
    readme.FormShow();
    // The readme window reports through a message box, while the help buttons of the main form
    // write to the console.
    boxes().expect("discstart2",
                   "Could not open " + (disc() / "readme.htm").string()
                       + " in the browser: no program is set up to open it");
    child(readme, "BrowserButton")->click();
}

} // namespace
