/*
 * Builds small AVI files in memory and checks that AviClip decodes them to exact pixels, or
 * refuses them with a reason. Frames are given as palette indices or raw bytes, go through
 * AviBuilder and AviClip::fromBytes, and come back as rows of 0xRRGGBB values. The last test
 * writes a clip to disk and plays it through LogoAnimation, which shows a limited number of frames
 * and stays empty when a file can't be opened.
 */
#include "LauncherTest.h"

#include "launcher/AviClip.h"
#include "launcher/LogoAnimation.h"
#include "launcher/samples/AviBuilder.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace {

using quorvane::samples::AviBuilder;
using quorvane::samples::AviFrame;
using quorvane::samples::AviOptions;
using quorvane::test::LauncherTest;

// This QByteArray constructor copies the bytes, so the result may outlive the temporary vector
// that AviBuilder returns.
QByteArray bytesOf(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The frames below name colours by index into this table: 0 black, 1 red, 2 green, 3 blue.
const std::vector<uint32_t> kPalette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};

// The rows of an image from the top, each pixel as 0xRRGGBB.
std::vector<std::vector<uint32_t>> pixels(const QImage& image)
{
    // The mask drops the alpha byte that QImage::pixel returns, so the expected tables can be
    // written as plain 0xRRGGBB.
    std::vector<std::vector<uint32_t>> rows;
    for (int y = 0; y < image.height(); ++y) {
        rows.emplace_back();
        for (int x = 0; x < image.width(); ++x)
            rows.back().push_back(image.pixel(x, y) & 0xFFFFFF);
    }
    return rows;
}

TEST(AviClipTest, PlaysUncompressedClips)
{
    AviOptions options;
    options.palette = kPalette;
    // 8 bits: the bottom row first in the file.
    const std::vector<uint8_t> frame = AviBuilder::rows({1, 1, 2, 2, /* top: */ 3, 0, 3, 0}, 4, 2);
    // The same frame is stored twice, once under the builder's default chunk name and once as
    // "00dc"; both must count as frames.
    const auto eightBits = AviClip::fromBytes(bytesOf(AviBuilder::build(options, {{frame}, {frame, "00dc"}})));
    ASSERT_TRUE(eightBits);
    EXPECT_EQ(eightBits->frameCount(), 2);
    EXPECT_EQ(eightBits->size(), QSize(4, 2));
    // 100000 microseconds a frame is ten frames a second.
    EXPECT_EQ(eightBits->microSecondsPerFrame(), 100000u);
    // Top row first, the reverse of the file: the indices 3, 0, 3, 0 given last become the first
    // row here.
    const std::vector<std::vector<uint32_t>> expected = {{0x0000FF, 0x000000, 0x0000FF, 0x000000},
                                                         {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00}};
    EXPECT_EQ(pixels(eightBits->frame(0)), expected);

    // 24 bits, blue-green-red, three pixels a row padded to twelve bytes.
    AviOptions rgb;
    rgb.width = 3;
    rgb.height = 1;
    rgb.bitCount = 24;
    // The first pixel's bytes 0, 0, 255 are blue 0, green 0, red 255, so it comes out as 0xFF0000.
    const auto trueColour = AviClip::fromBytes(
        bytesOf(AviBuilder::build(rgb, {{AviBuilder::rows({0, 0, 255, 0, 255, 0, 255, 0, 0}, 9, 1)}})));
    ASSERT_TRUE(trueColour);
    EXPECT_EQ(pixels(trueColour->frame(0)), (std::vector<std::vector<uint32_t>>{{0xFF0000, 0x00FF00, 0x0000FF}}));
}

TEST(AviClipTest, PlaysRle8ClipsWithDeltaFrames)
{
    AviOptions options;
    options.compression = 1;
    options.palette = kPalette;
    // The key frame fills the whole picture, bottom row 1, 1, 2, 2 and top row 3, 3, 3, 3. The
    // delta after it needs these pixels, because it leaves some of them untouched.
    const std::vector<uint8_t> key = AviBuilder::encodeRle8({1, 1, 2, 2, 3, 3, 3, 3}, 4, 2);
    // Skips the bottom row and one pixel, then writes two pixels literally (absolute mode
    // needs three or more, so a run of one each), and ends: the rest stays as it was.
    const std::vector<uint8_t> delta = {0, 2, 1, 1, 1, 0, 1, 2, 0, 1};
    // Absolute mode: three literal pixels, padded to an even count.
    const std::vector<uint8_t> literal = {0, 3, 2, 1, 0, 0, 1, 3, 0, 0, 4, 2, 0, 1};
    // The frames build on each other: key, delta, an empty chunk, then one that writes the whole
    // picture again.
    const auto clip = AviClip::fromBytes(
        bytesOf(AviBuilder::build(options, {{key, "00dc"}, {delta, "00dc"}, {{}, "00dc"}, {literal, "00dc"}})));
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->frameCount(), 4);
    const std::vector<std::vector<uint32_t>> first = {{0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF},
                                                      {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00}};
    EXPECT_EQ(pixels(clip->frame(0)), first);
    // The delta's 0, 2, 1, 1 moves one right and one up, to the second pixel of the top row. The
    // runs 1, 0 and 1, 2 write black and green there, and 0, 1 ends the picture, so the blue at
    // both ends of that row is left from the key frame.
    const std::vector<std::vector<uint32_t>> second = {{0x0000FF, 0x000000, 0x00FF00, 0x0000FF},
                                                       {0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00}};
    EXPECT_EQ(pixels(clip->frame(1)), second);
    EXPECT_EQ(pixels(clip->frame(2)), second); // an empty chunk repeats the frame
    // The literal bytes 2, 1, 0 and the run 1, 3 make the bottom row green, red, black, blue.
    // After the line end 0, 0 the run 4, 2 fills the top row with green.
    const std::vector<std::vector<uint32_t>> fourth = {{0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00},
                                                       {0x00FF00, 0xFF0000, 0x000000, 0x0000FF}};
    EXPECT_EQ(pixels(clip->frame(3)), fourth);
}

TEST(AviClipTest, OtherClipsAndBrokenFilesAreRefused)
{
    AviOptions compressed;
    compressed.bitCount = 24;
    compressed.compression = AviBuilder::fourCc("MJPG");
    AviOptions sound;
    sound.streamType = "auds";
    AviOptions huge;
    huge.width = 100000;
    AviOptions good;
    good.palette = kPalette;
    std::vector<uint8_t> truncated = AviBuilder::build(good, {{AviBuilder::rows(std::vector<uint8_t>(8, 1), 4, 2)}});
    // Cuts into the end of the file, so the sizes written in its headers promise more bytes than
    // there are.
    truncated.resize(truncated.size() - 5);
    // Three bytes where an uncompressed 4 x 2 frame of 8 bits needs eight.
    std::vector<uint8_t> shortFrame = AviBuilder::build(good, {{{1, 2, 3}}});
    // An RLE8 run that claims more literal bytes than its chunk holds.
    AviOptions rle = good;
    rle.compression = 1;

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"a compressed clip", AviBuilder::build(compressed, {{std::vector<uint8_t>(16, 0), "00dc"}})},
        {"sound first", AviBuilder::build(sound, {{std::vector<uint8_t>(8, 0)}})},
        {"an oversized frame", AviBuilder::build(huge, {{std::vector<uint8_t>(8, 0)}})},
        {"a truncated file", truncated},
        {"a short uncompressed frame", shortFrame},
        {"an RLE8 run past its chunk", AviBuilder::build(rle, {{{0, 200, 1, 2}, "00dc"}})},
        {"no frames", AviBuilder::build(good, {})},
        {"an icon file", {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0}},
    };
    for (const Case& c : cases) {
        std::string reason;
        // A refusal must also give its reason, since LogoAnimation has an error text to fill for
        // its caller.
        EXPECT_FALSE(AviClip::fromBytes(bytesOf(c.bytes), &reason)) << c.what;
        EXPECT_FALSE(reason.empty()) << c.what;
    }
}

class LogoAnimationTest : public LauncherTest { };

TEST_F(LogoAnimationTest, PlaysUpToTheStopFrameAndLeavesTheLogoEmptyForOtherFiles)
{
    // Twenty frames, each of a single colour that cycles through the four palette entries; more
    // than the animation is to play.
    AviOptions options;
    options.compression = 1;
    options.palette = kPalette;
    std::vector<AviFrame> frames;
    for (int i = 0; i < 20; ++i)
        frames.push_back({AviBuilder::encodeRle8(std::vector<uint8_t>(8, static_cast<uint8_t>(i % 4)), 4, 2), "00dc"});
    writeBytes(dir() / "logo.avi", AviBuilder::build(options, frames));
    writeBytes(dir() / "logo.ico", {0, 0, 1, 0, 1, 0, 16, 16, 0, 0, 1, 0, 32, 0});

    LogoAnimation logo;
    ASSERT_TRUE(logo.SetFileName((dir() / "logo.avi").string()));
    // The count stops at 16 although the file holds 20 frames, and frames are numbered from 1.
    EXPECT_EQ(logo.FrameCount(), 16);
    EXPECT_EQ(logo.CurrentFrame(), 1);
    logo.SetActive(true);
    EXPECT_TRUE(logo.Active());
    EXPECT_FALSE(logo.pixmap().isNull());

    // Opening a bad file after a good one must drop the old clip too: the count falls to 0 and the
    // picture goes.
    EXPECT_FALSE(logo.SetFileName((dir() / "logo.ico").string()));
    EXPECT_FALSE(logo.OpenError().empty());
    EXPECT_EQ(logo.FrameCount(), 0);
    // Without a clip, switching on has no effect, so Active stays false.
    logo.SetActive(true);
    EXPECT_FALSE(logo.Active());
    EXPECT_TRUE(logo.pixmap().isNull());
    EXPECT_FALSE(logo.SetFileName((dir() / "missing.avi").string()));
}

} // namespace
