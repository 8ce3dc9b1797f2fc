#include "listener/shell/InterfaceRoutines.h"

#include "ShellTest.h"

#include "platform/ui/Form.h"
#include "platform/ui/ModalRunner.h"
#include "platform/vb/Error.h"

#include <gtest/gtest.h>

namespace {

using shelltest::ShellTest;

class BuildConnectionTest : public ShellTest {
protected:
    // The "Error Value =" lines of the error log, in order.
    QStringList loggedValues() const
    {
        QStringList values;
        for (const QString& line : QString::fromUtf8(errorLogBytes()).split(QStringLiteral("\r\n")))
            if (line.startsWith(QLatin1String("Error Value =")))
                values << line.mid(13);
        return values;
    }
};

// A dialog that cannot be shown: the component is there but fails when asked.
class BrokenDialogs : public ui::ModalRunner {
public:
    void run(ui::Form&) override { throw vb::Error(429, QStringLiteral("ActiveX component can't create object")); }
};

// Every failed step is recorded and the next one runs: a new connection comes back empty, an
// edited one unchanged.
TEST_F(BuildConnectionTest, AFailingDialogLeavesNewEmptyAndEditedUnchangedWithRecords)
{
    BrokenDialogs broken;
    const ui::ScopedModalRunner useBroken(broken);
    const struct {
        const char* given;
        QStringList logged;
    } cases[] = {
        // The dialog fails, and then so does reading the connection it never made.
        {"", {"429", "91"}},
        {"Provider=SQLite;Data Source=a.db", {"429"}},
        // Not a connection string: refused before any dialog.
        {"Provider=SQLite;Data Source=\"open", {"-2147467259"}},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(errorLog());
        EXPECT_EQ(InterfaceRoutines::BuildConnection(QString::fromUtf8(c.given)), QString::fromUtf8(c.given))
            << c.given;
        EXPECT_EQ(loggedValues(), c.logged) << c.given;
    }
}

} // namespace
