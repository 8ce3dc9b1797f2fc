#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

namespace vb {

// VB's string functions over QString. Positions and lengths count UTF-16 units, as a VB string
// does, and positions start at 1. Invalid positions and lengths raise error 5.

enum VbCompareMethod : int {
    vbBinaryCompare = 0, // UTF-16 units as numbers
    vbTextCompare = 1, // case ignored
};

int32_t Len(const QString& text);
QString Left(const QString& text, int32_t length); // length < 0 raises 5
QString Right(const QString& text, int32_t length); // length < 0 raises 5
// From start (>= 1) to the end, or at most length (>= 0) units; "" when start is past the end.
QString Mid(const QString& text, int32_t start);
QString Mid(const QString& text, int32_t start, int32_t length);

// Position of find in text from start (>= 1), or 0. An empty find gives start; an empty text
// or a start past the end gives 0.
int32_t InStr(const QString& text, const QString& find, VbCompareMethod compare = vbBinaryCompare);
int32_t InStr(int32_t start, const QString& text, const QString& find, VbCompareMethod compare = vbBinaryCompare);

// Spaces (U+0020) only; tabs and other white space stay.
QString LTrim(const QString& text);
QString RTrim(const QString& text);
QString Trim(const QString& text);

// Simple case mapping, one character for one, so lengths stay the same.
QString UCase(const QString& text);
QString LCase(const QString& text);

// As VB's Replace, the result starts at start (the units before it are dropped); count -1 means
// all occurrences. An empty find returns the text from start unchanged.
QString Replace(const QString& text, const QString& find, const QString& replacement, int32_t start = 1,
                int32_t count = -1, VbCompareMethod compare = vbBinaryCompare);

// An empty text gives no elements; an empty delimiter gives the whole text as one element.
// limit -1 means no limit; otherwise the last element holds the rest of the text.
QStringList Split(const QString& text, const QString& delimiter = QStringLiteral(" "), int32_t limit = -1,
                  VbCompareMethod compare = vbBinaryCompare);
QString Join(const QStringList& parts, const QString& delimiter = QStringLiteral(" "));

// -1, 0 or 1.
int StrComp(const QString& a, const QString& b, VbCompareMethod compare = vbBinaryCompare);

// Space(n): n spaces; n < 0 raises 5.
QString Space(int32_t count);

// A fixed-length string (Dim s As String * N): every assignment cuts the text to N units or
// pads it with spaces to N.
class FixedString {
public:
    explicit FixedString(int32_t length);

    FixedString& operator=(const QString& text);
    const QString& value() const { return m_value; }
    operator const QString&() const { return m_value; }
    int32_t length() const { return static_cast<int32_t>(m_value.size()); }

    // The text as a String * length would hold it.
    static QString fit(const QString& text, int32_t length);

private:
    QString m_value;
};

} // namespace vb
