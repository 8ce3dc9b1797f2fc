#include "launcher/ImageDecoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

bool IsJpegData(const QByteArray& data)
{
    return data.size() >= 2 && static_cast<uint8_t>(data[0]) == 0xFF && static_cast<uint8_t>(data[1]) == 0xD8;
}

bool IsPngData(const QByteArray& data)
{
    return data.startsWith("\x89PNG\r\n\x1a\n");
}

namespace {

// libjpeg reports fatal errors through error_exit, which must not return: it jumps back to
// the decoder, past libjpeg's C frames (no C++ object lives between the two points).
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr, int)
{
}

// The decoded pixels (RGB, three bytes each) in a malloc'ed block the caller frees.
struct JpegPixels {
    unsigned char* rgb;
    int width;
    int height;
};

bool decodeJpegPixels(const unsigned char* data, unsigned long size, JpegPixels* out)
{
    jpeg_decompress_struct info;
    JpegError error;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegQuiet;
    out->rgb = nullptr;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        std::free(out->rgb);
        out->rgb = nullptr;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3 || info.output_width == 0 || info.output_height == 0
        || static_cast<long long>(info.output_width) * info.output_height > kMaxImagePixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    const size_t stride = static_cast<size_t>(out->width) * 3;
    out->rgb = static_cast<unsigned char*>(std::malloc(stride * out->height));
    if (!out->rgb) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->rgb + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpeg(const QByteArray& data)
{
    if (!IsJpegData(data))
        return {};
    JpegPixels pixels{};
    if (!decodeJpegPixels(reinterpret_cast<const unsigned char*>(data.constData()),
                          static_cast<unsigned long>(data.size()), &pixels))
        return {};
    QImage image(pixels.width, pixels.height, QImage::Format_RGB32);
    if (!image.isNull()) {
        for (int y = 0; y < pixels.height; ++y) {
            const unsigned char* in = pixels.rgb + static_cast<size_t>(y) * pixels.width * 3;
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < pixels.width; ++x)
                line[x] = qRgb(in[3 * x], in[3 * x + 1], in[3 * x + 2]);
        }
    }
    std::free(pixels.rgb);
    return image;
}

QImage DecodePng(const QByteArray& data)
{
    if (!IsPngData(data))
        return {};
    // The simplified interface keeps libpng's error jumps inside the library.
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data.constData(), static_cast<size_t>(data.size())))
        return {};
    if (png.width == 0 || png.height == 0 || static_cast<qint64>(png.width) * png.height > kMaxImagePixels) {
        png_image_free(&png);
        return {};
    }
    png.format = PNG_FORMAT_RGBA;
    QImage image(static_cast<int>(png.width), static_cast<int>(png.height), QImage::Format_RGBA8888);
    if (image.isNull()) {
        png_image_free(&png);
        return {};
    }
    if (!png_image_finish_read(&png, nullptr, image.bits(), static_cast<png_int_32>(image.bytesPerLine()), nullptr)) {
        png_image_free(&png);
        return {};
    }
    return image;
}
