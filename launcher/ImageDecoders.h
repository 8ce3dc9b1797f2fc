#pragma once
// Decoders for the images of the HTML pages: JPEG through libjpeg, PNG through libpng
// (which inflates through zlib). A broken, truncated or oversized image gives a null image
// and never a partial read past the data.
#include <QByteArray>
#include <QImage>

// Images with more pixels than this are refused rather than decoded.
inline constexpr qint64 kMaxImagePixels = 32ll * 1024 * 1024;

bool IsJpegData(const QByteArray& data);
bool IsPngData(const QByteArray& data);

QImage DecodeJpeg(const QByteArray& data);
QImage DecodePng(const QByteArray& data);
