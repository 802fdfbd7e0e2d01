// SPDX-License-Identifier: MIT
#include "platform/wallpaper.h"

#include "platform/application.h"
#include "platform/bands.h"
#include "platform/pixels_per_inch.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QtMath>

#include <cmath>

QImage BuiltInTile()
{
    return LoadPicture(QString::fromLatin1(kBuiltInTilePath)).image;
}

QSize NaturalPictureSize(QSize pixelSize, double dotsPerInchX, double dotsPerInchY)
{
    if (!(dotsPerInchX > 0) || !(dotsPerInchY > 0))
        return pixelSize;
    const double ppi = ScreenPixelsPerInch();
    const auto natural = [ppi](int length, double dpi) {
        return int(std::min(std::lround(length * ppi / dpi), long(1) << 30));
    };
    return QSize(natural(pixelSize.width(), dotsPerInchX), natural(pixelSize.height(), dotsPerInchY));
}

QSize ShownPicturePart(QSize pixelSize, QSize tileSize, QSize area)
{
    if (tileSize == pixelSize)
        return pixelSize.boundedTo(area);
    const double scaleX = double(tileSize.width()) / pixelSize.width();
    const double scaleY = double(tileSize.height()) / pixelSize.height();
    const int shownWidth = std::min(tileSize.width(), area.width());
    const int shownHeight = std::min(tileSize.height(), area.height());
    return QSize(std::min(pixelSize.width(), int(std::ceil(shownWidth / scaleX)) + 1),
                 std::min(pixelSize.height(), int(std::ceil(shownHeight / scaleY)) + 1));
}

// ---- TAdvImage ------------------------------------------------------------------------

bool TAdvImage::LoadFromFile(const QString &path) noexcept
{
    try {
        Picture picture = LoadPicture(path, ShownPart);
        const bool loaded = !picture.IsNull();
        // Emptying an empty picture changes nothing, and tells no one.
        if (loaded || !Empty())
            SetPicture(picture);
        return loaded;
    } catch (...) {
        // The owner's handler may throw; a load still reaches no caller.
        m_picture = Picture();
        ++m_generation;
        return false;
    }
}

void TAdvImage::Assign(const TAdvImage &source)
{
    if (&source != this)
        SetPicture(source.m_picture);
}

void TAdvImage::SetImage(const QImage &image, double dotsPerInchX, double dotsPerInchY)
{
    SetPicture(Picture{image, dotsPerInchX, dotsPerInchY, image.size()});
}

void TAdvImage::SetPicture(const Picture &picture)
{
    m_picture = picture;
    if (m_picture.IsNull() || !(m_picture.dotsPerInchX > 0) || !(m_picture.dotsPerInchY > 0))
        m_picture.dotsPerInchX = m_picture.dotsPerInchY = 0;
    if (m_picture.IsNull() || !m_picture.pixelSize.isValid())
        m_picture.pixelSize = m_picture.image.size();
    Changed();
}

void TAdvImage::Clear()
{
    SetPicture(Picture());
}

QSize TAdvImage::NaturalSize() const
{
    if (Empty())
        return QSize(0, 0);
    return NaturalPictureSize(m_picture.pixelSize, m_picture.dotsPerInchX, m_picture.dotsPerInchY);
}

void TAdvImage::Changed()
{
    ++m_generation;
    if (OnChange)
        OnChange();
}

// ---- TWallPaper -----------------------------------------------------------------------

TWallPaper::TWallPaper(QWidget *parent) : QWidget(parent)
{
    // Never fill the background: where the control draws nothing, its parent shows.
    setAutoFillBackground(false);
    m_image.OnChange = [this] { PictureChanged(); };
    m_image.ShownPart = [this](QSize pixelSize, double dotsPerInchX, double dotsPerInchY) {
        return PartShown(pixelSize, dotsPerInchX, dotsPerInchY);
    };
}

void TWallPaper::PictureChanged()
{
    m_cache = QPixmap(); // an old picture's pixels are never drawn again
    setAttribute(Qt::WA_OpaquePaintEvent, PaintsOpaque());
    // Emptied too: what was drawn of the old picture gives way to what the parent shows.
    update();
}

bool TWallPaper::DrawsPicture() const
{
    const QSize natural = m_image.NaturalSize();
    return !m_image.Empty() && natural.width() > 0 && natural.height() > 0;
}

QSize TWallPaper::DeviceArea() const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(qCeil(width() * ratio), qCeil(height() * ratio));
}

// Tiles are composed in device pixels; the natural size is in the control's own pixels.
QSize TWallPaper::DeviceTileSize(QSize natural) const
{
    const qreal ratio = devicePixelRatioF();
    return QSize(qMax(1, qRound(natural.width() * ratio)), qMax(1, qRound(natural.height() * ratio)));
}

QSize TWallPaper::PartShown(QSize pixelSize, double dotsPerInchX, double dotsPerInchY) const
{
    return ShownPicturePart(pixelSize, DeviceTileSize(NaturalPictureSize(pixelSize, dotsPerInchX, dotsPerInchY)),
                            DeviceArea());
}

// False only where the control has grown (or the resolution changed) since the load.
bool TWallPaper::HoldsEveryShownPixel() const
{
    const Picture &picture = m_image.GetPicture();
    const QSize needed = PartShown(picture.pixelSize, picture.dotsPerInchX, picture.dotsPerInchY);
    const QSize held = m_image.Image().size();
    return held.width() >= needed.width() && held.height() >= needed.height();
}

bool TWallPaper::PaintsOpaque() const
{
    return DrawsPicture() && !m_image.Image().hasAlphaChannel() && HoldsEveryShownPixel();
}

TWallPaper::CacheKey TWallPaper::CurrentKey() const
{
    return CacheKey{m_image.Generation(), DeviceArea(), ScreenPixelsPerInch()};
}

void TWallPaper::EnsureCache()
{
    const CacheKey key = CurrentKey();
    if (m_cacheKey == key)
        return;
    m_cacheKey = key;
    m_cache = QPixmap();
    setAttribute(Qt::WA_OpaquePaintEvent, PaintsOpaque());
    if (!DrawsPicture() || key.deviceSize.isEmpty())
        return;
    ++m_cacheBuilds;

    const qreal ratio = devicePixelRatioF();
    const QSize area = key.deviceSize;
    const QSize whole = m_image.PixelSize();
    const QSize tileSize = DeviceTileSize(m_image.NaturalSize());
    const QImage &held = m_image.Image();

    // Only the part of a tile that can show is scaled: a tile larger than the control is
    // cropped first, so a huge picture never makes a huge scaled copy.
    QImage tile;
    if (tileSize == whole) {
        tile = held;
    } else {
        const QSize part = ShownPicturePart(whole, tileSize, area).boundedTo(held.size());
        const double scaleX = double(tileSize.width()) / whole.width();
        const double scaleY = double(tileSize.height()) / whole.height();
        const QSize scaled(part.width() == whole.width() ? tileSize.width() : qMax(1, qRound(part.width() * scaleX)),
                           part.height() == whole.height() ? tileSize.height() : qMax(1, qRound(part.height() * scaleY)));
        tile = held.copy(QRect(QPoint(0, 0), part)).scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (tile.isNull())
        return;
    const bool complete = HoldsEveryShownPixel();

    // A picture that covers the control exactly, as a wallpaper of the monitor's size does,
    // is the cache itself: the pixmap shares its pixels instead of holding a screen-sized copy.
    if (complete && tile.size() == area && !tile.hasAlphaChannel()) {
        QImage shared = tile;
        shared.setDevicePixelRatio(ratio); // no copy while the ratio is the picture's own
        // A JPEG's pixels come packed: by default the pixmap would convert them to the screen's format.
        const bool packed = shared.format() == QImage::Format_RGB888;
        m_cache = QPixmap::fromImage(std::move(shared), packed ? Qt::NoFormatConversion : Qt::AutoColor);
        // Others are packed after the first frame is up, so that start-up does not wait for it.
        if (held.format() == QImage::Format_RGB32)
            QTimer::singleShot(0, this, [this] { CompactCache(); });
        return;
    }

    QPixmap cache(area);
    if (cache.isNull())
        return;
    // Where the tiles leave gaps the parent is to show, never what the pixmap's memory held.
    if (tile.hasAlphaChannel() || !complete)
        cache.fill(Qt::transparent);
    {
        QPainter painter(&cache);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        for (int y = 0; y < area.height(); y += tileSize.height()) {
            for (int x = 0; x < area.width(); x += tileSize.width()) {
                const QRect part(0, 0, std::min(tile.width(), area.width() - x), std::min(tile.height(), area.height() - y));
                painter.drawImage(QPoint(x, y), tile, part);
            }
        }
    }
    cache.setDevicePixelRatio(ratio);
    m_cache = std::move(cache);
}

void TWallPaper::CompactCache()
{
    // A screen-sized picture held at 4 bytes a pixel is 2 MiB more than the same colours at 3.
    // Only while the cache still shares the picture: a new picture or size rebuilt it.
    const QImage &source = m_image.Image();
    if (m_cacheKey != CurrentKey() || source.format() != QImage::Format_RGB32
        || m_cache.isNull() || m_cache.size() != source.size()
        || m_cache.devicePixelRatio() != source.devicePixelRatio())
        return;
    const QImage packed = source.convertToFormat(QImage::Format_RGB888); // keeps the ratio and resolution
    if (packed.isNull())
        return;
    // Kept as packed: by default the pixmap would convert it back to the screen's format.
    m_cache = QPixmap::fromImage(packed, Qt::NoFormatConversion);
    m_image.ReplacePixels(packed); // the 4-byte pixels go now that nothing shares them
}

void TWallPaper::paintEvent(QPaintEvent *event)
{
    EnsureCache();
    if (m_cache.isNull())
        return; // nothing at all: the area is left as it is
    QPainter painter(this);
    const QRect exposed = event->rect();
    const qreal ratio = m_cache.devicePixelRatio();
    if (ratio != 1) {
        painter.drawPixmap(QRectF(exposed), m_cache,
                           QRectF(exposed.x() * ratio, exposed.y() * ratio, exposed.width() * ratio,
                                  exposed.height() * ratio));
        return;
    }
    // One rectangle of the region at a time: across the whole bounding rectangle a band has
    // a span for each rectangle in its rows.
    for (const QRect &part : event->region())
        ForEachBand(part, [&](const QRect &band) { painter.drawPixmap(band.topLeft(), m_cache, band); });
}

void TWallPaper::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QWidget::mousePressEvent(event);
}

void TWallPaper::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool click = m_pressed && !m_releaseEndsDoubleClick && rect().contains(event->position().toPoint());
    m_pressed = false;
    m_releaseEndsDoubleClick = false;
    if (click && OnClick)
        Guard(OnClick); // the owner's handler, under the one guard like every event handler
}

void TWallPaper::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    // The release that ends a double click is no second click.
    m_pressed = false;
    m_releaseEndsDoubleClick = true;
    if (OnDblClick)
        Guard(OnDblClick);
}
