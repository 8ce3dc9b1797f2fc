// The data link dialog over a connection string: the input is the string. When it reads, the
// dialog shows every value in its grid as masking shows it (no password in clear, at any depth
// masking reaches), and OK without a change gives the string back as it came (unless it says
// its password is not to be kept).
#include "FuzzSupport.h"

#include "platform/ado/ConnectionString.h"
#include "platform/ui/data/DataLinks.h"
#include "platform/vb/Error.h"

#include <QApplication>
#include <QTableWidget>

using namespace quorvane::fuzz;

namespace {

void startApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_data_links";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        privateFolder();
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)application;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startApplication();
    const QString given = text(bytes(data, size));
    ado::ConnectionString read;
    try {
        read = ado::ConnectionString::parse(given);
    } catch (const vb::Error&) {
        return 0;
    }
    if (read.isEmpty())
        return 0;
    ui::DataLinks dialog(given);
    const auto* grid = dialog.findChild<QTableWidget*>(QStringLiteral("grdAll"));
    require(grid && grid->rowCount() == read.entries().size() + 1, "the grid has a row per key and one more");
    for (int row = 0; row < read.entries().size(); ++row) {
        const auto& [key, value] = read.entries()[row];
        require(grid->item(row, 0)->text() == key, "the grid shows each key");
        const QString shown = value.isEmpty() ? value : ado::ConnectionString::maskedValue(key, value);
        require(grid->item(row, 1)->text() == shown, "the grid shows each value as masking shows it");
    }
    // Unless the string itself says its password is not to be kept.
    const QString persist = read.value(QStringLiteral("Persist Security Info")).trimmed();
    const bool keepsPassword = !read.contains(QStringLiteral("Persist Security Info"))
        || persist.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        || persist.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || persist == QLatin1String("1");
    if (keepsPassword || !read.contains(QStringLiteral("Password")))
        require(dialog.result() == given, "OK without a change gives the string back");
    return 0;
}
