// SPDX-License-Identifier: MIT
#include "platform/labels.h"

#include "platform/application.h"
#include "platform/bands.h"
#include "platform/colors.h"
#include "platform/qt_font.h"
#include "platform/shell.h"

#include <QCache>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QMouseEvent>
#include <QPainter>
#include <QRawFont>
#include <QRegion>
#include <QScreen>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

void DrawInBands(QPainter &painter, QPoint at, const QImage &image)
{
    ForEachBand(image.rect(), [&](const QRect &band) { painter.drawImage(at + band.topLeft(), image, band); });
}

QImage TransparentImage(QSize size, qreal ratio)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// A text's coverage: the text in black, its alpha the coverage. In premultiplied ARGB, the
// format Qt draws into directly (an alpha-only image goes through a conversion per span).
QImage Coverage(QSize size, qreal ratio, const std::function<void(QPainter &)> &draw)
{
    QImage coverage = TransparentImage(size, ratio);
    QPainter painter(&coverage);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    draw(painter);
    return coverage;
}

// One glyph in one font and style at one pen position in its label: the layers of the glyph
// alone, cut to their ink. The position is part of the key because the outline is flattened
// where the whole text puts it, so that the glyph's pixels are the whole text's.
struct GlyphKey {
    QString font;
    quint32 glyph = 0;
    qint64 penX = 0; // in 1/64 pixel, as the text engine places glyphs
    int baseline = 0;
    TTextStyle style = tsNormal;
    int depth = 0;
    TextLayerColors colors{};
    bool operator==(const GlyphKey &) const = default;
};

size_t qHash(const GlyphKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.glyph, key.penX, key.baseline, int(key.style), key.depth, key.colors[0],
                      key.colors[1], key.colors[2]);
}

struct GlyphImage {
    QImage image;
    QPoint topLeft; // in the label
    QRect textInk;  // the text layer alone, in the label: the whole text is cut at the label's edges
};

// One cache for all labels: the clock's hours and minutes share their digits. Bounded by
// bytes; the least recently used glyphs go first, and a label keeps the ones it shows alive.
QCache<GlyphKey, GlyphImage> &GlyphCache()
{
    static QCache<GlyphKey, GlyphImage> cache(4 << 20);
    return cache;
}

// Half a screen's pixels, and never less than the first budget: a two-digit seconds label
// cycles through 16 glyphs, and a cache smaller than that would build one at every tick.
void FitGlyphBudget(const QWidget *widget)
{
    if (const QScreen *screen = widget->screen()) {
        const QSize size = screen->size() * screen->devicePixelRatio();
        const qsizetype budget = qsizetype(size.width()) * size.height() * 2;
        if (budget > GlyphCache().maxCost())
            GlyphCache().setMaxCost(budget);
    }
}

GlyphImage BuildGlyph(const QRawFont &rawFont, const GlyphKey &key)
{
    const QPointF pen(double(key.penX) / 64, key.baseline);
    const QRect area = rawFont.boundingRect(key.glyph).translated(pen).toAlignedRect().adjusted(-2, -2, 2, 2);
    QGlyphRun run;
    run.setRawFont(rawFont);
    run.setGlyphIndexes({key.glyph});
    run.setPositions({pen});
    const QImage coverage = Coverage(area.size(), 1, [&](QPainter &painter) {
        painter.translate(-area.topLeft());
        painter.drawGlyphRun(QPointF(0, 0), run);
    });
    const QRect ink = CoverageInk(coverage);
    GlyphImage glyph;
    if (ink.isEmpty())
        return glyph;
    // Only the layers' ink is kept: the image starts where the first layer's ink does.
    const QRect layersInk = TextLayersInk(ink, key.style, key.depth);
    glyph.image = TransparentImage(layersInk.size(), 1);
    DrawTextLayers(glyph.image, -layersInk.topLeft(), coverage, ink, key.style, key.depth, key.colors);
    glyph.topLeft = area.topLeft() + layersInk.topLeft();
    glyph.textInk = ink.translated(area.topLeft());
    return glyph;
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
    const QSize before = size();
    const bool fromGlyphs = m_imageValid && m_image.isNull() && isVisible() && LayerColors() == m_imageColors;
    std::vector<PlacedGlyph> shown;
    if (fromGlyphs)
        shown.swap(m_glyphs);
    AdjustBounds();
    if (!fromGlyphs || size() != before) {
        Invalidate();
        return;
    }
    // The box stays: only the glyphs that differ are drawn again, over the background
    // beneath them, so that a tick repaints one digit rather than the label.
    BuildImage();
    if (!m_image.isNull()) {
        update();
        return;
    }
    QRegion changed;
    for (const PlacedGlyph &glyph : shown) {
        if (std::find(m_glyphs.begin(), m_glyphs.end(), glyph) == m_glyphs.end())
            changed += glyph.rect;
    }
    for (const PlacedGlyph &glyph : m_glyphs) {
        if (std::find(shown.begin(), shown.end(), glyph) == shown.end())
            changed += glyph.rect;
    }
    update(changed);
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

TextLayerColors TRzLabel::LayerColors() const
{
    return {ColorToQColor(TextColor()).rgb(), ColorToQColor(m_shadowColor).rgb(),
            ColorToQColor(m_highlightColor).rgb()};
}

QPointF TRzLabel::TextOrigin(const QFont &font) const
{
    const QSize box = size();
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
    return QPointF(left, top + std::ceil(QFontMetricsF(font).ascent()));
}

void TRzLabel::BuildImage()
{
    m_imageColors = LayerColors();
    m_imageValid = true;
    m_glyphs.clear();
    m_image = QImage();
    const qreal ratio = devicePixelRatioF();
    const QSize box = size();
    if (m_caption.isEmpty() || box.isEmpty())
        return;
    const QFont font = ToQFont(m_font);
    const QPointF origin = TextOrigin(font);
    if (ratio == 1 && BuildFromGlyphs(font, origin))
        return;
    m_glyphs.clear();

    // The whole text at once: what the glyph images give where the text's glyphs keep apart.
    m_image = TransparentImage(box * ratio, ratio);
    const QImage coverage = Coverage(m_image.size(), ratio, [&](QPainter &painter) {
        painter.setFont(font);
        painter.drawText(origin, m_caption);
    });
    DrawTextLayers(m_image, QPoint(0, 0), coverage, CoverageInk(coverage), m_textStyle, m_shadowDepth,
                   m_imageColors);
}

const TRzLabel::LaidOutText *TRzLabel::LaidOut(const QFont &font)
{
    const QString fontKey = font.key();
    if (fontKey != m_laidOutFont || m_laidOut.size() >= kMaxLaidOutTexts) {
        m_laidOut.clear();
        m_laidOutFont = fontKey;
    }
    if (const auto found = m_laidOut.constFind(m_caption); found != m_laidOut.cend())
        return found->has_value() ? &**found : nullptr;

    std::optional<LaidOutText> text;
    QTextLayout layout(m_caption, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        line.setLineWidth(1e6);
        layout.endLayout();
        const QList<QGlyphRun> runs = layout.glyphRuns();
        // Only one run of glyphs, all on the baseline, is drawn glyph by glyph.
        if (runs.size() == 1) {
            const QList<QPointF> positions = runs.first().positions();
            const bool onBaseline = std::all_of(positions.begin(), positions.end(), [&](QPointF at) {
                return std::abs(at.y() - line.ascent()) <= 1e-6;
            });
            if (onBaseline) {
                const QRawFont rawFont = runs.first().rawFont();
                text = LaidOutText{rawFont, runs.first().glyphIndexes(), positions,
                                   fontKey + QLatin1Char('|') + rawFont.familyName() + QLatin1Char('|')
                                       + rawFont.styleName()};
            }
        }
    }
    const auto stored = m_laidOut.insert(m_caption, std::move(text));
    return stored->has_value() ? &**stored : nullptr;
}

bool TRzLabel::BuildFromGlyphs(const QFont &font, QPointF origin)
{
    // Underlines and strike-outs run across glyphs, and glyphs that share pixels blend into
    // each other: such texts are drawn whole.
    constexpr int MaxGlyphs = 8;
    if (font.underline() || font.strikeOut() || font.overline() || m_caption.size() > MaxGlyphs)
        return false;
    const LaidOutText *text = LaidOut(font);
    if (text == nullptr)
        return false;
    const QRawFont &rawFont = text->rawFont;
    const QList<quint32> &indexes = text->indexes;
    const QList<QPointF> &positions = text->positions;

    FitGlyphBudget(this);
    GlyphKey key;
    key.font = text->glyphFont;
    key.style = m_textStyle;
    key.depth = m_textStyle == tsShadow ? m_shadowDepth : 0;
    key.colors = m_imageColors;
    if (m_textStyle == tsNormal)
        key.colors[1] = key.colors[2] = 0;
    else if (m_textStyle == tsShadow)
        key.colors[2] = 0;
    const QRect box = rect();
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        // The pen as the text engine puts it: in 1/64 pixel along the baseline.
        key.glyph = indexes[i];
        key.penX = std::llround((origin.x() + positions[i].x()) * 64);
        key.baseline = int(origin.y());
        const GlyphImage *glyph = GlyphCache().object(key);
        if (glyph == nullptr) {
            GlyphImage built = BuildGlyph(rawFont, key);
            const qsizetype cost = std::max<qsizetype>(1, built.image.sizeInBytes());
            GlyphCache().insert(key, new GlyphImage(std::move(built)), cost);
            glyph = GlyphCache().object(key);
            if (glyph == nullptr) // larger than the whole budget
                return false;
        }
        if (glyph->image.isNull())
            continue;
        // The whole text is drawn inside the box; a glyph that reaches out of it is not the same.
        if (!box.contains(glyph->textInk))
            return false;
        const QRect placed(glyph->topLeft, glyph->image.size());
        for (const PlacedGlyph &other : m_glyphs) {
            if (other.rect.intersects(placed))
                return false;
        }
        m_glyphs.push_back(PlacedGlyph{glyph->image, placed});
    }
    return true;
}

void TRzLabel::paintEvent(QPaintEvent *)
{
    // The font's colour (or a system colour's palette value) may have changed without a
    // notice; the check is three palette reads.
    if (!m_imageValid || LayerColors() != m_imageColors) {
        const bool wholeBox = m_imageValid; // colours changed unnoticed: all of it, not just this part
        BuildImage();
        if (wholeBox)
            update();
    }
    QPainter painter(this);
    if (!m_image.isNull()) {
        painter.drawImage(QPoint(0, 0), m_image);
        return;
    }
    for (const PlacedGlyph &glyph : m_glyphs)
        DrawInBands(painter, glyph.rect.topLeft(), glyph.image);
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
