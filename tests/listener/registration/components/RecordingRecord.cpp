// A record creation component for the listener's tests, built once per installed version with
// its identifier prefix, version label and class id given by the build. It appends every member
// the listener reaches to the file that REGISTRATION_TEST_RECORD names, one line each:
// "<label> <member>=<value>". CreateRecord answers REGISTRATION_TEST_RESULT ("TC/0001" when
// unset). REGISTRATION_TEST_FAIL_<member> lists error numbers, comma-separated, that the
// member's next calls raise, one each, across every version loaded in the process.
// REGISTRATION_TEST_INSERT, when set, is a statement CreateRecord runs with the key as its
// one parameter, so the record exists as the engine would have left it.
// REGISTRATION_TEST_COMMAND_TIMEOUT, when set, is the command timeout of its connection in
// seconds, so a test of a locked database waits that long instead of the default 30.
#include "platform/ado/AdoConstants.h"
#include "platform/ado/Connection.h"
#include "platform/com/ComponentEntryPoints.h"
#include "platform/com/Object.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QByteArray>
#include <QFile>

#include <cstdlib>

namespace {

void record(const QString& line)
{
    const char* path = std::getenv("REGISTRATION_TEST_RECORD");
    if (!path)
        return;
    QFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::Append))
        file.write((QStringLiteral(COMTEST_VERSION " ") + line + u'\n').toUtf8());
}

void failIfScripted(const char* member)
{
    const QByteArray name = QByteArrayLiteral("REGISTRATION_TEST_FAIL_") + member;
    const char* list = std::getenv(name.constData());
    if (!list || !*list)
        return;
    QByteArray rest(list);
    const qsizetype comma = rest.indexOf(',');
    const int number = (comma < 0 ? rest : rest.left(comma)).toInt();
    rest = comma < 0 ? QByteArray() : rest.mid(comma + 1);
    setenv(name.constData(), rest.constData(), 1);
    throw vb::Error(number, QStringLiteral("Scripted failure of ") + QString::fromLatin1(member),
                    QStringLiteral("clsCreateNewRecord"));
}

class clsCreateNewRecord : public com::Object {
public:
    QString typeName() const override { return QStringLiteral("clsCreateNewRecord"); }
    const com::MemberTable& members() const override
    {
        using Self = clsCreateNewRecord;
        auto setter = [](const char* member) {
            return [member](Self& self, com::Args a) {
                failIfScripted(member);
                record(QString::fromLatin1(member) + u'=' + vb::CStr(a[0]));
                if (QByteArray(member) == "AppDefaultType")
                    self.m_recordType = vb::CStr(a[0]);
            };
        };
        static const com::MemberTable table =
            com::Members<Self>()
                .let("DebugMode", setter("DebugMode"))
                .let("AppCode", setter("AppCode"))
                .let("DBType",
                     [](Self&, com::Args a) {
                         failIfScripted("DBType");
                         // The type travels as a 16-bit integer.
                         record(
                             QStringLiteral("DBType=") + vb::CStr(a[0])
                             + (a[0].kind() == vb::Variant::Kind::Integer ? QStringLiteral(" (Integer)") : QString()));
                     })
                .let("DBOwner", setter("DBOwner"))
                .let("AppDefaultType", setter("AppDefaultType"))
                .get("AppDefaultType", [](Self& self, com::Args) { return vb::Variant(self.m_recordType); })
                .get("DBConnection",
                     [](Self& self, com::Args) {
                         failIfScripted("DBConnection");
                         return vb::Variant(self.m_connection);
                     })
                .method("CreateRecord", {{QStringLiteral("ForeignKey"), true, true}}, [](Self& self, com::Args a) {
                    failIfScripted("CreateRecord");
                    record(QStringLiteral("CreateRecord(") + (a[0].isMissing() ? QString() : vb::CStr(a[0]))
                           + QStringLiteral(") open=") + QString::number(self.m_connection->State()));
                    const char* result = std::getenv("REGISTRATION_TEST_RESULT");
                    const QString key = result ? QString::fromUtf8(result) : QStringLiteral("TC/0001");
                    // The record itself, when the test names the statement that stores it.
                    if (const char* insert = std::getenv("REGISTRATION_TEST_INSERT"))
                        self.m_connection->Execute(QString::fromUtf8(insert), {key});
                    return vb::Variant(key);
                });
        return table;
    }

private:
    static std::shared_ptr<ado::Connection> newConnection()
    {
        auto connection = ado::Connection::create();
        if (const char* timeout = std::getenv("REGISTRATION_TEST_COMMAND_TIMEOUT"))
            connection->setCommandTimeout(std::atoi(timeout));
        return connection;
    }

    std::shared_ptr<ado::Connection> m_connection = newConnection();
    QString m_recordType;
};

const com::ClassEntry classes[] = {
    {COMTEST_PREFIX ".clsCreateNewRecord", COMTEST_CLSID, "clsCreateNewRecord", com::factoryOf<clsCreateNewRecord>()},
};

} // namespace

QUORVANE_COMPONENT_ENTRY_POINTS(classes)
