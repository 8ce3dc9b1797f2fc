#pragma once
#include <QString>
#include <QStringView>

#include <vector>

namespace ado {

class Dialect;

// One piece of a statement's text, as the server reads it.
struct SqlToken {
    enum class Kind {
        Space,
        Word, // a keyword or a plain name, a variable (@x) or a temporary table (#x)
        Number, // 12, 1.5, .5, 1e1, 1e-3, 0x1F
        String, // 'text', a doubled quote inside
        QuotedName, // "name", [name], `name` where the server has them
        LineComment, // "--" up to the end of its line (the line break is not part of it)
        BlockComment, // "/*" up to the "*/" that closes it
        Semicolon,
        OpenParen,
        CloseParen,
        Other, // any other single character: operators, commas, full stops, "?" marks
    };
    Kind kind = Kind::Other;
    qsizetype start = 0;
    qsizetype end = 0; // one past the last character
    // A string, quoted name or block comment whose closing delimiter was found; one that is
    // never closed runs to the end of the text.
    bool closed = true;

    QStringView text(const QString& sql) const { return QStringView(sql).mid(start, end - start); }
    // Text the server reads as the statement's own words and signs: not a literal, a quoted
    // name or a comment.
    bool isCode() const
    {
        return kind != Kind::String && kind != Kind::QuotedName && kind != Kind::LineComment
            && kind != Kind::BlockComment;
    }
};

// Reads the text of a statement into tokens with the rules of the dialect's server: which
// quotes delimit names, whether block comments nest, which characters end a line comment.
// Whatever reads configured or typed SQL (the engine's field tokens, the composite updater's
// filter check) reads it through this one lexer, so the system never reads a text otherwise
// than the server will.
class SqlLexer {
public:
    SqlLexer(const QString& sql, const Dialect& dialect);

    // The token that starts at `at` (0 <= at < size of the text).
    SqlToken tokenAt(qsizetype at) const;
    // Every token of the text, in order.
    std::vector<SqlToken> tokens() const;

private:
    qsizetype quotedEnd(qsizetype at, QChar close, bool doubled, bool& closed) const;
    qsizetype blockCommentEnd(qsizetype at, bool& closed) const;
    qsizetype lineCommentEnd(qsizetype at) const;
    qsizetype numberEnd(qsizetype at) const;
    qsizetype wordEnd(qsizetype at) const;

    const QString& m_sql;
    const Dialect& m_dialect;
};

} // namespace ado
