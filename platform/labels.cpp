// SPDX-License-Identifier: MIT
#include "platform/labels.h"

#include "platform/application.h"
#include "platform/colors.h"
#include "platform/qt_font.h"
#include "platform/shell.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

// x / 255 rounded as Qt's raster engine rounds it, so the tint matches a SourceIn fill.
int DivideBy255(int x)
{
    return (x + (x >> 8) + 0x80) >> 8;
}

// The mask in `color`, each pixel keeping its coverage: what a SourceIn fill of the whole
// mask gives. Done by hand because Qt fills a rectangle of this size in its thread pool,
// which would wake every pooled thread at each change of a big label's text.
QImage TintedMask(const QImage &mask, const QColor &color)
{
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.setDevicePixelRatio(mask.devicePixelRatio());
    const QRgb rgb = color.rgb();
    for (int y = 0; y < mask.height(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        auto *target = reinterpret_cast<QRgb *>(tinted.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const int alpha = qAlpha(source[x]);
            target[x] = qRgba(DivideBy255(qRed(rgb) * alpha), DivideBy255(qGreen(rgb) * alpha),
                              DivideBy255(qBlue(rgb) * alpha), alpha);
        }
    }
    return tinted;
}

} // namespace

TRzLabel::TRzLabel(QWidget *parent)
    : QWidget(parent), m_shadowColor(clBtnShadow), m_highlightColor(clBtnHighlight)
{
    // Transparent: nothing of our own behind the text, so the parent shows through.
    setAutoFillBackground(false);
    m_font.OnChange = [this] { FontChanged(); };
    AdjustBounds();
}

TRzLabel::~TRzLabel()
{
    m_font.OnChange = nullptr;
}

void TRzLabel::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Invalidate();
    AdjustBounds();
}

void TRzLabel::SetFont(const TFont &font)
{
    m_font.Assign(font); // its OnChange re-measures
}

void TRzLabel::FontChanged()
{
    Invalidate();
    AdjustBounds();
}

void TRzLabel::SetAutoSize(bool autoSize)
{
    if (autoSize == m_autoSize)
        return;
    m_autoSize = autoSize;
    AdjustBounds();
}

void TRzLabel::SetAlignment(TAlignment alignment)
{
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    Invalidate();
}

void TRzLabel::SetLayout(TTextLayout layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    Invalidate();
}

void TRzLabel::SetTextStyle(TTextStyle style)
{
    if (style == m_textStyle)
        return;
    m_textStyle = style;
    Invalidate();
    AdjustBounds();
}

void TRzLabel::SetShadowColor(TColor color)
{
    m_shadowColor = color;
    Invalidate();
}

void TRzLabel::SetHighlightColor(TColor color)
{
    m_highlightColor = color;
    Invalidate();
}

void TRzLabel::SetShadowDepth(int depth)
{
    if (depth == m_shadowDepth)
        return;
    m_shadowDepth = depth;
    Invalidate();
    AdjustBounds();
}

void TRzLabel::SetAlignBottom(bool alignBottom)
{
    if (alignBottom == m_alignBottom)
        return;
    m_alignBottom = alignBottom;
    if (QWidget *parent = parentWidget()) {
        if (alignBottom)
            parent->installEventFilter(this);
        else
            parent->removeEventFilter(this);
    }
    ApplyAlignBottom();
}

TColor TRzLabel::TextColor() const
{
    return m_font.Color();
}

void TRzLabel::Click()
{
    if (OnClick)
        OnClick();
}

void TRzLabel::Invalidate()
{
    if (!m_imageValid)
        return;
    m_imageValid = false;
    update();
}

QSize TRzLabel::TextExtent() const
{
    return CurrentTextMeasurer().Extent(m_font, m_caption);
}

QSize TRzLabel::BlockSize() const
{
    QSize size = TextExtent();
    if (m_textStyle == tsShadow)
        size += QSize(m_shadowDepth, m_shadowDepth);
    return size;
}

void TRzLabel::AdjustBounds()
{
    if (!m_autoSize)
        return;
    if (m_alignBottom) {
        ApplyAlignBottom();
        return;
    }
    const QSize size = BlockSize();
    if (size == this->size())
        return;
    // A right-justified label keeps its right edge, every other one its left edge.
    const int left = m_alignment == taRightJustify ? x() + width() - size.width() : x();
    setGeometry(left, y(), size.width(), size.height());
}

void TRzLabel::ApplyAlignBottom()
{
    const QWidget *parent = parentWidget();
    if (!m_alignBottom || parent == nullptr)
        return;
    const int lineHeight = m_autoSize ? BlockSize().height() : height();
    setGeometry(0, parent->height() - lineHeight, parent->width(), lineHeight);
}

bool TRzLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (m_alignBottom && watched == parentWidget() && event->type() == QEvent::Resize)
        ApplyAlignBottom();
    return QWidget::eventFilter(watched, event);
}

std::array<QRgb, 3> TRzLabel::LayerColors() const
{
    return {ColorToQColor(TextColor()).rgb(), ColorToQColor(m_shadowColor).rgb(),
            ColorToQColor(m_highlightColor).rgb()};
}

void TRzLabel::BuildImage()
{
    const qreal ratio = devicePixelRatioF();
    const QSize box = size();
    m_image = QImage(box * ratio, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::transparent);
    m_imageColors = LayerColors();
    m_imageValid = true;
    if (m_caption.isEmpty() || box.isEmpty())
        return;

    const QFont font = ToQFont(m_font);
    const QSize block = BlockSize();
    int left = 0;
    if (m_alignment == taRightJustify)
        left = box.width() - block.width();
    else if (m_alignment == taCenter)
        left = (box.width() - block.width()) / 2;
    int top = 0;
    if (m_layout == tlCenter)
        top = (box.height() - block.height()) / 2;
    else if (m_layout == tlBottom)
        top = box.height() - block.height();
    const QPointF origin(left, top + std::ceil(QFontMetricsF(font).ascent()));

    auto drawText = [&](QImage &target, const QColor &color) {
        QPainter painter(&target);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        painter.setFont(font);
        painter.setPen(color);
        painter.drawText(origin, m_caption);
    };
    const QColor textColor = QColor::fromRgb(m_imageColors[0]);
    if (m_textStyle == tsNormal) {
        drawText(m_image, textColor);
        return;
    }

    // The glyphs are rasterised once as a mask; each layer is that mask tinted and offset.
    QImage mask(m_image.size(), QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    drawText(mask, Qt::black);
    QPainter painter(&m_image);
    auto layer = [&](const QColor &color, int dx, int dy) {
        painter.drawImage(QPoint(dx, dy), TintedMask(mask, color));
    };
    if (m_textStyle == tsRaised) {
        layer(QColor::fromRgb(m_imageColors[1]), 1, 1);
        layer(QColor::fromRgb(m_imageColors[2]), -1, -1);
    } else {
        layer(QColor::fromRgb(m_imageColors[1]), m_shadowDepth, m_shadowDepth);
    }
    layer(textColor, 0, 0);
}

void TRzLabel::paintEvent(QPaintEvent *)
{
    // The font's colour (or a system colour's palette value) may have changed without a
    // notice; the check is three palette reads.
    if (!m_imageValid || m_image.size() != size() * devicePixelRatioF() || LayerColors() != m_imageColors)
        BuildImage();
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
}

void TRzLabel::resizeEvent(QResizeEvent *event)
{
    m_imageValid = false;
    QWidget::resizeEvent(event);
}

void TRzLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        Invalidate();
    QWidget::changeEvent(event);
}

void TRzLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    event->accept();
}

void TRzLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    event->accept();
    // Nothing throws through Qt: a handler's error goes to the default handler.
    if (clicked)
        Guard([this] { Click(); });
}

void TRzLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is no click: its release runs nothing.
    m_pressed = false;
    event->accept();
    if (event->button() == Qt::LeftButton && OnDblClick)
        Guard([this] { OnDblClick(); });
}

TRzURLLabel::TRzURLLabel(QWidget *parent) : TRzLabel(parent), m_visitedColor(clPurple)
{
    Font().SetStyle(Font().Style() | fsUnderline);
    Font().SetColor(clHighlight);
    setCursor(Qt::PointingHandCursor);
}

void TRzURLLabel::SetVisitedColor(TColor color)
{
    m_visitedColor = color;
    Invalidate();
}

TColor TRzURLLabel::TextColor() const
{
    return m_visited ? m_visitedColor : TRzLabel::TextColor();
}

void TRzURLLabel::Click()
{
    ShellExecuteA(window(), "open", URL(), QString(), QString(), SW_SHOWNORMAL);
    if (!m_visited) {
        m_visited = true;
        Invalidate();
    }
    TRzLabel::Click();
}
