#include "platform/ado/SqlLexer.h"

#include "platform/ado/Dialect.h"

namespace ado {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isHexDigit(QChar c)
{
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Letters of any script start a name, as do the signs of variables and temporary tables.
bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'@' || c == u'#' || (c.unicode() >= 0x80 && !c.isSpace());
}

bool isWordPart(QChar c)
{
    return isWordStart(c) || isDigit(c) || c.isNumber() || c == u'$';
}

} // namespace

SqlLexer::SqlLexer(const QString& sql, const Dialect& dialect) : m_sql(sql), m_dialect(dialect)
{
}

std::vector<SqlToken> SqlLexer::tokens() const
{
    std::vector<SqlToken> all;
    for (qsizetype at = 0; at < m_sql.size();) {
        all.push_back(tokenAt(at));
        at = all.back().end;
    }
    return all;
}

SqlToken SqlLexer::tokenAt(qsizetype at) const
{
    using Kind = SqlToken::Kind;
    const qsizetype n = m_sql.size();
    const QChar c = m_sql[at];
    const QChar next = at + 1 < n ? m_sql[at + 1] : QChar();
    SqlToken token;
    token.start = at;
    auto make = [&](Kind kind, qsizetype end) {
        token.kind = kind;
        token.end = end;
        return token;
    };

    if (c.isSpace()) {
        qsizetype end = at + 1;
        while (end < n && m_sql[end].isSpace())
            ++end;
        return make(Kind::Space, end);
    }
    if (c == u'\'')
        return make(Kind::String, quotedEnd(at, u'\'', true, token.closed));
    if (c == u'"')
        return make(Kind::QuotedName, quotedEnd(at, u'"', true, token.closed));
    if (c == u'[')
        return make(Kind::QuotedName, quotedEnd(at, u']', m_dialect.bracketNamesDoubleTheirClose(), token.closed));
    if (c == u'`' && m_dialect.backQuotedNames())
        return make(Kind::QuotedName, quotedEnd(at, u'`', true, token.closed));
    if (c == u'-' && next == u'-')
        return make(Kind::LineComment, lineCommentEnd(at));
    if (c == u'/' && next == u'*')
        return make(Kind::BlockComment, blockCommentEnd(at, token.closed));
    if (isDigit(c) || (c == u'.' && isDigit(next)))
        return make(Kind::Number, numberEnd(at));
    if (isWordStart(c))
        return make(Kind::Word, wordEnd(at));
    if (c == u';')
        return make(Kind::Semicolon, at + 1);
    if (c == u'(')
        return make(Kind::OpenParen, at + 1);
    if (c == u')')
        return make(Kind::CloseParen, at + 1);
    return make(Kind::Other, at + 1);
}

// One past the closing delimiter; a doubled closing delimiter, where the server doubles it,
// belongs to the text. An unclosed one runs to the end.
qsizetype SqlLexer::quotedEnd(qsizetype at, QChar close, bool doubled, bool& closed) const
{
    const qsizetype n = m_sql.size();
    for (qsizetype i = at + 1; i < n; ++i) {
        if (m_sql[i] != close)
            continue;
        if (doubled && i + 1 < n && m_sql[i + 1] == close) {
            ++i;
            continue;
        }
        closed = true;
        return i + 1;
    }
    closed = false;
    return n;
}

// Where block comments nest, every "/*" inside needs its own "*/".
qsizetype SqlLexer::blockCommentEnd(qsizetype at, bool& closed) const
{
    const bool nested = m_dialect.nestsBlockComments();
    const qsizetype n = m_sql.size();
    int depth = 1;
    qsizetype i = at + 2;
    while (i + 1 < n) {
        if (m_sql[i] == u'*' && m_sql[i + 1] == u'/') {
            i += 2;
            if (--depth == 0) {
                closed = true;
                return i;
            }
        } else if (nested && m_sql[i] == u'/' && m_sql[i + 1] == u'*') {
            ++depth;
            i += 2;
        } else {
            ++i;
        }
    }
    closed = false;
    return n;
}

qsizetype SqlLexer::lineCommentEnd(qsizetype at) const
{
    const bool carriageReturn = m_dialect.carriageReturnEndsLineComment();
    qsizetype i = at + 2;
    while (i < m_sql.size() && m_sql[i] != u'\n' && !(carriageReturn && m_sql[i] == u'\r'))
        ++i;
    return i;
}

// Digits with a fraction and an exponent, or a hexadecimal constant. The exponent's letter is
// the number's even without digits after it (1e reads as 1.0), so a word written straight after
// a number starts where the number ends: 1e1DROP is 1e1 and DROP.
qsizetype SqlLexer::numberEnd(qsizetype at) const
{
    const qsizetype n = m_sql.size();
    qsizetype i = at;
    if (m_sql[i] == u'0' && i + 1 < n && (m_sql[i + 1] == u'x' || m_sql[i + 1] == u'X')) {
        i += 2;
        while (i < n && isHexDigit(m_sql[i]))
            ++i;
        return i;
    }
    while (i < n && isDigit(m_sql[i]))
        ++i;
    if (i < n && m_sql[i] == u'.') {
        ++i;
        while (i < n && isDigit(m_sql[i]))
            ++i;
    }
    if (i < n && (m_sql[i] == u'e' || m_sql[i] == u'E')) {
        ++i;
        if (i + 1 < n && (m_sql[i] == u'+' || m_sql[i] == u'-') && isDigit(m_sql[i + 1]))
            ++i;
        while (i < n && isDigit(m_sql[i]))
            ++i;
    }
    return i;
}

qsizetype SqlLexer::wordEnd(qsizetype at) const
{
    qsizetype i = at + 1;
    while (i < m_sql.size() && isWordPart(m_sql[i]))
        ++i;
    return i;
}

} // namespace ado
