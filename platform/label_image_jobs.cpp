// SPDX-License-Identifier: MIT
// The labels' first images, built on a thread of their own ahead of the paint.
#include "platform/labels.h"

#include "platform/glyph_cache.h"
#include "platform/label_drawing.h"
#include "platform/qt_font.h"

#include <QPointer>

#include <algorithm>
#include <future>
#include <memory>
#include <new>
#include <system_error>

struct TRzLabel::ImageJob {
    QPointer<TRzLabel> label;
    quint64 generation = 0; // the label's image is still what the job builds while it is the same
    bool done = false;
    // What the image is built from, taken on the GUI thread.
    QString caption;
    QFont font; // the job's own: a font's engine data is per thread
    QSize box;
    QPointF origin;
    TextLayerColors colors{};
    TTextStyle style = tsNormal;
    int depth = 0;
    bool wholeText = false;
    // Glyph by glyph: the GUI thread's layout, and the glyphs no image is cached for yet.
    QList<quint32> indexes;
    QList<QPointF> positions;
    QString glyphFont;
    std::vector<GlyphKey> missing;
    // What the job built.
    QImage image;
    std::vector<std::pair<GlyphKey, GlyphImage>> glyphs;
};

// The jobs of one start and the thread that runs them; whoever lets go of it last waits for
// the thread.
struct TRzLabel::ImageJobs {
    std::vector<ImageJob> jobs;
    std::future<void> worker;

    void Work()
    {
        for (ImageJob &job : jobs) {
            RunImageJob(job);
            job.done = true;
        }
    }
};

void TRzLabel::StartSiblingImageJobs()
{
    if (const QWidget *parent = parentWidget())
        StartImageJobsOf(parent);
}

void TRzLabel::StartImageJobsOf(const QWidget *parent)
{
    auto batch = std::make_shared<ImageJobs>();
    for (TRzLabel *label : parent->findChildren<TRzLabel *>(Qt::FindDirectChildrenOnly)) {
        ImageJob job;
        if (!label->m_imageValid && !label->m_imageJobs && label->isVisible() && label->PrepareImageJob(job))
            batch->jobs.push_back(std::move(job));
    }
    if (batch->jobs.size() < 2)
        return; // one image is built as soon where it is painted
    // One of the program's two threads of its own. The first frame's labels (a few
    // milliseconds each) are built on it while the GUI thread maps the window and paints its
    // background: the first frame comes a fifth sooner (40 runs beside the build without it).
    // It runs only the drawing below, waits on no service, and the labels' paint waits for it.
    try {
        batch->worker = std::async(std::launch::async, [raw = batch.get()] { raw->Work(); });
    } catch (const std::system_error &) {
        return; // no thread to be had: the labels build their images where they paint
    }
    for (ImageJob &job : batch->jobs)
        job.label->m_imageJobs = batch;
}

void TRzLabel::FinishImageJobs()
{
    const std::shared_ptr<ImageJobs> batch = std::move(m_imageJobs);
    try {
        batch->worker.get();
    } catch (const std::bad_alloc &) {
        // The jobs from there on are left undone: those labels build their images where they paint.
    }
    for (ImageJob &job : batch->jobs) {
        TRzLabel *label = job.label;
        if (label == nullptr)
            continue;
        label->m_imageJobs.reset();
        // A label changed since is built afresh where it paints; the glyphs stay good.
        if (!job.done
            || (job.wholeText && (label->m_imageGeneration != job.generation || label->LayerColors() != job.colors)))
            continue;
        label->TakeImageJob(job);
    }
}

bool TRzLabel::PrepareImageJob(ImageJob &job)
{
    // Device pixels other than the label's own are left to the label itself.
    if (m_caption.isEmpty() || size().isEmpty() || devicePixelRatioF() != 1)
        return false;
    job.label = this;
    job.generation = m_imageGeneration;
    job.caption = m_caption;
    job.font = ToQFont(m_font);
    job.box = size();
    job.origin = TextOrigin(job.font);
    job.colors = LayerColors();
    job.style = m_textStyle;
    job.depth = m_shadowDepth;
    const LaidOutText *text = DrawnWhole(job.font, m_caption) ? nullptr : LaidOut(job.font);
    job.wholeText = text == nullptr;
    if (job.wholeText)
        return true;
    job.indexes = text->indexes;
    job.positions = text->positions;
    job.glyphFont = text->glyphFont;
    GlyphKey key = BaseGlyphKey(text->glyphFont, m_textStyle, m_shadowDepth, job.colors);
    for (qsizetype i = 0; i < text->indexes.size(); ++i) {
        PlaceGlyph(key, text->indexes[i], job.origin, text->positions[i]);
        if (!GlyphCache().contains(key) && std::find(job.missing.begin(), job.missing.end(), key) == job.missing.end())
            job.missing.push_back(key);
    }
    return !job.missing.empty();
}

void TRzLabel::RunImageJob(ImageJob &job)
{
    if (job.wholeText) {
        job.image = DrawWholeText(job.caption, job.font, job.box, 1, job.origin, job.style, job.depth, job.colors);
        return;
    }
    // The GUI thread's font engine is not this thread's to use: the text is laid out again by
    // this thread's own, and its glyphs built only where it places them as the GUI thread does.
    const std::optional<LaidOutText> text = LayOutText(job.caption, job.font);
    if (!text || text->indexes != job.indexes || text->positions != job.positions || text->glyphFont != job.glyphFont)
        return;
    for (const GlyphKey &key : job.missing)
        job.glyphs.emplace_back(key, BuildGlyph(text->rawFont, key));
}

void TRzLabel::TakeImageJob(ImageJob &job)
{
    if (job.wholeText) {
        if (job.image.isNull())
            return;
        m_imageColors = job.colors;
        m_imageValid = true;
        m_glyphs.clear();
        m_image = std::move(job.image);
        return;
    }
    // The label itself then composes its text from the cache, as from glyphs built before.
    FitGlyphBudget(this);
    for (auto &[key, glyph] : job.glyphs)
        CacheGlyph(key, std::move(glyph));
}

