// SPDX-License-Identifier: MIT
#pragma once

#include "platform/picture.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

/// The path of the built-in 96 × 96 tile in the program's resources.
inline constexpr const char *kBuiltInTilePath = ":/tile.jpg";
/// The built-in 96 × 96 tile.
QImage BuiltInTile();

/// The natural size of a picture of `pixelSize` with the stated resolution: its physical size
/// at the screen's pixels per inch, pixel size × ScreenPixelsPerInch() / dots per inch, to the
/// nearest pixel. A picture that states no resolution (0 in either direction) is taken to have
/// the screen's, so its natural size is its pixel size.
QSize NaturalPictureSize(QSize pixelSize, double dotsPerInchX, double dotsPerInchY);

/// Of a picture of `pixelSize` drawn as tiles of `tileSize` from the top-left corner of `area`,
/// the top-left part of the picture, in its own pixels, that a tile needs for whatever of it
/// shows: all of it that lies in the area at pixel size, and with a pixel to spare for the
/// scaler where the tile is scaled.
QSize ShownPicturePart(QSize pixelSize, QSize tileSize, QSize area);

/// One picture and the resolution its file states; its natural size is NaturalPictureSize's.
/// It may hold only the picture's top-left part (its owner's ShownPart): PixelSize() is the
/// whole picture's, Image() the pixels held.
class TAdvImage {
public:
    TAdvImage() = default;
    TAdvImage(const TAdvImage &) = delete;
    TAdvImage &operator=(const TAdvImage &) = delete;

    /// Loads the picture from a file (or a ":/" resource) with LoadPicture, keeping the part
    /// ShownPart asks for. A failure leaves the picture empty; it raises nothing and shows
    /// nothing. Returns whether it loaded.
    bool LoadFromFile(const QString &path) noexcept;
    /// Takes over the picture of `source` (shared, not copied).
    void Assign(const TAdvImage &source);
    /// Sets the picture; a null image empties it. Dots per inch of 0: no stated resolution.
    void SetImage(const QImage &image, double dotsPerInchX = 0, double dotsPerInchY = 0);
    /// Sets the picture; its pixelSize, when not given, is its image's.
    void SetPicture(const Picture &picture);
    void Clear();

    bool Empty() const { return m_picture.IsNull(); }
    /// Natural width and height; 0 × 0 when empty.
    int Width() const { return NaturalSize().width(); }
    int Height() const { return NaturalSize().height(); }
    QSize NaturalSize() const;
    /// The whole picture's size in pixels, also when only a part of it is held.
    QSize PixelSize() const { return m_picture.pixelSize; }
    /// The pixels held: the whole picture, or its top-left part.
    const QImage &Image() const { return m_picture.image; }
    const Picture &GetPicture() const { return m_picture; }
    /// Grows by one at every change, so an owner's cache can tell an old picture from a new one.
    quint64 Generation() const { return m_generation; }

    /// Called after every change of the picture, its emptying included.
    std::function<void()> OnChange;
    /// The part of a picture that a load keeps; without it, the whole picture.
    PicturePart ShownPart;

private:
    friend class TWallPaper;
    void Changed();
    // The same pixels held more compactly: no change, so no notice and no new generation.
    void ReplacePixels(const QImage &samePixels) { m_picture.image = samePixels; }

    Picture m_picture;
    quint64 m_generation = 0;
};

/// How TWallPaper places its picture; the program uses ipTiled only.
enum TImagePosition { ipTiled };

/// The tiled picture control: draws its picture at natural size from the top-left corner,
/// in rows from the top, each row from left to right, until its area is covered.
///
/// It never clears its area. While it holds no picture, or a picture whose natural size is
/// 0 in a dimension (tiles that could never cover it), it draws nothing at all: its
/// background is not filled (autoFillBackground stays off), so what its parent paints -
/// the clock window's black - shows through. A picture with transparent parts shows its
/// parent behind them.
///
/// Every change of its picture redraws the whole control at once, a load that failed and
/// emptied it too: no part of an old picture stays on the screen beside what is drawn anew.
///
/// A load keeps only the part of the picture that shows in the control at its size then
/// (ShownPicturePart), so a picture far larger than the control costs no more than the
/// control's area. Should the control grow later, the tiles show as much of that part as
/// they can reach, and its parent where they cannot, until the next load.
///
/// The tiled area is composed once into a cached pixmap of the control's size, rebuilt only
/// when the picture, the size or the screen's pixels per inch change; painting copies the
/// exposed part of it, so transparent child labels repaint over a cheap copy. An opaque
/// picture that covers the control exactly is the cache itself, its pixels kept at 3 bytes each
/// instead of 4 (the same colours): a JPEG's as they are decoded, others from after the first
/// paint.
class TWallPaper : public QWidget {
    Q_OBJECT

public:
    explicit TWallPaper(QWidget *parent = nullptr);

    TAdvImage *AdvImage() { return &m_image; }
    const TAdvImage *AdvImage() const { return &m_image; }

    TImagePosition ImagePosition() const { return m_imagePosition; }
    void SetImagePosition(TImagePosition position) { m_imagePosition = position; }

    /// How often the cached background was composed: for tests and diagnostics.
    int CacheBuilds() const { return m_cacheBuilds; }

    /// A click of the left button (pressed and released on the control).
    std::function<void()> OnClick;
    /// A double click of the left button.
    std::function<void()> OnDblClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    struct CacheKey {
        quint64 generation = 0;
        QSize deviceSize;
        int pixelsPerInch = 0;
        bool operator==(const CacheKey &) const = default;
    };

    void PictureChanged();
    QSize DeviceArea() const;
    QSize DeviceTileSize(QSize natural) const;
    QSize PartShown(QSize pixelSize, double dotsPerInchX, double dotsPerInchY) const;
    bool HoldsEveryShownPixel() const;
    bool PaintsOpaque() const;
    CacheKey CurrentKey() const;
    void EnsureCache();
    void CompactCache();
    bool DrawsPicture() const;

    TAdvImage m_image;
    TImagePosition m_imagePosition = ipTiled;
    QPixmap m_cache; // null: nothing to draw
    // What the cache was built for; a new picture has a new generation, so it is never met again.
    std::optional<CacheKey> m_cacheKey;
    int m_cacheBuilds = 0;
    bool m_pressed = false;
    bool m_releaseEndsDoubleClick = false;
};
