// The logo clip reader and the page images' decoding: the input is the file. A first byte "R"
// goes to the clip reader, anything else to the image decoding.
#include "FuzzSupport.h"

#include "launcher/AviClip.h"
#include "launcher/ImageDecoders.h"

#include <QByteArray>

using namespace quorvane::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (size > 0 && data[0] == 'R') {
        if (const auto clip = AviClip::fromBytes(file)) {
            require(clip->frameCount() > 0, "a clip has frames");
            for (int i = 0; i < clip->frameCount(); ++i)
                require(clip->frame(i).size() == clip->size(), "every frame has the clip's size");
        }
        return 0;
    }
    const QImage image = DecodeImage(file);
    if (!image.isNull())
        require(qint64{image.width()} * image.height() <= kMaxImagePixels, "a decoded image stays within the limit");
    return 0;
}
