// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

/// The largest picture the loader decodes, in pixels. Together with the file size cap it
/// bounds the memory that any file at all can make the loader take.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;
/// The largest file the loader reads.
inline constexpr qint64 kMaxPictureFileBytes = 512LL * 1024 * 1024;

/// A decoded picture and the resolution its file states.
struct Picture {
    QImage image;            ///< null when the load failed
    double dotsPerInchX = 0; ///< 0 when the file states no resolution
    double dotsPerInchY = 0;

    bool IsNull() const { return image.isNull(); }
};

/// Loads a picture file: JPEG (decoded by libjpeg), BMP, GIF (first frame), ICO (first
/// image) or PNG, told apart by their first bytes, not their name; a file that starts like
/// none of them is refused without reading further. The file is read as it is decoded, never
/// held whole. Qt resource paths (":/...") are read like files. Every failure - a missing
/// file, a folder, an empty or oversized file, a file that is no picture of these kinds, a
/// corrupt or truncated one, a picture beyond kMaxPicturePixels - gives a null picture.
/// Never throws.
///
/// JPEG pictures come as QImage::Format_RGB32 (grayscale ones as Format_Grayscale8); the
/// others in the format Qt's reader gives. EXIF orientation is not applied.
Picture LoadPicture(const QString &path);
/// The same for bytes in memory.
Picture LoadPictureFromData(const QByteArray &bytes);

/// For previews: the picture fitted within `maxSize`, its aspect kept and never enlarged.
/// JPEG pictures are decoded at 1/2, 1/4 or 1/8 scale when that still gives at least the
/// fitted size, which is much faster for large files. A `maxSize` without area gives a null
/// picture. The resolution reported is the file's own.
Picture LoadPictureScaled(const QString &path, QSize maxSize);
Picture LoadPictureScaledFromData(const QByteArray &bytes, QSize maxSize);

/// The size a picture of `sourceSize` takes fitted within `maxSize` (aspect kept, never
/// enlarged, at least 1 × 1); invalid when either size has no area.
QSize FittedPictureSize(QSize sourceSize, QSize maxSize);
/// The JPEG decoder's scale denominator (1, 2, 4 or 8) for fitting `sourceSize` within
/// `maxSize`: the largest whose output (each side divided, rounded up) still covers the
/// fitted size.
int JpegScaleDenominator(QSize sourceSize, QSize maxSize);
