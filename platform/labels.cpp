// SPDX-License-Identifier: MIT
#include "platform/labels.h"

#include "platform/application.h"
#include "platform/colors.h"
#include "platform/glyph_cache.h"
#include "platform/label_drawing.h"
#include "platform/qt_font.h"
#include "platform/shell.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>

// Draws text labels that let their parent show through, and keeps the drawn text until something
// changes it. A change to the text or its look drops the image and, where the size depends on it,
// re-measures the label; a queued call then starts building images ahead of the paint, and
// paintEvent collects those or builds its own. The text is held either as one image in m_image or
// as separate glyphs in m_glyphs, the latter only where no two glyphs share pixels. The link label
// at the end adds opening a URL and a second colour once clicked.
void ClearLabelGlyphsForTesting()
{
    GlyphCache().clear();
}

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
    // m_font is destroyed only after this body has run; with the callback cut, nothing it does
    // from here on reaches a label that is being torn down.
    m_font.OnChange = nullptr;
}

void TRzLabel::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    const QSize before = size();
    // Taken before AdjustBounds, because a resize there runs ForgetImage and clears m_imageValid.
    // The glyphs on screen can be compared with new ones only if they were composed singly and in
    // the colours that still hold.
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
    // The new caption could not be composed from glyphs, so there are no rectangles to compare and
    // the whole label is repainted.
    if (!m_image.isNull()) {
        update();
        return;
    }
    // Old glyphs that are gone and new ones that were not there both count: the first must be
    // erased, the second drawn. From "12:34" to "12:35" in the same place, four glyphs compare
    // equal and the region is the rectangle of the "4" joined with that of the "5".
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
    // The image is not dropped here: if the bounds do change, resizeEvent does it.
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
    // AdjustBounds returns early when the size comes out the same or is not automatic, so the
    // image has to be dropped here and not left to a resize.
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
    // The label learns of its parent's resizes only through this filter; eventFilter then moves it
    // back to the bottom edge.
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
    // Several changes before the next paint ask for one repaint: after the first of them the image
    // is no longer valid.
    const bool wasValid = m_imageValid;
    ForgetImage();
    if (wasValid)
        update();
}

void TRzLabel::ForgetImage()
{
    m_imageValid = false;
    // A whole-text image that a job began from the earlier state carries the old number, and
    // FinishImageJobs discards it on the mismatch.
    ++m_imageGeneration;
    // Once the changes of this turn of the event loop are made, the images are built ahead
    // of the paint, while the window still waits to be shown or paints what lies beneath.
    if (m_imageJobsQueued)
        return;
    m_imageJobsQueued = true;
    // With the label as context object, Qt drops the queued call if the label is destroyed first.
    // The state is tested again when the call runs, since a paint may have built the image in
    // between.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_imageJobsQueued = false;
            if (!m_imageValid && !m_imageJobs)
                StartSiblingImageJobs();
        },
        Qt::QueuedConnection);
}

QSize TRzLabel::TextExtent() const
{
    return CurrentTextMeasurer().Extent(m_font, m_caption);
}

QSize TRzLabel::BlockSize() const
{
    QSize size = TextExtent();
    // The shadow needs room of its own: a text of 40 by 13 with a depth of 2 takes 42 by 15. Other
    // styles keep the text's extent.
    if (m_textStyle == tsShadow)
        size += QSize(m_shadowDepth, m_shadowDepth);
    return size;
}

void TRzLabel::AdjustBounds()
{
    if (!m_autoSize)
        return;
    // A bottom-aligned label takes its width from the parent, so the text's width does not matter
    // and only its line height is used.
    if (m_alignBottom) {
        ApplyAlignBottom();
        return;
    }
    const QSize size = BlockSize();
    if (size == this->size())
        return;
    // A right-justified label keeps its right edge, every other one its left edge.
    const int left = m_alignment == taRightJustify ? x() + width() - size.width() : x();
    // Right-justified at x 100 and 50 wide, a label that shrinks to 40 moves to 100 + 50 - 40 =
    // 110, its right edge still at 150.
    setGeometry(left, y(), size.width(), size.height());
}

void TRzLabel::ApplyAlignBottom()
{
    const QWidget *parent = parentWidget();
    if (!m_alignBottom || parent == nullptr)
        return;
    const int lineHeight = m_autoSize ? BlockSize().height() : height();
    // In a parent 200 high, a line of 15 sits at y 185 and spans the parent's full width.
    setGeometry(0, parent->height() - lineHeight, parent->width(), lineHeight);
}

bool TRzLabel::eventFilter(QObject *watched, QEvent *event)
{
    if (m_alignBottom && watched == parentWidget() && event->type() == QEvent::Resize)
        ApplyAlignBottom();
    // The event is only watched: the base class's answer is passed on, so the parent still handles
    // its own resize.
    return QWidget::eventFilter(watched, event);
}

TextLayerColors TRzLabel::LayerColors() const
{
    return {ColorToQColor(TextColor()).rgb(), ColorToQColor(m_shadowColor).rgb(),
            ColorToQColor(m_highlightColor).rgb()};
}

// Gives the start of the baseline, not the top left corner. A block of 60 by 15 centred both ways
// in a box of 100 by 20 starts at x 20 and top 2 (5 / 2 in integers); an ascent of 11.2 is rounded
// up to 12, which gives (20, 14). A block wider than its box gets a negative left when centred or
// right-justified.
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
    // Stored first because BuildFromGlyphs reads these colours for its keys, and marked valid even
    // when the caption is empty, so that a label with nothing to draw is not rebuilt at each
    // paint.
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
    // A failed attempt may have placed some glyphs before it gave up; they go, so that the text is
    // held in one form only.
    m_glyphs.clear();
    m_image = DrawWholeText(m_caption, font, box, ratio, origin, m_textStyle, m_shadowDepth, m_imageColors);
}

// Returns a pointer into the table of layouts, or null when the caption cannot go glyph by glyph.
// Use it before the next call, which may clear the table (another font, or the limit reached) or
// insert into it and move its entries.
const LaidOutText *TRzLabel::LaidOut(const QFont &font)
{
    const QString fontKey = font.key();
    if (fontKey != m_laidOutFont || m_laidOut.size() >= kMaxLaidOutTexts) {
        m_laidOut.clear();
        m_laidOutFont = fontKey;
    }
    if (const auto found = m_laidOut.constFind(m_caption); found != m_laidOut.cend())
        return found->has_value() ? &**found : nullptr;

    // A failed layout is stored too, as an entry without a value, so that the same caption is not
    // laid out again just to fail.
    const auto stored = m_laidOut.insert(m_caption, LayOutText(m_caption, font));
    return stored->has_value() ? &**stored : nullptr;
}

bool TRzLabel::BuildFromGlyphs(const QFont &font, QPointF origin)
{
    // Glyphs that share pixels blend into each other: such texts are drawn whole too.
    if (DrawnWhole(font, m_caption))
        return false;
    const LaidOutText *text = LaidOut(font);
    if (text == nullptr)
        return false;
    const QRawFont &rawFont = text->rawFont;
    const QList<quint32> &indexes = text->indexes;
    const QList<QPointF> &positions = text->positions;

    FitGlyphBudget(this);
    // One key serves the whole loop: the font, style, depth and colours stay, and PlaceGlyph sets
    // what differs from glyph to glyph.
    GlyphKey key = BaseGlyphKey(text->glyphFont, m_textStyle, m_shadowDepth, m_imageColors);
    const QRect box = rect();
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        PlaceGlyph(key, indexes[i], origin, positions[i]);
        const GlyphImage *glyph = GlyphCache().object(key);
        if (glyph == nullptr) {
            glyph = CacheGlyph(key, BuildGlyph(rawFont, key));
            if (glyph == nullptr)
                return false;
        }
        if (glyph->image.isNull())
            continue;
        // The whole text is drawn inside the box; a glyph that reaches out of it is not the same.
        if (!box.contains(glyph->textInk))
            return false;
        const QRect placed(glyph->topLeft, glyph->image.size());
        // Whole rectangles are compared, not ink. A glyph at x 0 that is 7 wide covers columns 0
        // to 6: a neighbour on the same rows starting at 7 passes, one starting at 6 sends the
        // text to DrawWholeText.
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
    // The paint can come before the queued call has run, so the jobs are started here as well.
    // With fewer than two images to build none start, and BuildImage below does the work.
    if (!m_imageValid && !m_imageJobs)
        StartSiblingImageJobs();
    // Waits for the thread. Whole-text jobs can leave a finished image; glyph jobs only fill the
    // cache, so m_imageValid stays false and BuildImage composes the text from it.
    if (m_imageJobs)
        FinishImageJobs();
    // The font's colour (or a system colour's palette value) may have changed without a
    // notice; the check is three palette reads.
    if (!m_imageValid || LayerColors() != m_imageColors) {
        const bool wholeBox = m_imageValid; // colours changed unnoticed: all of it, not just this part
        BuildImage();
        // This paint may be clipped to a part of the label. The second one finds the colours equal
        // and asks for no further repaint.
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
    // No update() is needed, as Qt repaints a widget that has been resized.
    ForgetImage();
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
    // Worked out before m_pressed is cleared below. A press that is dragged off the label and
    // released outside is no click.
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
    // A double click thus runs Click once, at the first release, and OnDblClick at the second
    // press.
    if (event->button() == Qt::LeftButton && OnDblClick)
        Guard([this] { OnDblClick(); });
}

TRzURLLabel::TRzURLLabel(QWidget *parent) : TRzLabel(parent), m_visitedColor(clPurple)
{
    // The underline makes DrawnWhole true, so a link keeps to the single image for as long as its
    // font is underlined.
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
    // The base class runs OnClick last, so a handler finds the URL already passed on and the link
    // marked as visited.
    TRzLabel::Click();
}
