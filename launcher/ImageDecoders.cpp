#include "launcher/ImageDecoders.h"

#include <QBuffer>
#include <QImageReader>

QImage DecodeImage(const QByteArray& data)
{
    // The reader also refuses to allocate more than the largest image allowed would need at
    // eight bytes a pixel (16 bits a channel), whatever size a header claims.
    QImageReader::setAllocationLimit(static_cast<int>(kMaxImagePixels * 8 / (1024 * 1024)));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.isEmpty() || qint64{size.width()} * size.height() > kMaxImagePixels))
        return {};
    QImage image = reader.read();
    if (image.isNull() || qint64{image.width()} * image.height() > kMaxImagePixels)
        return {};
    return image;
}
