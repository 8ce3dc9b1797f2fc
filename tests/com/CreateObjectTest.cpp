/*
 * Drives class registration and object creation end to end with real shared libraries. A test
 * writes class entries into the current registry store, directly or through a library's own
 * registration, then reads them back with classesValue or asks com::CreateObject and
 * com::CreateFirstObject for an object. Creation finds a class only through those entries, so the
 * order of registering, changing and creating is what most tests turn on. Failures arrive as
 * vb::Error, which raisedBy catches and returns so that number, source and text can be compared.
 */
#include "platform/com/CreateObject.h"

#include "ComTestSupport.h"
#include "tests/fixtures/IsolatedTest.h"
#include "tests/fixtures/ScopedEnv.h"
#include "tests/fixtures/qt/RunProgram.h"

#include "platform/com/ClassRegistry.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/EventHandlers.h"
#include "platform/com/GuidText.h"
#include "platform/com/LibraryRegistration.h"
#include "platform/win32/Registry.h"
#include "platform/win32/RegistryStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "BuiltPaths.h"

namespace {

namespace fs = std::filesystem;
using com::CallKind;
using comtest::raisedBy;
using comtest::widgetClsid;
using comtest::widgetLibrary;
using comtest::widgetProgId;
using vb::Variant;

// A string value under HKEY_CLASSES_ROOT, or no value.
std::optional<QString> classesValue(const std::string& key, const char* valueName = nullptr)
{
    // A key that cannot be opened and a value that cannot be read both give no value, so a caller
    // cannot tell the two apart. A null valueName reads the default value of the key.
    win32::HKEY handle{};
    if (win32::RegOpenKeyExA(win32::HKEY_CLASSES_ROOT, key.c_str(), 0, win32::access::KEY_QUERY_VALUE, &handle) != 0)
        return std::nullopt;
    // The buffer starts zeroed, so a text shorter than 1024 bytes ends at a zero byte even if the
    // stored value has none. The size goes in as the capacity of the buffer.
    char data[1024] = {};
    win32::DWORD size = sizeof data;
    const win32::LONG code =
        win32::RegQueryValueExA(handle, valueName, nullptr, nullptr, reinterpret_cast<win32::BYTE*>(data), &size);
    // The key is closed before the result is looked at, so the handle is released when the value
    // is absent too.
    win32::RegCloseKey(handle);
    if (code != 0)
        return std::nullopt;
    return QString::fromUtf8(data);
}

win32::CLSID guid(const char* text)
{
    // The text must be a well-formed class id in braces, because the optional is dereferenced
    // without a test.
    return *com::guidFromText(QString::fromUtf8(text));
}

class CreateObjectTest : public quorvane::test::IsolatedTest {
protected:
    // Gives a test a library file of its own that it can delete without touching the built one.
    // Two folder names give two paths to the same class. A folder can be used once per test, since
    // copy_file fails when the target already exists.
    QString copyOfWidgetLibrary(const std::string& folder)
    {
        fs::create_directories(dir() / folder);
        const fs::path copy = dir() / folder / "libwidget.so";
        fs::copy_file(widgetLibrary.toStdString(), copy);
        return QString::fromStdString(copy.string());
    }
};

TEST_F(CreateObjectTest, RegistrationWritesTheClassEntries)
{
    com::registerLibrary(widgetLibrary);
    const std::string classKey = "CLSID\\" + widgetClsid.toStdString();
    // The identifier leads to the class id, and the class id leads back to the identifier and on
    // to the library file, so both directions are read.
    EXPECT_EQ(classesValue("QuorvaneComTest.Widget\\CLSID"), widgetClsid);
    EXPECT_EQ(classesValue(classKey + "\\ProgID"), widgetProgId);
    EXPECT_EQ(classesValue(classKey + "\\InprocServer32"), widgetLibrary);
    EXPECT_EQ(classesValue(classKey + "\\InprocServer32", "ThreadingModel"), QStringLiteral("Apartment"));

    com::unregisterLibrary(widgetLibrary);
    EXPECT_FALSE(classesValue("QuorvaneComTest.Widget"));
    EXPECT_FALSE(classesValue(classKey));
}

// The whole path of a component: registered, found by its identifier (in any case), created,
// called by name, and raising its event to the client.
TEST_F(CreateObjectTest, ARegisteredComponentIsCreatedCalledByNameAndRaisesEvents)
{
    com::registerLibrary(widgetLibrary);
    // The identifier was registered as QuorvaneComTest.Widget; the different case here checks that
    // the look-up ignores it.
    const com::ObjectPtr widget = com::CreateObject("quorvanecomtest.WIDGET");
    ASSERT_TRUE(widget);
    EXPECT_EQ(widget->typeName(), QStringLiteral("Widget"));

    // Add converts both arguments to Double, so the integer 2 and the text "1.5" give 3.5. The
    // member is registered as "Add" and called as "add".
    std::vector<Variant> sum{Variant(int16_t(2)), Variant("1.5")};
    EXPECT_EQ(widget->invoke("add", CallKind::Method, sum), Variant(3.5));

    std::vector<QString> heard;
    auto sink = std::make_shared<com::EventHandlers>();
    // The handler gets the arguments of the event in place: args[0] is the text and args[1] starts
    // as False. Writing True there changes the array inside Notify, which returns it as its
    // result.
    sink->on("Changed", [&](std::span<Variant> args) {
        heard.push_back(args[0].stringValue());
        args[1] = Variant(true); // Cancel
    });
    ASSERT_TRUE(widget->connectionPoint());
    // The sink has to be connected before Notify is called, since the event is raised during that
    // call.
    widget->connectionPoint()->connect(sink);
    std::vector<Variant> text{Variant("saved")};
    EXPECT_EQ(widget->invoke("Notify", CallKind::Method, text), Variant(true));
    EXPECT_EQ(heard, std::vector<QString>{"saved"});

    // An error raised inside the component keeps its number and source.
    std::vector<Variant> number{Variant(2101)};
    const vb::Error error = raisedBy([&] { widget->invoke("Fail", CallKind::Method, number); });
    EXPECT_EQ(error.number(), 2101);
    EXPECT_EQ(error.source(), widgetProgId);

    // This creates the class from its class id, without naming the identifier.
    EXPECT_TRUE(com::createInstance(*com::guidFromText(widgetClsid)));
}

TEST_F(CreateObjectTest, TheNewestInstalledVersionIsUsed)
{
    const QString v363 = QStringLiteral(COMTEST_V363_LIBRARY);
    const QString v362 = QStringLiteral(COMTEST_V362_LIBRARY);
    const QString v361 = QStringLiteral(COMTEST_V361_LIBRARY);
    // The order is newest first and decides which version wins. No library of this test provides
    // the first entry, so the possible results are 1, 2, 3 and -1 for none.
    const QStringList candidates{"qdlDefaults3632.clsCreateNewRecord", "qdlDefaults363.clsCreateNewRecord",
                                 "qdlDefaults362.clsCreateNewRecord", "qdlDefaults361.clsCreateNewRecord"};
    // The index is the expected position in the candidates, or -1, and the version is what the
    // created object must report about itself.
    struct Case {
        QStringList installed;
        qsizetype index;
        QString version;
    };
    const Case cases[] = {
        {{}, -1, {}},
        {{v361}, 3, "3.6.1"},
        {{v362}, 2, "3.6.2"},
        {{v361, v362}, 2, "3.6.2"},
        {{v361, v362, v363}, 1, "3.6.3"},
    };
    for (const Case& c : cases) {
        // The cases share one store, so each starts by removing all three versions. In the first
        // case none is registered yet, which means that unregistering an absent class must not
        // raise.
        for (const QString& library : {v363, v362, v361})
            com::unregisterLibrary(library);
        for (const QString& library : c.installed)
            com::registerLibrary(library);
        // With 3.6.1 and 3.6.2 installed, positions 0 and 1 are not registered and position 2 is,
        // so the search ends there and does not reach 3.6.1 at position 3.
        const com::FirstObject found = com::CreateFirstObject(candidates);
        EXPECT_EQ(found.index, c.index) << c.version.toStdString();
        // When no candidate can be created the result is an empty object with index -1, not an
        // error.
        if (c.index < 0) {
            EXPECT_FALSE(found.object);
            continue;
        }
        ASSERT_TRUE(found.object);
        // Asking the object itself proves that the library behind the chosen identifier was
        // loaded, not merely that the right position was reported.
        EXPECT_EQ(found.object->invoke("Version", CallKind::PropertyGet), Variant(c.version));
    }
}

// The class look-ups keep what they read while the store stays as it was: whoever changes the
// store (another process, another thread, this one, a transaction undone, the file removed),
// the very next creation sees the store as it is now.
TEST_F(CreateObjectTest, AClassRegisteredOrRemovedAnywhereIsSeenByTheNextCreation)
{
    const QString v363 = QStringLiteral(COMTEST_V363_LIBRARY);
    const QString v362 = QStringLiteral(COMTEST_V362_LIBRARY);
    const QString v361 = QStringLiteral(COMTEST_V361_LIBRARY);
    const QStringList candidates{"qdlDefaults3632.clsCreateNewRecord", "qdlDefaults363.clsCreateNewRecord",
                                 "qdlDefaults362.clsCreateNewRecord", "qdlDefaults361.clsCreateNewRecord"};
    // The child processes are given this path so that they change the very store this process
    // reads.
    const QString store = QString::fromStdString(win32::RegistryStore::location());
    // The returned closure copies the store path, option and library, because it runs later, when
    // the parameters of this call are gone.
    const auto anotherProcess = [&](const char* option, const QString& library) {
        return [=] {
            const quorvane::test::ProgramRun run =
                quorvane::test::runProgram(comtest::comcallProgram, {"--registry", store, option, library});
            // A failed assertion leaves only this closure, so the index checks of the step still
            // run afterwards.
            ASSERT_EQ(run.exitCode, 0) << run.err.join('\n').toStdString();
        };
    };
    // The thread is joined at once, so the change is complete before the next creation. What is
    // tested is that this thread notices it, not a race between the two.
    const auto anotherThread = [](std::function<void()> change) { return [=] { std::thread(change).join(); }; };
    // It lives outside the steps because one step opens the transaction and the next one undoes it
    // by destroying it.
    std::unique_ptr<win32::RegistryTransaction> transaction;
    // The class id must be the one that the 3.6.2 library serves, or creation through this entry
    // would fail. With it a step can write or delete the class directly instead of going through
    // the library's registration.
    const com::ClassRegistration v362Entry{guid("{7E1D3B20-5A4C-4F0E-8B6D-2C9A1E3F5D02}"),
                                           "qdlDefaults362.clsCreateNewRecord", "clsCreateNewRecord"};

    // The index is the position that CreateFirstObject must return once the change has been made.
    struct Step {
        const char* what;
        std::function<void()> change;
        qsizetype index;
    };
    // The steps build on each other and cannot be reordered. 3.6.1 stays registered from the first
    // step until the store file is removed, so the answer falls back to 3 whenever a newer version
    // goes away.
    const Step steps[] = {
        {"3.6.1 registered", [&] { com::registerLibrary(v361); }, 3},
        {"nothing changed", [] {}, 3},
        {"another process registers 3.6.2", anotherProcess("--register", v362), 2},
        {"another process removes it", anotherProcess("--unregister", v362), 3},
        {"another thread registers 3.6.3", anotherThread([&] { com::registerLibrary(v363); }), 1},
        {"another thread removes it", anotherThread([&] { com::unregisterLibrary(v363); }), 3},
        {"a transaction of this thread registers 3.6.2",
         [&] {
             // Nothing is committed here: the thread that opened the transaction must already see
             // its own writes, and must stop seeing them once it is undone.
             transaction = std::make_unique<win32::RegistryTransaction>();
             ASSERT_EQ(transaction->status(), 0);
             ASSERT_EQ(com::registerInprocServer(v362Entry, v362), 0);
         },
         2},
        {"the transaction is undone", [&] { transaction.reset(); }, 3},
        {"this thread registers 3.6.2", [&] { com::registerInprocServer(v362Entry, v362); }, 2},
        {"this thread removes it", [&] { com::unregisterClass(v362Entry); }, 3},
        {"the store file is removed", [&] { fs::remove(store.toStdString()); }, -1},
        {"another process registers 3.6.3 in the new store", anotherProcess("--register", v363), 1},
    };
    for (const Step& step : steps) {
        step.change();
        // Twice: the second answer comes from what the first one kept.
        for (int time = 0; time < 2; ++time) {
            const com::FirstObject found = com::CreateFirstObject(candidates);
            EXPECT_EQ(found.index, step.index) << step.what;
            EXPECT_EQ(bool(found.object), step.index >= 0) << step.what;
        }
        // Comparing with 2 is enough because no step has 3.6.2 and 3.6.3 registered together;
        // otherwise position 1 would hide a registered 3.6.2.
        const bool v362Registered = step.index == 2;
        if (v362Registered)
            EXPECT_TRUE(com::CreateObject(candidates[2])) << step.what;
        else
            EXPECT_EQ(raisedBy([&] { com::CreateObject(candidates[2]); }).description(),
                      "ActiveX component can't create object: no class is registered as \"" + candidates[2] + "\"")
                << step.what;
    }
}

TEST_F(CreateObjectTest, EveryFailureToCreateRaises429WithItsCause)
{
    // This file exists but cannot be loaded, while gone.so below is never created. The two paths
    // separate "cannot be loaded" from "not found".
    const fs::path garbage = dir() / "garbage.so";
    std::ofstream(garbage) << "not a library";
    const QString missing = QString::fromStdString((dir() / "gone.so").string());

    // The cause is a part of the description that must appear, not the whole text.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        QString progId;
        QString cause;
    };
    // It returns the registration as a closure to be run when its case comes up. The cases share
    // one store without cleaning in between, so each uses an identifier and a class id of its own.
    const auto inproc = [](const char* progId, const char* clsid, const QString& path) {
        return [=] { com::registerInprocServer({guid(clsid), progId, "Test"}, path); };
    };
    const Case cases[] = {
        {"unregistered", [] {}, "Nobody.Here", "no class is registered as \"Nobody.Here\""},
        {"key path as identifier", [] {}, "CLSID\\x", "no class is registered"},
        {"invalid class id",
         [] {
             // The value is written by hand because registerInprocServer takes a class id that is
             // already parsed and so could not store an invalid one.
             win32::HKEY key{};
             win32::RegCreateKeyExA(win32::HKEY_CLASSES_ROOT, "Bad.Id\\CLSID", 0, nullptr, 0, win32::access::KEY_WRITE,
                                    nullptr, &key, nullptr);
             // The size of 9 counts the eight letters of the text and its terminating zero.
             win32::RegSetValueExA(key, nullptr, 0, win32::regtype::REG_SZ,
                                   reinterpret_cast<const win32::BYTE*>("nonsense"), 9);
             win32::RegCloseKey(key);
         },
         "Bad.Id", "names the class id \"nonsense\", which is not valid"},
        {"no server",
         [&] {
             // The class is registered in full first, then loses only its server key. The
             // identifier still leads to an existing class, which gives a different cause from an
             // unregistered one.
             inproc("No.Server", "{11111111-2222-3333-4444-555555555555}", "/x")();
             win32::RegDeleteTreeA(win32::HKEY_CLASSES_ROOT,
                                   "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32");
         },
         "No.Server", "has no server registered"},
        {"library removed", inproc("Gone.Library", "{11111111-2222-3333-4444-555555555556}", missing), "Gone.Library",
         "library \"" + missing + "\" not found"},
        {"relative path", inproc("Relative.Path", "{11111111-2222-3333-4444-555555555557}", "libwidget.so"),
         "Relative.Path", "is not absolute"},
        {"not a library",
         inproc("Broken.Library", "{11111111-2222-3333-4444-555555555558}", QString::fromStdString(garbage.string())),
         "Broken.Library", "cannot be loaded"},
        {"no class factory", inproc("Plain.Library", "{11111111-2222-3333-4444-555555555559}", comtest::plainLibrary),
         "Plain.Library", "is not a component library"},
        {"class not served", inproc("Wrong.Class", "{11111111-2222-3333-4444-55555555555A}", widgetLibrary),
         "Wrong.Class", "does not serve class {11111111-2222-3333-4444-55555555555A}"},
        {"out of process",
         [] {
             // The whole command line, arguments included, must come back in the description.
             com::registerLocalServer({guid("{11111111-2222-3333-4444-55555555555B}"), "Local.Server", "Test"},
                                      "/opt/server --automation");
         },
         "Local.Server", "served out of process (\"/opt/server --automation\")"},
        {"initialisation fails", [] { com::registerLibrary(widgetLibrary); }, "QuorvaneComTest.Broken",
         "failed to initialise: error 7: Out of memory"},
    };
    for (const Case& c : cases) {
        c.arrange();
        const vb::Error error = raisedBy([&] { com::CreateObject(c.progId); });
        EXPECT_EQ(error.number(), 429) << c.what;
        EXPECT_TRUE(error.description().startsWith("ActiveX component can't create object: ")) << c.what;
        EXPECT_TRUE(error.description().contains(c.cause)) << c.what << ": " << error.description().toStdString();
        // The source is the identifier the client asked for. That holds even when the constructor
        // of the class raises error 7, which shows up only inside the text while the number
        // becomes 429.
        EXPECT_EQ(error.source(), c.progId) << c.what;
    }
}

TEST_F(CreateObjectTest, AStoreThatCannotBeOpenedIsNamedAsTheCause)
{
    // A regular file stands where the path needs a folder, so no store can be opened or created
    // below it.
    std::ofstream(dir() / "file") << "a file, not a folder";
    quorvane::test::ScopedEnv store("QUORVANE_REGISTRY", (dir() / "file" / "registry.sqlite3").string());
    const vb::Error error = raisedBy([] { com::CreateObject(widgetProgId); });
    EXPECT_EQ(error.number(), 429);
    EXPECT_TRUE(error.description().contains("the registry store cannot be used")) << error.description().toStdString();
}

TEST_F(CreateObjectTest, ALibraryRemovedOrMovedWhileRunningIsFoundAsItIsNow)
{
    const QString first = copyOfWidgetLibrary("first");
    com::registerLibrary(first);
    // This creation has already used the library, so the next check shows that earlier success
    // does not hide the removal of the file.
    EXPECT_TRUE(com::CreateObject(widgetProgId));

    fs::remove(first.toStdString());
    EXPECT_TRUE(raisedBy([] { com::CreateObject(widgetProgId); }).description().contains("not found"));

    const QString second = copyOfWidgetLibrary("second");
    // There is no unregistering in between: registering the second copy replaces the path under
    // the same class id.
    com::registerLibrary(second);
    EXPECT_EQ(classesValue("CLSID\\" + widgetClsid.toStdString() + "\\InprocServer32"), second);
    EXPECT_TRUE(com::CreateObject(widgetProgId));
}

TEST_F(CreateObjectTest, UnregisteringLeavesAnIdentifierThatAnotherClassHasTakenOver)
{
    com::registerLibrary(widgetLibrary);
    // The successor takes the same identifier but has another class id, so registering it
    // redirects the identifier. Its library path is only stored, since no object of it is created
    // here.
    const com::ClassRegistration successor{guid("{22222222-2222-3333-4444-555555555555}"), widgetProgId, "Successor"};
    com::registerInprocServer(successor, "/opt/successor.so");
    // The widget's own class key goes, but the identifier stays because it now names the
    // successor's class id.
    com::unregisterLibrary(widgetLibrary);
    EXPECT_EQ(classesValue("QuorvaneComTest.Widget\\CLSID"), com::guidText(successor.clsid));
    EXPECT_FALSE(classesValue("CLSID\\" + widgetClsid.toStdString()));
}

TEST_F(CreateObjectTest, TheBuildRegistersItsComponentsInItsOwnStore)
{
    // The look-ups below use the store filled by the build. Nothing is registered in this test, so
    // whatever is found was put there by the build.
    quorvane::test::ScopedEnv store("QUORVANE_REGISTRY", buildRegistry().string());
    EXPECT_EQ(classesValue("CLSID\\" + widgetClsid.toStdString() + "\\InprocServer32"), widgetLibrary);
    EXPECT_TRUE(com::CreateObject(widgetProgId));
}

TEST_F(CreateObjectTest, ALibraryWithoutEntryPointsIsNotRegistered)
{
    // Failing to register raises the same number as failing to create.
    EXPECT_EQ(raisedBy([] { com::registerLibrary(comtest::plainLibrary); }).number(), 429);
}

} // namespace
