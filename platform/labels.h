// SPDX-License-Identifier: MIT
#pragma once

#include "platform/canvas.h"
#include "platform/font.h"
#include "platform/label_drawing.h"
#include "platform/text_layers.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

/// Forgets every glyph image the labels share, so that a test sees them built afresh.
void ClearLabelGlyphsForTesting();

/// A transparent text label: no background of its own, the parent shows around the letters.
///
/// With AutoSize (the default) the label takes the extent of its text in its font whenever
/// the text or the font changes (the shadow style adds ShadowDepth to both width and height);
/// a right-justified label keeps its right edge then, every other one its left edge. Without
/// it the box stays and the text is drawn aligned inside it.
///
/// What it shows is kept as images, rebuilt only when something it shows changes, so a repaint
/// is a blit; setting the caption it has does nothing. A short text whose glyphs keep apart
/// (the clock's digits) is composed from glyph images with all layers of the style, shared by
/// all labels and built once per glyph, font, style and colours; any other text is kept as
/// one image of the whole text.
class TRzLabel : public QWidget {
    Q_OBJECT

public:
    explicit TRzLabel(QWidget *parent = nullptr);
    ~TRzLabel() override;

    const QString &Caption() const { return m_caption; }
    void SetCaption(const QString &caption);

    /// The label's own font; any change re-measures and redraws.
    TFont &Font() { return m_font; }
    const TFont &Font() const { return m_font; }
    void SetFont(const TFont &font);

    /// The measuring surface, with a font of its own apart from the label's.
    TCanvas &Canvas() { return m_canvas; }

    bool AutoSize() const { return m_autoSize; }
    /// Switching it on sizes the label at once; switching it off keeps the current box.
    void SetAutoSize(bool autoSize);

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    TTextLayout Layout() const { return m_layout; }
    void SetLayout(TTextLayout layout);

    TTextStyle TextStyle() const { return m_textStyle; }
    void SetTextStyle(TTextStyle style);
    TColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(TColor color);
    TColor HighlightColor() const { return m_highlightColor; }
    void SetHighlightColor(TColor color);
    int ShadowDepth() const { return m_shadowDepth; }
    void SetShadowDepth(int depth);

    /// Always transparent: there is no opaque mode.
    bool Transparent() const { return true; }

    int Left() const { return x(); }
    void SetLeft(int left) { move(left, y()); }
    int Top() const { return y(); }
    void SetTop(int top) { move(x(), top); }
    int Width() const { return width(); }
    void SetWidth(int width) { resize(width, height()); }
    int Height() const { return height(); }
    void SetHeight(int height) { resize(width(), height); }
    void SetBounds(int left, int top, int width, int height) { setGeometry(left, top, width, height); }

    /// Not hidden by the program (the parent may still be hidden).
    bool Visible() const { return !isHidden(); }
    void SetVisible(bool visible) { setVisible(visible); }

    /// Bottom alignment: the label spans the parent's full width along its bottom edge and
    /// follows the parent's resizes; with AutoSize its height is one text line.
    void SetAlignBottom(bool alignBottom);
    bool AlignBottom() const { return m_alignBottom; }

    /// Starts building the images of the labels of `parent` that are to paint afresh at once,
    /// rather than when the event loop next runs: for a window that is being shown, once its
    /// labels hold what its first frame shows, so that they are built while it is mapped.
    static void StartImageJobsOf(const QWidget *parent);

    /// Runs on the release of a left click inside the label; a double click gives one click,
    /// then OnDblClick.
    std::function<void()> OnClick;
    std::function<void()> OnDblClick;

protected:
    /// The colour the text is drawn in; the font's colour at the time of painting.
    virtual TColor TextColor() const;
    /// What a click does; the base runs OnClick.
    virtual void Click();
    /// The image must be built again before the next paint.
    void Invalidate();

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FontChanged();
    void AdjustBounds();
    void ApplyAlignBottom();
    QSize TextExtent() const;
    QSize BlockSize() const;
    TextLayerColors LayerColors() const;
    QPointF TextOrigin(const QFont &font) const;
    void BuildImage();
    bool BuildFromGlyphs(const QFont &font, QPointF origin);

    // The laid-out texts are kept per caption in one font: the clock's labels cycle through a
    // few dozen texts, and shaping the same one again at every tick was a tenth of the running
    // clock's time.
    static constexpr qsizetype kMaxLaidOutTexts = 128;
    /// The caption laid out in `font`; null when it is not one run of glyphs on the baseline.
    const LaidOutText *LaidOut(const QFont &font);

    // The image no longer shows the label; it is built again before the next paint.
    void ForgetImage();
    // The first frame (or a restart) has every label build its image, a few milliseconds each:
    // the labels of one parent that are to paint afresh build theirs at once, on a thread of
    // their own (platform/label_image_jobs.cpp), started by the owner (StartImageJobsOf), when
    // the event loop next runs or by the first of them to paint.
    struct ImageJob;
    struct ImageJobs;
    void StartSiblingImageJobs();
    void FinishImageJobs();
    bool PrepareImageJob(ImageJob &job);
    static void RunImageJob(ImageJob &job);
    void TakeImageJob(ImageJob &job);

    QString m_caption;
    TFont m_font;
    TCanvas m_canvas;
    bool m_autoSize = true;
    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_layout = tlTop;
    TTextStyle m_textStyle = tsNormal;
    TColor m_shadowColor;
    TColor m_highlightColor;
    int m_shadowDepth = 2;
    bool m_alignBottom = false;
    bool m_pressed = false;

    struct PlacedGlyph {
        QImage image;
        QRect rect;
        bool operator==(const PlacedGlyph &other) const
        {
            return rect == other.rect && image.cacheKey() == other.image.cacheKey();
        }
    };
    QImage m_image; // the whole text, when it is not drawn from glyph images
    std::vector<PlacedGlyph> m_glyphs;
    bool m_imageValid = false;
    quint64 m_imageGeneration = 0; // counts the changes to what the label shows
    bool m_imageJobsQueued = false;
    std::shared_ptr<ImageJobs> m_imageJobs; // started for this label and not yet taken
    TextLayerColors m_imageColors{};
    QString m_laidOutFont; // the font key the texts below were laid out in
    QHash<QString, std::optional<LaidOutText>> m_laidOut;
};

/// A label that opens its URL in the default browser when clicked, then shows in the
/// visited colour. Underlined, with the hand cursor.
class TRzURLLabel : public TRzLabel {
    Q_OBJECT

public:
    explicit TRzURLLabel(QWidget *parent = nullptr);

    const QString &URL() const { return m_url; }
    void SetURL(const QString &url) { m_url = url; }
    TColor VisitedColor() const { return m_visitedColor; }
    void SetVisitedColor(TColor color);
    bool Visited() const { return m_visited; }

protected:
    TColor TextColor() const override;
    void Click() override;

private:
    QString m_url;
    TColor m_visitedColor;
    bool m_visited = false;
};
