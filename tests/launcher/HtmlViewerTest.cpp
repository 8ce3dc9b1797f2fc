/*
 * Checks the launcher's image decoding and the HTML viewer that shows its pages, by looking at
 * pixels. Helpers make pictures in memory, encode them as PNG or JPEG, and hand them to
 * DecodeImage directly or write them beside a page on the test's disc. The viewer tests load such
 * a page by a path relative to the current folder, draw its document onto a white image and count
 * the pixels close to each expected colour. Others check that a page that can't be loaded throws
 * LauncherError and that web addresses are not followed.
 */
#include "LauncherTest.h"

#include "launcher/ApplicationErrors.h"
#include "launcher/HtmlViewer.h"
#include "launcher/ImageDecoders.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using quorvane::test::LauncherTest;

// Quality 95 keeps JPEG colours near the original, while for PNG it affects compression and not
// the pixels. The result of save is not checked: a missing encoder would give an empty or partial
// array and show up as a decoding failure.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes;
}

QImage filled(QColor colour, int width = 8, int height = 6)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Compares each channel by itself, with the tolerance included, and ignores alpha.
bool near(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance
        && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

// Counting needs no knowledge of where the layout puts an image, only of how large it is drawn.
int countNear(const QImage& image, QColor colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    }
    return count;
}

QImage rendered(HtmlViewer& viewer)
{
    QImage image(240, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Sets the width the page is laid out to, so that both 40-pixel images fit side by side in the
    // 240 pixels.
    viewer.document()->setTextWidth(image.width());
    QPainter painter(&image);
    viewer.document()->drawContents(&painter);
    return image;
}

// The PNG chunks' check sum.
quint32 crc32(const QByteArray& bytes)
{
    // Starts with all bits set, works from the lowest bit up with the reversed polynomial, and
    // inverts at the end, as PNG prescribes. Another start value or no inversion would make the
    // patched header below invalid.
    quint32 crc = 0xFFFFFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320 : crc >> 1;
    }
    return ~crc;
}

// An 8 x 8 JPEG in CMYK as print tools write it (Adobe marker, inverted inks), every pixel
// (200, 100, 50) on screen.
QByteArray cmykJpeg()
{
    return QByteArray::fromHex(
        "ffd8ffee000e41646f626500640000000000ffdb00430001010101010101010101010101010101010101010101"
        "0101010101010101010101010101010101010101010101010101010101010101010101010101010101010101ff"
        "c000140800080008044311004d11005911004b1100ffc4001500010100000000000000000000000000000a08ff"
        "c400141001000000000000000000000000000000000000ffda000e0443004d0059004b00003f0048087c63cfe1"
        "ffd9");
}

// A 16-bit grey PNG of grey 100 (25700 of 65535).
QByteArray greyPng16()
{
    QImage grey(8, 6, QImage::Format_Grayscale16);
    // Eight bits widen to sixteen by a factor of 257: 100 x 257 = 25700.
    grey.fill(QColor(100, 100, 100));
    return encoded(grey, "PNG");
}

TEST(ImageDecodersTest, DecodesEachKindInItsOwnColoursAndRefusesBrokenData)
{
    QImage png(3, 2, QImage::Format_ARGB32);
    // A half-transparent fill and one opaque corner show that alpha survives decoding and that
    // rows and columns are not swapped.
    png.fill(QColor(10, 20, 30, 40));
    png.setPixel(2, 1, qRgba(200, 100, 50, 255));
    const QImage decodedPng = DecodeImage(encoded(png, "PNG"));
    ASSERT_EQ(decodedPng.size(), QSize(3, 2));
    EXPECT_EQ(decodedPng.pixelColor(0, 0), QColor(10, 20, 30, 40));
    EXPECT_EQ(decodedPng.pixelColor(2, 1), QColor(200, 100, 50, 255));

    struct Case {
        const char* kind;
        QByteArray data;
        QSize size;
        QColor colour;
        // The largest difference allowed in a channel: 12 for the lossy RGB JPEG, 0 for the PNG,
        // which must come back exactly.
        int tolerance;
    };
    const Case cases[] = {
        {"RGB JPEG", encoded(filled(QColor(0, 0, 255), 16, 8), "JPG"), QSize(16, 8), QColor(0, 0, 255), 12},
        {"CMYK JPEG", cmykJpeg(), QSize(8, 8), QColor(200, 100, 50), 3},
        {"16-bit PNG", greyPng16(), QSize(8, 6), QColor(100, 100, 100), 0},
    };
    for (const Case& c : cases) {
        const QImage decoded = DecodeImage(c.data);
        // Stops the test on a wrong size, so the pixel at (5, 5) is never read from a null image.
        // That point lies inside the smallest case, 8 x 6.
        ASSERT_EQ(decoded.size(), c.size) << c.kind;
        EXPECT_TRUE(near(decoded.pixel(5, 5), c.colour, c.tolerance))
            << c.kind << ": " << qRed(decoded.pixel(5, 5)) << "," << qGreen(decoded.pixel(5, 5)) << ","
            << qBlue(decoded.pixel(5, 5));
    }

    QByteArray brokenPng = encoded(png, "PNG");
    // The signature and header chunk take 33 bytes, so 30 cuts the file inside the header's check
    // sum.
    brokenPng.truncate(30);
    // A cut PNG, a JPEG start marker followed by text, plain text, and no data at all.
    const QByteArray broken[] = {brokenPng, QByteArray("\xFF\xD8\xFF\xE0 not a picture", 19), "not an image", {}};
    for (const QByteArray& data : broken)
        EXPECT_TRUE(DecodeImage(data).isNull()) << data.toHex().toStdString();

    // A header that claims more pixels than any page needs is refused before anything is read.
    QByteArray huge = encoded(filled(Qt::red, 1, 1), "PNG");
    // Width and height are four big-endian bytes each, at offsets 16 and 20; 0x8000 is 32768.
    huge.replace(16, 8, QByteArray::fromHex("0000800000008000")); // 32768 x 32768
    // The check sum covers the chunk's type and its 13 data bytes, 17 bytes from offset 12, and is
    // stored right after them at 29.
    const quint32 crc = crc32(huge.mid(12, 17));
    // QByteArray::number drops leading zeros, so the text is filled up to eight digits to give
    // exactly four bytes.
    huge.replace(29, 4, QByteArray::fromHex(QByteArray::number(crc, 16).rightJustified(8, '0')));
    QBuffer hugeBuffer(&huge);
    hugeBuffer.open(QIODevice::ReadOnly);
    // Shows that Qt itself accepts the header, so the refusal below is due to the size and not to
    // a damaged file.
    ASSERT_EQ(QImageReader(&hugeBuffer).size(), QSize(32768, 32768)); // a well-formed header
    EXPECT_TRUE(DecodeImage(huge).isNull());
}

class HtmlViewerTest : public LauncherTest {
protected:
    // The page names one image with a backslash and the other with a slash, so both ways of
    // writing a path are tried.
    HtmlViewerTest()
    {
        writeBytesOf(dir() / "disc" / "cdsetup" / "images" / "red.png", encoded(filled(Qt::red), "PNG"));
        writeBytesOf(dir() / "disc" / "cdsetup" / "images" / "blue.jpg", encoded(filled(Qt::blue), "JPG"));
        writeBytesOf(dir() / "disc" / "cdsetup" / "images" / "print.jpg", cmykJpeg());
        writeBytesOf(dir() / "disc" / "cdsetup" / "images" / "grey16.png", greyPng16());
        writeFile(dir() / "disc" / "cdsetup" / "welcome.htm",
                  "<html><body><img src=\"images\\red.png\" width=\"40\" height=\"40\">"
                  "<img src=\"images/blue.jpg\" width=\"40\" height=\"40\"></body></html>");
    }
    static void writeBytesOf(const std::filesystem::path& path, const QByteArray& bytes)
    {
        writeBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
};

TEST_F(HtmlViewerTest, ShowsThePagesImages)
{
    // The page is named relative to the disc, so the disc must be the current folder before
    // loading.
    QDir::setCurrent(QString::fromStdString((dir() / "disc").string()));
    HtmlViewer viewer;
    viewer.LoadFromFile("cdsetup\\welcome.htm");
    const QImage page = rendered(viewer);
    // Each image is drawn 40 x 40, which is 1600 pixels; 1000 leaves room for blended edges. Blue
    // gets the wider tolerance because it comes from a JPEG.
    EXPECT_GT(countNear(page, Qt::red, 8), 1000);
    EXPECT_GT(countNear(page, Qt::blue, 24), 1000);

    // Takes effect on the page already loaded, without loading it again.
    viewer.SetViewImages(false);
    const QImage withoutImages = rendered(viewer);
    EXPECT_EQ(countNear(withoutImages, Qt::red, 8), 0);
    EXPECT_EQ(countNear(withoutImages, Qt::blue, 24), 0);
    // At most nine of the 19200 pixels may differ from white, so no frame or placeholder is drawn
    // for a hidden image.
    EXPECT_GT(countNear(withoutImages, Qt::white, 0), 240 * 80 - 10);
}

TEST_F(HtmlViewerTest, DrawsCmykJpegsAnd16BitPngsInTheirOwnColours)
{
    writeFile(dir() / "disc" / "cdsetup" / "print.htm",
              "<html><body><img src=\"images\\print.jpg\" width=\"40\" height=\"40\">"
              "<img src=\"images\\grey16.png\" width=\"40\" height=\"40\"></body></html>");
    QDir::setCurrent(QString::fromStdString((dir() / "disc").string()));
    HtmlViewer viewer;
    viewer.LoadFromFile("cdsetup\\print.htm");
    const QImage page = rendered(viewer);
    EXPECT_GT(countNear(page, QColor(200, 100, 50), 3), 1000);
    EXPECT_GT(countNear(page, QColor(100, 100, 100), 1), 1000);
    EXPECT_EQ(countNear(page, QColor(167, 167, 167), 1), 0);
}

TEST_F(HtmlViewerTest, AMissingPageIsAnErrorAndOnlyLocalLinksAreFollowed)
{
    QDir::setCurrent(QString::fromStdString((dir() / "disc").string()));
    HtmlViewer viewer;
    try {
        viewer.LoadFromFile("cdsetup\\nothere.htm");
        ADD_FAILURE() << "no error";
    } catch (const LauncherError& error) {
        // The message repeats the path as the caller wrote it, backslash included.
        EXPECT_STREQ(error.what(), "Can't locate file: cdsetup\\nothere.htm");
    }
    EXPECT_THROW(viewer.LoadFromFile(""), LauncherError);
    EXPECT_THROW(viewer.LoadFromFile("cdsetup"), LauncherError); // a folder is not a page

    viewer.LoadFromFile("cdsetup\\welcome.htm");
    // Kept for comparison: a web address must leave the viewer on the page it already shows.
    const QUrl page = viewer.source();
    viewer.setSource(QUrl(QStringLiteral("http://example.invalid/page.htm")));
    EXPECT_EQ(viewer.source(), page);
    // An invalid QVariant means that no image was supplied for the web address.
    EXPECT_FALSE(viewer.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://example.invalid/a.png")))
                     .isValid());
}

} // namespace
