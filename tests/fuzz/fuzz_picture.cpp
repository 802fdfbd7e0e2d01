// SPDX-License-Identifier: MIT
// Any bytes at all through the picture loader: a picture or a clean failure, within bounded
// memory, never a crash.
#include "platform/picture.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The GIF and ICO readers are plugins, found through the application's library paths.
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const Picture picture = LoadPictureFromData(bytes);
    if (!picture.IsNull()) {
        if (picture.image.width() <= 0 || picture.image.height() <= 0
            || qint64(picture.image.width()) * picture.image.height() > kMaxPicturePixels)
            __builtin_trap();
        // Touch the last line: a short decode would show here under the sanitizers.
        (void)picture.image.pixel(picture.image.width() - 1, picture.image.height() - 1);
        // Only a top-left part, with its cropped JPEG decoding that stops after the part's rows.
        const Picture part = LoadPictureFromData(bytes, [](QSize, double, double) { return QSize(9, 3); });
        if (!part.IsNull() && (part.image.width() > 9 || part.image.height() > 3 || part.pixelSize != picture.pixelSize))
            __builtin_trap();
        (void)part.image.pixel(part.image.width() - 1, part.image.height() - 1);
        // The preview path, with its scaled JPEG decoding, on the same bytes.
        const Picture preview = LoadPictureScaledFromData(bytes, QSize(7, 5));
        if (!preview.IsNull() && (preview.image.width() > 7 || preview.image.height() > 5))
            __builtin_trap();
    }
    return 0;
}
