#pragma once
// The frames of an AVI clip of the kinds the logo animation plays: one video stream,
// uncompressed (8 bits with a palette, 16, 24 or 32 bits) or RLE8-compressed, without
// sound being needed. Every size and offset is checked against the file, so a broken or
// hostile file is refused, never read past. Other clips are refused with a reason.
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class AviClip {
public:
    static std::optional<AviClip> fromFile(const std::string& nativePath, std::string* error = nullptr);
    static std::optional<AviClip> fromBytes(const QByteArray& bytes, std::string* error = nullptr);

    int frameCount() const { return static_cast<int>(m_frames.size()); }
    const QImage& frame(int index) const { return m_frames.at(static_cast<size_t>(index)); }
    QSize size() const { return m_size; }
    // The time each frame is shown, from the clip's main header.
    uint32_t microSecondsPerFrame() const { return m_microSecondsPerFrame; }

    // Clips larger than this are refused.
    static constexpr int kMaxSide = 4096;
    static constexpr int64_t kMaxPixels = 64ll * 1024 * 1024;

private:
    AviClip() = default;

    std::vector<QImage> m_frames;
    QSize m_size;
    uint32_t m_microSecondsPerFrame = 0;
};
