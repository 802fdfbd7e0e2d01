// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

/// The largest picture the loader decodes, in pixels. Together with the file size cap it
/// bounds the memory that any file at all can make the loader take.
inline constexpr qint64 kMaxPicturePixels = 100'000'000;
/// The largest file the loader reads.
inline constexpr qint64 kMaxPictureFileBytes = 512LL * 1024 * 1024;

/// A decoded picture and the resolution its file states.
struct Picture {
    QImage image;            ///< null when the load failed; see pixelSize for what it holds
    double dotsPerInchX = 0; ///< 0 when the file states no resolution
    double dotsPerInchY = 0;
    /// The picture's own size in pixels, as its file gives it. `image` holds all of it, or only
    /// its top-left part (a load that asked for a part), or a copy fitted for a preview.
    QSize pixelSize;

    bool IsNull() const { return image.isNull(); }
};

/// Which top-left part of a picture a load keeps, in the picture's own pixels: asked once the
/// picture's size and stated resolution (0 for none) are known, before its pixels are decoded.
/// A part as large as the picture, or larger, keeps all of it.
using PicturePart = std::function<QSize(QSize pixelSize, double dotsPerInchX, double dotsPerInchY)>;

/// Loads a picture file: JPEG (decoded by libjpeg), BMP, GIF (first frame), ICO (first
/// image) or PNG, told apart by their first bytes, not their name; a file that starts like
/// none of them is refused without reading further. The file is read as it is decoded, never
/// held whole. Qt resource paths (":/...") are read like files. Every failure - a missing
/// file, a folder, an empty or oversized file, a file that is no picture of these kinds, a
/// corrupt or truncated one, a picture beyond kMaxPicturePixels, a GIF whose header declares
/// a screen its bytes could never fill - gives a null picture. Never throws.
///
/// With `part`, only that top-left part of the picture is decoded and kept: a JPEG is cropped
/// to its columns as it is decoded and read no further than its last row, so a picture far
/// larger than the part costs no more memory than the part (a progressive JPEG, whose scans
/// all come before its first row, adds its coefficients while it decodes). Damage in a JPEG's
/// data below that last row then goes unseen. The other kinds are decoded whole first.
///
/// JPEG pictures come as QImage::Format_RGB888 (grayscale ones as Format_Grayscale8, CMYK ones
/// as Format_RGB32); the others in the format Qt's reader gives. EXIF orientation is not applied.
Picture LoadPicture(const QString &path, const PicturePart &part = {});
/// The same for bytes in memory.
Picture LoadPictureFromData(const QByteArray &bytes, const PicturePart &part = {});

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
