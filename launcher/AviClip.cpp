/*
 * Decodes a whole AVI clip into 32-bit images held in memory. fromFile reads the bytes and hands
 * them to fromBytes, which walks the RIFF chunks, takes the format from the header list, gathers
 * the frame chunks of the movie list and only then decodes them in order. Chunks are pointers into
 * the caller's bytes, which must therefore stay alive until decoding is over. The helpers report a
 * broken rule by throwing Refused, which fromBytes turns into an empty result and a reason.
 */
#include "launcher/AviClip.h"

#include <QFile>

#include <cstring>

namespace {

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_RLE8 = 1;

// fromBytes catches only this type, so other exceptions, such as a failed allocation, pass on to
// the caller.
class Refused {
public:
    explicit Refused(std::string reason) : m_reason(std::move(reason)) { }
    const std::string& reason() const { return m_reason; }

private:
    std::string m_reason;
};

uint32_t read32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

uint16_t read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool isFourCc(const uint8_t* p, const char* code)
{
    return std::memcmp(p, code, 4) == 0;
}

// A run of RIFF chunks: id, size, data, padded to an even length.
struct Chunk {
    const uint8_t* id;
    const uint8_t* data;
    uint32_t size;
};

// Splits a range into chunks without looking inside them. A rest of fewer than 8 bytes cannot hold
// a header and is ignored, while a length beyond the range refuses the clip.
std::vector<Chunk> chunksOf(const uint8_t* data, size_t size)
{
    std::vector<Chunk> chunks;
    size_t at = 0;
    while (size - at >= 8) {
        const uint32_t length = read32(data + at + 4);
        if (length > size - at - 8)
            throw Refused("a chunk runs past the end of the file");
        chunks.push_back({data + at, data + at + 8, length});
        // An odd chunk is followed by a pad byte that its length leaves out: length 3 moves on by
        // 8 + 3 + 1 = 12.
        at += 8 + length + (length & 1);
        // The last odd chunk may lack its pad byte. The position then passes the end, and the
        // unsigned subtraction in the loop condition would wrap to a huge number.
        if (at > size)
            break;
    }
    return chunks;
}

struct Format {
    int width = 0;
    int height = 0;
    bool bottomUp = true;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    std::vector<QRgb> palette;
};

Format readFormat(const Chunk& strf)
{
    if (strf.size < 40)
        throw Refused("the video format is too short");
    const uint8_t* p = strf.data;
    const uint32_t headerSize = read32(p);
    Format format;
    format.width = static_cast<int32_t>(read32(p + 4));
    const auto height = static_cast<int32_t>(read32(p + 8));
    format.bitCount = read16(p + 14);
    format.compression = read32(p + 16);
    const uint32_t coloursUsed = read32(p + 32);
    // INT32_MIN is ruled out before std::abs, as its positive value does not fit in an int.
    if (format.width <= 0 || height == 0 || height == INT32_MIN || format.width > AviClip::kMaxSide
        || std::abs(height) > AviClip::kMaxSide)
        throw Refused("the frame size is not supported");
    // A negative height means that the rows are stored from the top down.
    format.bottomUp = height > 0;
    format.height = std::abs(height);
    if (format.compression == BI_RLE8 && (format.bitCount != 8 || !format.bottomUp))
        throw Refused("an RLE8 clip must have 8 bits per pixel, stored bottom-up");
    if (format.compression != BI_RGB && format.compression != BI_RLE8)
        throw Refused("the clip is compressed in a way the animation does not play");
    if (format.bitCount != 8 && format.bitCount != 16 && format.bitCount != 24 && format.bitCount != 32)
        throw Refused("the pixel depth is not supported");
    if (format.bitCount == 8) {
        const uint32_t wanted = coloursUsed == 0 || coloursUsed > 256 ? 256 : coloursUsed;
        if (headerSize < 40 || headerSize > strf.size)
            throw Refused("the video format is broken");
        // The declared count is cut to what the chunk holds: 104 bytes with a 40-byte header have
        // room for (104 - 40) / 4 = 16 colours, even if 20 are declared.
        const uint32_t available = (strf.size - headerSize) / 4;
        const uint32_t count = std::min(wanted, available);
        // All 256 entries exist whatever the file declares, so any pixel byte can index the
        // palette without a check; missing colours are black.
        format.palette.assign(256, qRgb(0, 0, 0));
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* entry = p + headerSize + 4 * i;
            format.palette[i] = qRgb(entry[2], entry[1], entry[0]);
        }
    }
    return format;
}

// Applies one RLE8 frame to the index buffer, which keeps what the frame does not touch.
// Writes outside the frame are dropped.
void applyRle8(const Chunk& chunk, std::vector<uint8_t>& pixels, int width, int height)
{
    const uint8_t* p = chunk.data;
    const uint8_t* end = p + chunk.size;
    int x = 0;
    int y = 0; // from the bottom row up
    // The position moves on even when a pixel is dropped, so the rest of the row keeps its place.
    const auto put = [&](uint8_t value) {
        if (x >= 0 && x < width && y >= 0 && y < height)
            pixels[static_cast<size_t>(y) * width + x] = value;
        ++x;
    };
    while (end - p >= 2) {
        // A count above zero repeats the value: 3, 7 writes three pixels of index 7. A zero count
        // makes the second byte a command: 0 ends the row, 1 ends the frame, 2 moves the position
        // right and up, and 3 or more announces that many literal indices.
        const uint8_t count = p[0];
        const uint8_t value = p[1];
        p += 2;
        if (count > 0) {
            for (int i = 0; i < count; ++i)
                put(value);
            continue;
        }
        if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return;
        } else if (value == 2) {
            if (end - p < 2)
                return;
            x += p[0];
            y += p[1];
            p += 2;
        } else {
            if (end - p < value)
                throw Refused("an RLE8 frame runs past its chunk");
            for (int i = 0; i < value; ++i)
                put(p[i]);
            // Literal runs are padded to an even length, so 3 indices take 4 bytes.
            p += value + (value & 1);
        }
        // The row number never goes down, so nothing later in the chunk could land in the frame.
        if (y >= height)
            return;
    }
}

QImage indexedImage(const std::vector<uint8_t>& pixels, const Format& format)
{
    QImage image(format.width, format.height, QImage::Format_RGB32);
    for (int row = 0; row < format.height; ++row) {
        // Index rows are kept bottom-up, as the file stores them.
        const int source = format.bottomUp ? format.height - 1 - row : row;
        const uint8_t* in = pixels.data() + static_cast<size_t>(source) * format.width;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < format.width; ++x)
            out[x] = format.palette[in[x]];
    }
    return image;
}

QImage uncompressedImage(const Chunk& chunk, const Format& format, std::vector<uint8_t>& indices)
{
    // Rows are padded to whole groups of 32 bits: 5 pixels of 24 bits are 120 bits, and (120 + 31)
    // / 32 * 4 gives 16 bytes, one of them padding.
    const size_t stride = ((static_cast<size_t>(format.width) * format.bitCount + 31) / 32) * 4;
    if (chunk.size < stride * format.height)
        throw Refused("an uncompressed frame is too short");
    if (format.bitCount == 8) {
        // Row padding is dropped in this copy, since indexedImage expects rows of exactly the
        // frame's width.
        for (int row = 0; row < format.height; ++row)
            std::memcpy(indices.data() + static_cast<size_t>(row) * format.width, chunk.data + row * stride,
                        static_cast<size_t>(format.width));
        return indexedImage(indices, format);
    }
    QImage image(format.width, format.height, QImage::Format_RGB32);
    for (int row = 0; row < format.height; ++row) {
        const int source = format.bottomUp ? format.height - 1 - row : row;
        const uint8_t* in = chunk.data + static_cast<size_t>(source) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int x = 0; x < format.width; ++x) {
            if (format.bitCount == 16) {
                const uint16_t v = read16(in + 2 * x);
                // Pixels of 16 bits hold three 5-bit channels and an unused top bit. Repeating a
                // channel's high bits in the low ones spreads it over the full range: 31 becomes
                // 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
                const auto scale = [](int five) { return (five << 3) | (five >> 2); };
                out[x] = qRgb(scale((v >> 10) & 31), scale((v >> 5) & 31), scale(v & 31));
            } else {
                const uint8_t* px = in + x * (format.bitCount / 8);
                out[x] = qRgb(px[2], px[1], px[0]);
            }
        }
    }
    return image;
}

// The header list: the time of a frame, and the format of the first stream, which the
// animation plays and which must be the video.
void readHeaderList(const Chunk& list, uint32_t& microSecondsPerFrame, std::optional<Format>& format)
{
    bool firstStream = true;
    // A list begins with its 4-byte type, so its chunks start after that; the caller has checked
    // that the size is at least 4.
    for (const Chunk& header : chunksOf(list.data + 4, list.size - 4)) {
        if (isFourCc(header.id, "avih") && header.size >= 40)
            microSecondsPerFrame = read32(header.data);
        if (!isFourCc(header.id, "LIST") || header.size < 4 || !isFourCc(header.data, "strl"))
            continue;
        if (!firstStream)
            continue;
        firstStream = false;
        bool video = false;
        for (const Chunk& stream : chunksOf(header.data + 4, header.size - 4)) {
            if (isFourCc(stream.id, "strh") && stream.size >= 8)
                video = isFourCc(stream.data, "vids");
            // The stream header has to come before the format, because only a video stream's
            // format has the layout readFormat expects.
            if (isFourCc(stream.id, "strf") && video)
                format = readFormat(stream);
        }
        if (!video)
            throw Refused("the clip's first stream is not video");
    }
}

bool isFrame(const Chunk& chunk)
{
    // The leading 00 is the stream number, which matches the first stream, the one readHeaderList
    // takes.
    return isFourCc(chunk.id, "00db") || isFourCc(chunk.id, "00dc");
}

// The frames of the movie list in order, those of its "rec " lists among them.
void collectFrames(const Chunk& list, std::vector<Chunk>& frames)
{
    for (const Chunk& entry : chunksOf(list.data + 4, list.size - 4)) {
        if (isFourCc(entry.id, "LIST") && entry.size >= 4 && isFourCc(entry.data, "rec ")) {
            for (const Chunk& inner : chunksOf(entry.data + 4, entry.size - 4)) {
                if (isFrame(inner))
                    frames.push_back(inner);
            }
        } else if (isFrame(entry)) {
            frames.push_back(entry);
        }
    }
}

std::vector<QImage> decodedFrames(const std::vector<Chunk>& frames, const Format& format)
{
    std::vector<QImage> images;
    // One buffer serves all frames, since an RLE8 frame may change only part of the picture before
    // it. It starts with index 0 everywhere, which is what a first frame leaves where it writes
    // nothing.
    std::vector<uint8_t> indices(static_cast<size_t>(int64_t{format.width} * format.height), 0);
    for (const Chunk& frame : frames) {
        // An empty chunk shows the previous frame again.
        if (frame.size == 0 && !images.empty()) {
            images.push_back(images.back());
            continue;
        }
        if (format.compression == BI_RLE8) {
            applyRle8(frame, indices, format.width, format.height);
            images.push_back(indexedImage(indices, format));
        } else {
            images.push_back(uncompressedImage(frame, format, indices));
        }
    }
    return images;
}

} // namespace

std::optional<AviClip> AviClip::fromFile(const std::string& nativePath, std::string* error)
{
    QFile file(QString::fromStdString(nativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = "the file cannot be opened";
        return std::nullopt;
    }
    // A clip far beyond any logo's size is not read into memory.
    if (file.size() > 256ll * 1024 * 1024) {
        if (error)
            *error = "the file is too large";
        return std::nullopt;
    }
    return fromBytes(file.readAll(), error);
}

std::optional<AviClip> AviClip::fromBytes(const QByteArray& bytes, std::string* error)
{
    try {
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
        const auto size = static_cast<size_t>(bytes.size());
        if (size < 12 || !isFourCc(data, "RIFF") || !isFourCc(data + 8, "AVI "))
            throw Refused("not an AVI clip");
        // The size field counts from offset 8 and is cut to the bytes present. In a 100-byte file
        // a field of 92 or more gives 92, and the 88 bytes after the form type are walked.
        const size_t riffSize = std::min<size_t>(read32(data + 4), size - 8);
        if (riffSize < 4)
            throw Refused("not an AVI clip");

        AviClip clip;
        std::optional<Format> format;
        std::vector<Chunk> frames;
        for (const Chunk& chunk : chunksOf(data + 12, riffSize - 4)) {
            if (!isFourCc(chunk.id, "LIST") || chunk.size < 4)
                continue;
            if (isFourCc(chunk.data, "hdrl"))
                readHeaderList(chunk, clip.m_microSecondsPerFrame, format);
            else if (isFourCc(chunk.data, "movi"))
                collectFrames(chunk, frames);
        }
        if (!format)
            throw Refused("the clip has no video format");
        if (frames.empty())
            throw Refused("the clip has no frames");
        const int64_t framePixels = int64_t{format->width} * format->height;
        // Checked before any decoding, with repeated frames counted in full: a 640 x 480 frame has
        // 307,200 pixels, so 218 frames pass and 219 are refused.
        if (framePixels * static_cast<int64_t>(frames.size()) > kMaxPixels)
            throw Refused("the clip is too large");

        clip.m_size = QSize(format->width, format->height);
        clip.m_frames = decodedFrames(frames, *format);
        return clip;
    } catch (const Refused& refused) {
        if (error)
            *error = refused.reason();
        return std::nullopt;
    }
}
