/*
 * Reads the text of a SELECT just far enough to tell which table it reads and which select items
 * are plain columns. The text is first cut into tokens; read() then passes one index along, past
 * the head, through the select list to FROM, past the table and its alias, and over the tail. Each
 * step gives the index where the next one begins, or no value, and a single refusal leaves the
 * whole statement without a result. The helpers share no state beyond the tokens, the index and
 * the parts of the result they fill in.
 */
#include "platform/ado/SelectSource.h"

#include <QStringList>

namespace ado {

namespace {

// Only a Word can match a keyword, so [Order] or "From" in delimiters is a name and does not end a
// clause.
struct Token {
    enum Kind { Word, Delimited, Literal, Symbol } kind;
    QString text; // a delimited identifier without its delimiters

    bool is(const char* word) const
    {
        return kind == Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(char16_t c) const { return kind == Symbol && text.size() == 1 && text[0] == c; }
    // A word that starts with a digit is a number, not a name. Reading text[0] is in range because
    // tokens() makes no Word without characters.
    bool isName() const { return kind == Delimited || (kind == Word && !text[0].isDigit()); }
};

// The statement's tokens, comments left out; nothing when a literal, identifier or comment is
// left open.
std::optional<std::vector<Token>> tokens(const QString& sql)
{
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    // Digits are word characters but the dot is not, so 1.5 becomes three tokens: 1, the dot and
    // 5.
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'@' || c == u'#' || c == u'$'; };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0)
                return std::nullopt;
            i = end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            QString text;
            ++i;
            bool closed = false;
            while (i < n) {
                if (sql[i] == close) {
                    // A doubled closing delimiter stands for one character of the text: [a]]b]
                    // gives the single token a]b.
                    if (i + 1 < n && sql[i + 1] == close) {
                        text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += sql[i++];
            }
            if (!closed)
                return std::nullopt;
            // Only single quotes give a Literal; double quotes, brackets and backticks all give a
            // name.
            out.push_back({c == u'\'' ? Token::Literal : Token::Delimited, text});
        } else if (isWordChar(c)) {
            const qsizetype start = i;
            while (i < n && isWordChar(sql[i]))
                ++i;
            out.push_back({Token::Word, sql.mid(start, i - start)});
        } else {
            out.push_back({Token::Symbol, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isKeyword(const Token& t)
{
    for (const char* word :
         {"FROM",   "WHERE", "ORDER", "GROUP", "HAVING",   "LIMIT",  "JOIN",      "INNER", "LEFT",   "RIGHT",
          "FULL",   "CROSS", "OUTER", "ON",    "UNION",    "EXCEPT", "INTERSECT", "AS",    "SELECT", "WITH",
          "OPTION", "FOR",   "INTO",  "TOP",   "DISTINCT", "ALL",    "OFFSET",    "WINDOW"})
        if (t.is(word))
            return true;
    return false;
}

// A dotted name at `at` (parts may be empty between dots, as in db..table); the index past it.
qsizetype dottedName(const std::vector<Token>& t, qsizetype at, QStringList& parts)
{
    qsizetype i = at;
    // The first part may not be a keyword, or a clause such as WHERE would be read as a name.
    // After a dot a keyword is accepted, so t.Order is a name of two parts.
    if (i >= static_cast<qsizetype>(t.size()) || !(t[i].isName() && !isKeyword(t[i])))
        return at;
    parts << t[i++].text;
    while (i + 1 < static_cast<qsizetype>(t.size()) && t[i].isSymbol(u'.')) {
        // In db..table the first dot adds an empty part, and the second then serves as the dot
        // before table: the parts are db, an empty one and table.
        if (t[i + 1].isSymbol(u'.')) {
            parts << QString();
            ++i;
            continue;
        }
        // For alias.* the index stays on the dot, where item() looks for the star.
        if (!t[i + 1].isName())
            break;
        parts << t[i + 1].text;
        i += 2;
    }
    return i;
}

// One item of the select list.
SelectSource::Item item(const std::vector<Token>& t, qsizetype from, qsizetype to)
{
    SelectSource::Item result;
    const qsizetype count = to - from;
    if (count == 1 && t[from].isSymbol(u'*')) {
        result.star = true;
        return result;
    }
    QStringList parts;
    const qsizetype end = dottedName(t, from, parts);
    // An item that starts with a number, a literal, a parenthesis or a keyword is an expression,
    // and its column stays empty.
    if (end == from)
        return result;
    // alias.*
    if (end + 2 == to && t[end].isSymbol(u'.') && t[end + 1].isSymbol(u'*') && parts.size() == 1) {
        result.star = true;
        return result;
    }
    // An alias does not hide the column: a.Name AS n and a.Name n both give Name. Price * 2 stops
    // after Price, fits neither form and leaves the column empty.
    const bool aliased = (end + 2 == to && t[end].is("AS") && t[end + 1].isName())
        || (end + 1 == to && t[end].isName() && !isKeyword(t[end]));
    if (end == to || aliased)
        result.column = parts.back();
    return result;
}

// The index past "SELECT [ALL] [TOP n | TOP (n)]"; nothing when no select list follows or
// it is DISTINCT.
std::optional<qsizetype> afterSelectHead(const std::vector<Token>& t)
{
    const qsizetype n = static_cast<qsizetype>(t.size());
    qsizetype i = 0;
    // The first token is read without a check, so the list must not be empty; read() makes sure of
    // that.
    if (!t[i++].is("SELECT"))
        return std::nullopt;
    if (i < n && t[i].is("ALL"))
        ++i;
    if (i < n && t[i].is("TOP")) {
        ++i;
        if (i < n && t[i].isSymbol(u'(')) {
            // In SELECT TOP (10) a the index goes from 2, the opening parenthesis, to 5, the a,
            // and the token before it must be the closing one. A longer expression in the
            // parentheses is refused.
            i += 3; // ( n )
            if (i > n || !t[i - 1].isSymbol(u')'))
                return std::nullopt;
        } else {
            ++i;
        }
    }
    if (i >= n || t[i].is("DISTINCT"))
        return std::nullopt;
    return i;
}

// The select list from `i`, up to FROM at the outer level; the index of that FROM.
std::optional<qsizetype> selectList(const std::vector<Token>& t, qsizetype i, std::vector<SelectSource::Item>& items)
{
    const qsizetype n = static_cast<qsizetype>(t.size());
    int depth = 0;
    qsizetype start = i;
    for (;; ++i) {
        if (i >= n)
            return std::nullopt;
        const Token& k = t[i];
        if (k.isSymbol(u'('))
            ++depth;
        else if (k.isSymbol(u')'))
            --depth;
        // Commas and FROM inside parentheses belong to a call or a subquery: in COALESCE(a, b), c
        // FROM t only the second comma ends an item.
        if (depth > 0)
            continue;
        if ((k.isSymbol(u',') || k.is("FROM"))) {
            // An empty item, as in a,,b or a comma right before FROM, is refused, so item() gets
            // at least one token.
            if (i == start)
                return std::nullopt;
            items.push_back(item(t, start, i));
            start = i + 1;
            if (k.is("FROM"))
                return i;
        }
    }
}

// One table, named, at `i`, with its alias: the name as bracket-delimited parts into `table`;
// the index past the alias.
std::optional<qsizetype> tableName(const std::vector<Token>& t, qsizetype i, QString& table)
{
    const qsizetype n = static_cast<qsizetype>(t.size());
    QStringList parts;
    const qsizetype afterName = dottedName(t, i, parts);
    // A name followed by a parenthesis is a function call, not a table.
    if (afterName == i || (afterName < n && t[afterName].isSymbol(u'(')))
        return std::nullopt;
    QStringList quoted;
    // The name is rebuilt with brackets whatever delimiters the text used: "a]b" becomes [a]]b],
    // and db..t becomes [db]..[t] with its empty part kept.
    for (const QString& part : parts)
        quoted << (part.isEmpty() ? QString()
                                  : u'[' + QString(part).replace(QStringLiteral("]"), QStringLiteral("]]")) + u']');
    table = quoted.join(u'.');
    i = afterName;
    // The alias after AS is skipped unseen. When AS is the last token the index lands one past the
    // end, which the check below refuses.
    if (i < n && t[i].is("AS"))
        i += 2;
    else if (i < n && t[i].isName() && !isKeyword(t[i]))
        ++i;
    if (i > n)
        return std::nullopt;
    return i;
}

// Whether what follows the table from `i` is nothing, or WHERE, ORDER BY or LIMIT that bring in
// no other table's rows and group none.
bool plainTail(const std::vector<Token>& t, qsizetype i)
{
    const qsizetype n = static_cast<qsizetype>(t.size());
    // The first token already rules out a second table: the comma in FROM a, b and the INNER in
    // FROM a INNER JOIN b both stop here.
    if (i < n && !(t[i].is("WHERE") || t[i].is("ORDER") || t[i].is("LIMIT")))
        return false;
    // Set operators, grouping and joins count only outside parentheses, so WHERE id IN (SELECT id
    // FROM b GROUP BY id) passes: the subquery only filters the rows.
    int depth = 0;
    for (; i < n; ++i) {
        if (t[i].isSymbol(u'('))
            ++depth;
        else if (t[i].isSymbol(u')'))
            --depth;
        else if (t[i].isSymbol(u';'))
            return false;
        else if (depth == 0
                 && (t[i].is("UNION") || t[i].is("EXCEPT") || t[i].is("INTERSECT") || t[i].is("GROUP")
                     || t[i].is("HAVING") || t[i].is("JOIN")))
            return false;
    }
    return true;
}

} // namespace

std::optional<SelectSource> SelectSource::read(const QString& sql)
{
    const std::optional<std::vector<Token>> all = tokens(sql);
    if (!all || all->empty())
        return std::nullopt;
    const std::vector<Token>& t = *all;
    SelectSource source;
    std::optional<qsizetype> at = afterSelectHead(t);
    if (at)
        at = selectList(t, *at, source.items);
    // selectList() gives the index of FROM itself, so the table starts one further on.
    if (at)
        at = tableName(t, *at + 1, source.table);
    if (!at || !plainTail(t, *at))
        return std::nullopt;
    return source;
}

} // namespace ado
