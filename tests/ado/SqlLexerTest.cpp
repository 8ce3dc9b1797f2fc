// The one lexer through which the system reads configured and typed SQL: each server's quotes,
// comments, numbers and line ends.
#include "platform/ado/SqlLexer.h"
#include "platform/ado/Dialect.h"

#include <gtest/gtest.h>

namespace {

using ado::SqlLexer;
using ado::SqlToken;
using Kind = SqlToken::Kind;

// The tokens that are not spaces, each as kind:text, with "!" after one never closed.
QStringList read(const char* sql, const ado::Dialect& dialect)
{
    const QString text = QString::fromLatin1(sql);
    QStringList shown;
    for (const SqlToken& token : SqlLexer(text, dialect).tokens()) {
        if (token.kind == Kind::Space)
            continue;
        static const char* names[] = {"space", "word", "number", "string", "name", "line",
                                      "block", "semi", "open",   "close",  "other"};
        shown << QString::fromLatin1(names[static_cast<int>(token.kind)]) + u':' + token.text(text).toString()
                + (token.closed ? QString() : QStringLiteral("!"));
    }
    return shown;
}

TEST(SqlLexerTest, ReadsEachServersQuotesCommentsNumbersAndLineEnds)
{
    const ado::Dialect& server = ado::Dialect::sqlServer();
    const ado::Dialect& sqlite = ado::Dialect::sqlite();
    struct Case {
        const ado::Dialect& dialect;
        const char* sql;
        QStringList tokens;
    };
    const Case cases[] = {
        {server,
         "a = 'it''s' AND [x]]y] = \"q\"\"r\"",
         {"word:a", "other:=", "string:'it''s'", "word:AND", "name:[x]]y]", "other:=", "name:\"q\"\"r\""}},
        // SQLite closes a bracketed name at its first "]".
        {sqlite, "[x]]y]", {"name:[x]", "other:]", "word:y", "other:]"}},
        // Back quotes name on SQLite only.
        {sqlite, "`a'b` = 1", {"name:`a'b`", "other:=", "number:1"}},
        {server, "`a'b` = 1", {"other:`", "word:a", "string:'b` = 1!"}},
        // Numbers end where their digits, fraction and exponent end.
        {server, "1=1e1DROP", {"number:1", "other:=", "number:1e1", "word:DROP"}},
        {server,
         "1eX 1.5E+3 .5 0x1F 2.",
         {"number:1e", "word:X", "number:1.5E+3", "number:.5", "number:0x1F", "number:2."}},
        // A lone carriage return ends a line comment on SQL Server, only a line feed on SQLite.
        {server, "a -- b\rc", {"word:a", "line:-- b", "word:c"}},
        {sqlite, "a -- b\rc", {"word:a", "line:-- b\rc"}},
        {sqlite, "a -- b\nc", {"word:a", "line:-- b", "word:c"}},
        // Block comments nest on SQL Server.
        {server, "/* a /* b */ c */ d", {"block:/* a /* b */ c */", "word:d"}},
        {sqlite, "/* a /* b */ c */ d", {"block:/* a /* b */", "word:c", "other:*", "other:/", "word:d"}},
        {server, "/* a /* b */", {"block:/* a /* b */!"}},
        {server, "x; (@v) #t", {"word:x", "semi:;", "open:(", "word:@v", "close:)", "word:#t"}},
        {server, "'open", {"string:'open!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialect.name().toStdString() + ": " + c.sql);
        EXPECT_EQ(read(c.sql, c.dialect), c.tokens);
    }
}

TEST(SqlLexerTest, TokensCoverTheTextWithoutGapsAndATokenCanBeReadFromAnyStart)
{
    const QString text = QStringLiteral("SELECT a, 'b' /* c */ -- d\r\n FROM [t] WHERE x = 1.5e3;");
    qsizetype at = 0;
    for (const SqlToken& token : SqlLexer(text, ado::Dialect::sqlServer()).tokens()) {
        EXPECT_EQ(token.start, at);
        EXPECT_GT(token.end, token.start);
        at = token.end;
    }
    EXPECT_EQ(at, text.size());
    const SqlToken fromMiddle = SqlLexer(text, ado::Dialect::sqlServer()).tokenAt(text.indexOf(u'\''));
    EXPECT_EQ(fromMiddle.kind, Kind::String);
    EXPECT_EQ(fromMiddle.end - fromMiddle.start, 3);
}

} // namespace
