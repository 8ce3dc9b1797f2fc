#include "LauncherTest.h"

#include "launcher/ApplicationErrors.h"
#include "launcher/HtmlViewer.h"
#include "launcher/ImageDecoders.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using quorvane::test::LauncherTest;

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

bool near(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance
        && std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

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
    viewer.document()->setTextWidth(image.width());
    QPainter painter(&image);
    viewer.document()->drawContents(&painter);
    return image;
}

TEST(ImageDecodersTest, DecodesPngAndJpegAndRefusesBrokenData)
{
    QImage png(3, 2, QImage::Format_ARGB32);
    png.fill(QColor(10, 20, 30, 40));
    png.setPixel(2, 1, qRgba(200, 100, 50, 255));
    const QImage decodedPng = DecodePng(encoded(png, "PNG"));
    ASSERT_EQ(decodedPng.size(), QSize(3, 2));
    EXPECT_EQ(decodedPng.pixelColor(0, 0), QColor(10, 20, 30, 40));
    EXPECT_EQ(decodedPng.pixelColor(2, 1), QColor(200, 100, 50, 255));

    const QImage decodedJpeg = DecodeJpeg(encoded(filled(QColor(0, 0, 255), 16, 8), "JPG"));
    ASSERT_EQ(decodedJpeg.size(), QSize(16, 8));
    EXPECT_TRUE(near(decodedJpeg.pixel(5, 5), QColor(0, 0, 255), 12));

    QByteArray brokenPng = encoded(png, "PNG");
    brokenPng.truncate(30);
    QByteArray brokenJpeg("\xFF\xD8\xFF\xE0 not a picture", 19);
    EXPECT_TRUE(DecodePng(brokenPng).isNull());
    EXPECT_TRUE(DecodeJpeg(brokenJpeg).isNull());
    EXPECT_TRUE(DecodePng("not an image").isNull());
    EXPECT_TRUE(DecodeJpeg(encoded(png, "PNG")).isNull());
}

class HtmlViewerTest : public LauncherTest {
protected:
    HtmlViewerTest()
    {
        writeBytesOf(dir() / "disc" / "cdsetup" / "images" / "red.png", encoded(filled(Qt::red), "PNG"));
        writeBytesOf(dir() / "disc" / "cdsetup" / "images" / "blue.jpg", encoded(filled(Qt::blue), "JPG"));
        writeFile(dir() / "disc" / "cdsetup" / "welcome.htm",
                  "<html><body><img src=\"images\\red.png\" width=\"40\" height=\"40\">"
                  "<img src=\"images/blue.jpg\" width=\"40\" height=\"40\"></body></html>");
    }
    static void writeBytesOf(const std::filesystem::path& path, const QByteArray& bytes)
    {
        writeBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
};

TEST_F(HtmlViewerTest, ShowsThePagesImagesThroughItsOwnDecoders)
{
    QDir::setCurrent(QString::fromStdString((dir() / "disc").string()));
    HtmlViewer viewer;
    viewer.LoadFromFile("cdsetup\\welcome.htm");
    const QImage page = rendered(viewer);
    EXPECT_GT(countNear(page, Qt::red, 8), 1000);
    EXPECT_GT(countNear(page, Qt::blue, 24), 1000);

    viewer.SetViewImages(false);
    const QImage withoutImages = rendered(viewer);
    EXPECT_EQ(countNear(withoutImages, Qt::red, 8), 0);
    EXPECT_EQ(countNear(withoutImages, Qt::blue, 24), 0);
    EXPECT_GT(countNear(withoutImages, Qt::white, 0), 240 * 80 - 10);
}

TEST_F(HtmlViewerTest, AMissingPageIsAnErrorAndOnlyLocalLinksAreFollowed)
{
    QDir::setCurrent(QString::fromStdString((dir() / "disc").string()));
    HtmlViewer viewer;
    try {
        viewer.LoadFromFile("cdsetup\\nothere.htm");
        ADD_FAILURE() << "no error";
    } catch (const LauncherError& error) {
        EXPECT_STREQ(error.what(), "Can't locate file: cdsetup\\nothere.htm");
    }
    EXPECT_THROW(viewer.LoadFromFile(""), LauncherError);
    EXPECT_THROW(viewer.LoadFromFile("cdsetup"), LauncherError); // a folder is not a page

    viewer.LoadFromFile("cdsetup\\welcome.htm");
    const QUrl page = viewer.source();
    viewer.setSource(QUrl(QStringLiteral("http://example.invalid/page.htm")));
    EXPECT_EQ(viewer.source(), page);
    EXPECT_FALSE(viewer.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("http://example.invalid/a.png"))).isValid());
}

} // namespace
