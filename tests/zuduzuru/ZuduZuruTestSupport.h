#pragma once
// What the document server's tests share: the sample documents and the built programs.
#include "IsolatedTest.h"

#include <QFile>
#include <QString>

namespace zuduzurutest {

// The text of a sample document under standins/zuduzuru/samples, by its document type.
inline QString sampleText(const QString& documentType)
{
    QFile file(QString::fromStdString(
        (quorvane::test::IsolatedTest::sourceDir() / "standins/zuduzuru/samples" / (documentType.toStdString() + ".xml"))
            .string()));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace zuduzurutest
