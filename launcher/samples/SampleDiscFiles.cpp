// sample-disc-files: writes the generated files of a sample disc and of the machine it is
// tried on. Used by make-sample-disc.
//
//   sample-disc-files version PATH A.B.C.D     a program file stamped with that version
//   sample-disc-files system-version NAME A.B.C.D   the same, in the machine's system folder
//   sample-disc-files common-files FOLDER      writes "CommonFilesDir" into the registry
//   sample-disc-files system-folder            prints the machine's system folder (native)
//   sample-disc-files native-path PATH         prints where a Windows path is kept
//   sample-disc-files clip PATH                the RLE8 logo clip
//   sample-disc-files icon PATH | jpeg PATH | png PATH
// PATH and FOLDER are Windows paths (drive paths map into the user's drive folders) or
// native ones.
#include "launcher/samples/AviBuilder.h"
#include "launcher/samples/PeImage.h"
#include "platform/win32/Paths.h"
#include "platform/win32/Registry.h"
#include "platform/win32/SystemInfo.h"

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using quorvane::samples::AviBuilder;
using quorvane::samples::AviFrame;
using quorvane::samples::AviOptions;
using quorvane::samples::PeImage;
using quorvane::samples::PeImageOptions;

std::filesystem::path prepared(const std::string& path)
{
    const std::filesystem::path file = win32::nativePath(path);
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    return file;
}

bool writeVersion(const std::string& path, const std::string& version)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(version.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 0xFFFF || b > 0xFFFF || c > 0xFFFF
        || d > 0xFFFF) {
        std::fprintf(stderr, "sample-disc-files: a version is four numbers up to 65535: %s\n", version.c_str());
        return false;
    }
    PeImageOptions options;
    options.fileVersionMS = a << 16 | b;
    options.fileVersionLS = c << 16 | d;
    PeImage::write(prepared(path), PeImage::build(options));
    return true;
}

bool writeCommonFiles(const std::string& folder)
{
    win32::HKEY key{};
    if (win32::RegCreateKeyExA(win32::HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, nullptr, 0,
                               win32::access::KEY_ALL_ACCESS, nullptr, &key, nullptr)
        != 0)
        return false;
    const win32::LONG result = win32::RegSetValueExA(key, "CommonFilesDir", 0, win32::regtype::REG_SZ,
                                                     reinterpret_cast<const win32::BYTE*>(folder.c_str()),
                                                     static_cast<win32::DWORD>(folder.size() + 1));
    win32::RegCloseKey(key);
    return result == 0;
}

// A globe turning: a band of colour moving across a disc, sixteen frames of 96 x 40.
void writeClip(const std::string& path)
{
    constexpr int width = 96, height = 40;
    AviOptions options;
    options.width = width;
    options.height = height;
    options.compression = 1;
    options.palette = {0xD4D0C8, 0x1F4E79, 0x2E75B6, 0x9DC3E6, 0xFFFFFF};
    options.microSecondsPerFrame = 80000;
    std::vector<AviFrame> frames;
    for (int frame = 0; frame < 16; ++frame) {
        std::vector<uint8_t> pixels(width * height, 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const double dx = (x - width / 2.0) / 44.0, dy = (y - height / 2.0) / 18.0;
                if (dx * dx + dy * dy > 1.0)
                    continue;
                const int band = (x + frame * 3) % 24;
                pixels[y * width + x] = band < 8 ? 1 : band < 16 ? 2 : 3;
            }
        }
        frames.push_back({AviBuilder::encodeRle8(pixels, width, height), "00dc"});
    }
    const std::vector<uint8_t> bytes = AviBuilder::build(options, frames);
    std::ofstream(prepared(path), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

QImage picture(int width, int height, QColor from, QColor to)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(2, 2, width - 4, height - 4);
    return image;
}

bool save(const QImage& image, const std::string& path, const char* format)
{
    return image.save(QString::fromStdString(prepared(path).string()), format);
}

int usage()
{
    std::fprintf(
        stderr,
        "usage: sample-disc-files version PATH A.B.C.D | system-version NAME A.B.C.D | "
        "common-files FOLDER | system-folder | native-path PATH | clip PATH | icon PATH | jpeg PATH | png PATH\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    if (command == "system-folder" && argc == 2) {
        std::printf("%s\n", win32::nativePath(win32::systemFolder()).c_str());
        return 0;
    }
    if (argc < 3)
        return usage();
    if (command == "native-path" && argc == 3) {
        std::printf("%s\n", win32::nativePath(argv[2]).c_str());
        return 0;
    }
    if (command == "version" && argc == 4)
        return writeVersion(argv[2], argv[3]) ? 0 : 1;
    if (command == "system-version" && argc == 4)
        return writeVersion(win32::systemFolder() + "\\" + argv[2], argv[3]) ? 0 : 1;
    if (command == "common-files" && argc == 3)
        return writeCommonFiles(argv[2]) ? 0 : 1;
    if (command == "clip" && argc == 3) {
        writeClip(argv[2]);
        return 0;
    }
    // The pictures are drawn without a window system.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (command == "icon" && argc == 3)
        return save(picture(32, 32, QColor(0x2E75B6), QColor(0x1F4E79)), argv[2], "ICO") ? 0 : 1;
    if (command == "jpeg" && argc == 3) {
        QImage globe(96, 72, QImage::Format_RGB32);
        globe.fill(Qt::white);
        QPainter(&globe).drawImage(12, 0, picture(72, 72, QColor(0x9DC3E6), QColor(0x1F4E79)));
        return save(globe, argv[2], "JPG") ? 0 : 1;
    }
    if (command == "png" && argc == 3)
        return save(picture(48, 48, QColor(0xFFC000), QColor(0xC00000)), argv[2], "PNG") ? 0 : 1;
    return usage();
}
