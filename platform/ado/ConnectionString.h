#pragma once
#include <QList>
#include <QPair>
#include <QString>

namespace ado {

// An ADO connection string: "key=value;" entries, keys without case, values optionally quoted
// with "…" or '…' (a doubled quote inside stands for one) or, as ODBC writes them, {…} (a
// doubled closing brace inside stands for one). A key given twice keeps its last value.
class ConnectionString {
public:
    ConnectionString() = default;

    // Raises 0x80004005 when the text is not a well-formed connection string.
    static ConnectionString parse(const QString& text);

    bool contains(const QString& key) const;
    // The value of the key, or an empty text when it is absent.
    QString value(const QString& key) const;
    void set(const QString& key, const QString& value);
    void remove(const QString& key);
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<QPair<QString, QString>>& entries() const { return m_entries; }

    // Back to text, quoting values where they need it: ADO's quotes or ODBC's braces.
    QString toString() const;
    QString toOdbcString() const;

    // The text with every password replaced by "****", for anything shown or logged. A value
    // that holds a connection string of its own (Extended Properties) has its passwords masked
    // where they stand; one that does not parse, or lies more than three levels down, is hidden
    // whole. The result is at most a small multiple of the text's length.
    QString masked() const;
    // Masks a text that may not even parse; a text that does not parse is hidden whole.
    static QString mask(const QString& text);
    // One entry's value as masked() shows it: "****" for a secret key, a connection string
    // inside the value with its passwords masked where they stand.
    static QString maskedValue(const QString& key, const QString& value);

    // Keys whose values must never be shown: any whose name holds "password" or "pwd", without
    // regard to case (Password, PWD, Jet OLEDB:Database Password).
    static bool isSecretKey(const QString& key);

private:
    int indexOf(const QString& key) const;

    QList<QPair<QString, QString>> m_entries;
};

} // namespace ado
