#pragma once
// Decoding of the images of the HTML pages, through Qt's image readers (JPEG, PNG and whatever
// other kinds Qt reads): CMYK JPEGs and 16-bit PNGs come out in their own colours. A broken,
// truncated or oversized image gives a null image.
#include <QByteArray>
#include <QImage>

// Images with more pixels than this are refused rather than decoded.
inline constexpr qint64 kMaxImagePixels = 32ll * 1024 * 1024;

QImage DecodeImage(const QByteArray& data);
