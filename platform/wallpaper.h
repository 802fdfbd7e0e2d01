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

/// One picture and the resolution its file states. Its natural size is its physical size
/// at the screen's pixels per inch: pixel size × ScreenPixelsPerInch() / the picture's dots
/// per inch, to the nearest pixel; a picture that states no resolution is taken to have the
/// screen's, so its natural size is its pixel size.
class TAdvImage {
public:
    TAdvImage() = default;
    TAdvImage(const TAdvImage &) = delete;
    TAdvImage &operator=(const TAdvImage &) = delete;

    /// Loads the picture from a file (or a ":/" resource) with LoadPicture. A failure leaves
    /// the picture empty; it raises nothing and shows nothing. Returns whether it loaded.
    bool LoadFromFile(const QString &path) noexcept;
    /// Takes over the picture of `source` (shared, not copied).
    void Assign(const TAdvImage &source);
    /// Sets the picture; a null image empties it. Dots per inch of 0: no stated resolution.
    void SetImage(const QImage &image, double dotsPerInchX = 0, double dotsPerInchY = 0);
    void SetPicture(const Picture &picture);
    void Clear();

    bool Empty() const { return m_picture.IsNull(); }
    /// Natural width and height; 0 × 0 when empty.
    int Width() const { return NaturalSize().width(); }
    int Height() const { return NaturalSize().height(); }
    QSize NaturalSize() const;
    QSize PixelSize() const { return m_picture.image.size(); }
    const QImage &Image() const { return m_picture.image; }
    const Picture &GetPicture() const { return m_picture; }
    /// Grows by one at every change, so an owner's cache can tell an old picture from a new one.
    quint64 Generation() const { return m_generation; }

    /// Called after every change of the picture, its emptying included.
    std::function<void()> OnChange;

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
/// The tiled area is composed once into a cached pixmap of the control's size, rebuilt only
/// when the picture, the size or the screen's pixels per inch change; painting copies the
/// exposed part of it, so transparent child labels repaint over a cheap copy. An opaque
/// picture that covers the control exactly is the cache itself; after the first paint its
/// pixels are kept at 3 bytes each instead of 4 (the same colours).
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
