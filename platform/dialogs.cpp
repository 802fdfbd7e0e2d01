// SPDX-License-Identifier: MIT
#include "platform/dialogs.h"

#include "platform/application.h"
#include "platform/colors.h"
#include "platform/first_show.h"
#include "platform/picture.h"
#include "platform/qt_font.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// Runs the font, colour and picture dialogs over Qt's non-native ones and takes the result over
// only after OK. Each Execute() builds a local Qt dialog from the object's fields, then either
// asks the handler stored here or calls exec(); a refusal returns before any field of the object
// changes. The handler is one function-local static, so setting it affects all three dialogs at
// once. The picture dialog also gets a preview pane, which the file dialog's currentChanged signal
// keeps in step with the selection.
std::function<DialogAnswer(const DialogRequest &)> &dialogHandler()
{
    static std::function<DialogAnswer(const DialogRequest &)> handler;
    return handler;
}

/// A plain colour value: a system colour becomes its current value, the top byte is cleared.
TColor PlainColor(TColor color)
{
    // ColorToRGB leaves a value without the top bit untouched, so 0x02FFFFFF needs the mask to
    // become 0x00FFFFFF and compare equal to clWhite.
    return static_cast<TColor>(static_cast<unsigned>(ColorToRGB(color)) & 0x00FFFFFFu);
}

// ---- Font dialog ---------------------------------------------------------------------------

struct NamedColor {
    const char *name;
    TColor color;
};

// The colours the framework's font dialog offers for the text.
constexpr std::array<NamedColor, 16> kFontColors{{
    {"Black", clBlack}, {"Maroon", clMaroon}, {"Green", clGreen}, {"Olive", clOlive},
    {"Navy", clNavy}, {"Purple", clPurple}, {"Teal", clTeal}, {"Gray", clGray},
    {"Silver", clSilver}, {"Red", clRed}, {"Lime", clLime}, {"Yellow", clYellow},
    {"Blue", clBlue}, {"Fuchsia", clFuchsia}, {"Aqua", clAqua}, {"White", clWhite},
}};

QIcon ColorSwatch(TColor color)
{
    QPixmap swatch(16, 12);
    swatch.fill(ColorToQColor(color));
    return QIcon(swatch);
}

/// Qt's font dialog has strike-out and underline but no colour: a colour list joins them in
/// its effects box. Returns null when the dialog's layout is not the expected one.
QComboBox *AddColorChoice(QFontDialog &dialog, TColor start)
{
    // The effects box has no name to rely on here, so it is reached as the parent of a check box.
    // Each step yields null when the one before it failed, and Execute() then runs the dialog
    // without a colour list.
    auto *checkBox = dialog.findChild<QCheckBox *>();
    auto *effects = checkBox ? qobject_cast<QGroupBox *>(checkBox->parentWidget()) : nullptr;
    auto *layout = effects ? qobject_cast<QBoxLayout *>(effects->layout()) : nullptr;
    if (!layout)
        return nullptr;
    auto *combo = new QComboBox(effects);
    combo->setObjectName(QStringLiteral("fontColorCombo"));
    for (const NamedColor &entry : kFontColors)
        combo->addItem(ColorSwatch(entry.color), QString::fromLatin1(entry.name), entry.color);
    // The search compares plain values, so the caller must resolve system colours first:
    // clWindowText finds "Black" only once it has become 0x000000.
    int index = combo->findData(start);
    // A colour outside the sixteen, such as 0x123456, gets an entry of its own; otherwise pressing
    // OK without touching the list could not give it back.
    if (index < 0) {
        combo->addItem(ColorSwatch(start), QStringLiteral("Custom"), start);
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
    layout->addWidget(new QLabel(QStringLiteral("Color:"), effects));
    layout->addWidget(combo);
    return combo;
}

/// The family `font` is drawn with: a face that is not installed ("Arial" on most Linux
/// systems) is drawn with fontconfig's match for it, and only installed families are listed.
QString DrawnFamily(const TFont &font)
{
    return QFontInfo(ToQFont(font)).family();
}

/// The dialog's starting font: the family it is drawn with, sizes in points, as the dialog
/// lists them.
QFont StartingQFont(const TFont &font, const QString &family)
{
    QFont result = ToQFont(font);
    result.setFamily(family);
    if (font.Size() > 0)
        result.setPointSize(font.Size());
    return result;
}

// ---- Colour dialog -------------------------------------------------------------------------

QList<QColor> ProcessCustomColors()
{
    QList<QColor> colors;
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        colors.append(QColorDialog::customColor(i));
    return colors;
}

void SetProcessCustomColors(const QList<QColor> &colors)
{
    // Both bounds matter: surplus colours in the list are ignored, and a list shorter than Qt's
    // set leaves the remaining slots as they are.
    for (int i = 0; i < QColorDialog::customCount() && i < colors.size(); ++i)
        QColorDialog::setCustomColor(i, colors.at(i));
}

/// Puts one dialog's custom colours in the process's place for one run, and the process's own
/// back when the run ends, however it ends. Keep() takes what the user defined into the dialog's.
class CustomColorScope {
public:
    // The process's colours are saved in the initialiser list, before the body overwrites them.
    // The list passed in is held by reference and must outlive the scope.
    explicit CustomColorScope(QList<QColor> &own) : m_own(own), m_saved(ProcessCustomColors())
    {
        SetProcessCustomColors(m_own);
    }
    ~CustomColorScope() { SetProcessCustomColors(m_saved); }
    // A copy would put the saved colours back a second time when it died, perhaps over those of a
    // later run.
    CustomColorScope(const CustomColorScope &) = delete;
    CustomColorScope &operator=(const CustomColorScope &) = delete;

    void Keep() { m_own = ProcessCustomColors(); }

private:
    QList<QColor> &m_own;
    QList<QColor> m_saved;
};

// ---- Picture dialog ------------------------------------------------------------------------

QStringList SplitPatterns(const QString &text)
{
    QStringList patterns;
    for (const QString &part : text.split(u';')) {
        // Blanks and empty parts are dropped, so "*.bmp; *.dib;" gives just "*.bmp" and "*.dib".
        const QString pattern = part.trimmed();
        if (!pattern.isEmpty())
            patterns.append(pattern);
    }
    return patterns;
}

QString NameFilter(const QString &description, const QStringList &patterns)
{
    // Qt separates the patterns of a name filter with spaces, the framework with semicolons.
    const QString joined = patterns.join(u' ');
    const qsizetype open = description.lastIndexOf(u'(');
    if (description.endsWith(u')') && open >= 0) {
        // The length leaves out both parentheses: "Bitmaps (*.bmp)" has 15 characters with the "("
        // at 8, so 5 characters are taken from position 9, "*.bmp".
        const QString inner = description.mid(open + 1, description.size() - open - 2);
        if (SplitPatterns(inner) == patterns)
            return description.left(open) + u'(' + joined + u')';
    }
    return description + QStringLiteral(" (") + joined + u')';
}

/// The filter list of a non-native file dialog: the one place that tells apart entries whose
/// texts are equal.
QComboBox *FilterCombo(QFileDialog &dialog)
{
    // The name is the one Qt's own dialog gives its list. Both callers cope with null.
    return dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
}

void SelectFilterEntry(QFileDialog &dialog, const QStringList &filters, int index)
{
    const QString &filter = filters.at(index);
    dialog.selectNameFilter(filter); // selects the first entry with this text
    // Entries with equal text have equal patterns, so the file list is already right and only the
    // row may be wrong. With entries A, B, A and index 2, the call above selects row 0 and this
    // one moves to row 2.
    if (QComboBox *combo = FilterCombo(dialog); combo && combo->itemText(index) == filter)
        combo->setCurrentIndex(index); // the same patterns, the entry the run starts with
}

/// The 0-based entry chosen, or -1.
int ChosenFilterEntry(QFileDialog &dialog, const QStringList &filters)
{
    // The row is usable as an index only while the combo holds exactly one row per filter. The
    // fallback by text finds the first of equal entries, or -1, on which Execute() leaves the
    // filter index alone.
    if (QComboBox *combo = FilterCombo(dialog); combo && combo->count() == filters.size())
        return combo->currentIndex();
    return int(filters.indexOf(dialog.selectedNameFilter()));
}

TPicturePreview *AddPreviewPane(QFileDialog &dialog)
{
    // Depends on Qt's dialog using a grid layout; with any other layout the dialog runs without a
    // pane.
    auto *grid = qobject_cast<QGridLayout *>(dialog.layout());
    if (!grid)
        return nullptr;
    auto *preview = new TPicturePreview(&dialog);
    // Columns count from 0, so columnCount() is the first one past the existing ones: in a grid of
    // 3 the pane goes into column 3, spanning every row.
    grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    // The pane is the connection's context object, so the captured pointer is not used after the
    // pane is destroyed.
    QObject::connect(&dialog, &QFileDialog::currentChanged, preview,
                     GuardedSlot([preview](const QString &path) { preview->ShowFile(path); }));
    return preview;
}

/// Room in the file list's Name column for a file name of this many characters.
constexpr int kFileNameCharacters = 40;
/// Just under 1 GiB: the longest number a size has before its unit changes ("1023.99 MiB").
constexpr qint64 kWidestFileSize = 1024LL * 1024 * 1024 - 1024 * 1024 / 100;

/// The width one item of the file list takes with `text`, measured as the view measures them.
int ItemWidth(const QTreeView &view, const QString &text, bool withIcon)
{
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.fontMetrics = view.fontMetrics();
    option.text = text;
    option.features = QStyleOptionViewItem::HasDisplay;
    if (withIcon) {
        option.features |= QStyleOptionViewItem::HasDecoration;
        const int icon = view.style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, &view);
        option.decorationSize = view.iconSize().isValid() ? view.iconSize() : QSize(icon, icon);
    }
    return view.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &view).width();
}

/// Widens a column of the file list to hold `needed`, never narrowing what it has.
void WidenColumn(QHeaderView &header, int column, int needed)
{
    header.resizeSection(column, std::max({header.sectionSize(column), header.sectionSizeHint(column), needed}));
}

/// Qt sizes its file dialog before the preview pane joins it, which then squeezes the file
/// list. When the dialog shows, and its parts have their places, it widens until the list
/// holds the Name column (room for a long file name) and the Size column (room for any size)
/// beside it.
void FitFileList(QFileDialog &dialog)
{
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView *header = view->header();
    // The model formats sizes in the system's locale, as it does here.
    const QString widestSize = QLocale::system().formattedDataSize(kWidestFileSize);
    WidenColumn(*header, 0, ItemWidth(*view, QString(kFileNameCharacters, u'x'), true));
    WidenColumn(*header, 1, ItemWidth(*view, widestSize, false));
    const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    const int needed = header->sectionSize(0) + header->sectionSize(1) + 2 * view->frameWidth() + scrollBar;
    const int missing = needed - view->width();
    if (missing <= 0)
        return;
    // Before the dialog places itself over its owner, which it does with its new size.
    dialog.resize(dialog.width() + missing, dialog.height());
}

} // namespace

void SetDialogHandlerForTesting(std::function<DialogAnswer(const DialogRequest &)> handler)
{
    dialogHandler() = std::move(handler);
}

TCommonDialog::TCommonDialog(QWidget *owner) : QObject(owner), m_owner(owner) {}

// ---- TFontDialog ---------------------------------------------------------------------------

bool TFontDialog::Execute()
{
    const QString drawnFamily = DrawnFamily(m_font);
    QFontDialog dialog(StartingQFont(m_font, drawnFamily), Owner());
    dialog.setOption(QFontDialog::DontUseNativeDialog); // the colour list needs Qt's own dialog
    QComboBox *colors = AddColorChoice(dialog, PlainColor(m_font.Color()));

    TFont chosen;
    chosen.Assign(m_font);
    if (const auto &handler = dialogHandler()) {
        DialogRequest request;
        request.Kind = TDialogKind::Font;
        request.Dialog = &dialog;
        request.Font.Assign(m_font);
        const DialogAnswer answer = handler(request);
        if (!answer.Accepted)
            return false;
        chosen.Assign(answer.Font);
    } else {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        AssignQFontToTFont(dialog.selectedFont(), chosen);
        if (colors)
            chosen.SetColor(static_cast<TColor>(colors->currentData().toInt()));
    }
    TakeChoice(chosen, drawnFamily);
    return true;
}

void TFontDialog::TakeChoice(const TFont &chosen, const QString &drawnFamily)
{
    // The family the face was drawn with, kept, is the face itself: "Arial" stays "Arial".
    if (chosen.Name() != drawnFamily)
        m_font.SetName(chosen.Name());
    m_font.SetHeight(chosen.Height());
    m_font.SetStyle(chosen.Style());
    m_font.SetColor(chosen.Color());
}

// ---- TColorDialog --------------------------------------------------------------------------

TColorDialog::TColorDialog(QWidget *owner) : TCommonDialog(owner)
{
    // No custom colours yet: white, as in a new process.
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        m_customColors.append(QColor(Qt::white));
}

bool TColorDialog::Execute()
{
    const TColor start = PlainColor(m_color);
    // Must be declared before the dialog: the dialog is then built with this object's colours
    // installed, and is destroyed before the process's own come back.
    CustomColorScope customColors(m_customColors);
    QColorDialog dialog(ColorToQColor(start), Owner());
    dialog.setOption(QColorDialog::DontUseNativeDialog); // native ones keep no per-object colours

    TColor chosen = start;
    if (const auto &handler = dialogHandler()) {
        DialogRequest request;
        request.Kind = TDialogKind::Color;
        request.Dialog = &dialog;
        request.Color = start;
        const DialogAnswer answer = handler(request);
        if (!answer.Accepted)
            return false;
        // A handler may answer with a system colour such as clWindow, while m_color must hold a
        // plain value after OK.
        chosen = PlainColor(answer.Color);
    } else {
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosen = QColorToColor(dialog.selectedColor());
    }
    m_color = chosen;
    // Reads the process's set while this run's colours are still in it, since the scope's
    // destructor replaces them on return. The early returns skip this step, so colours defined in
    // a cancelled run are lost.
    customColors.Keep();
    return true;
}

// ---- TOpenPictureDialog --------------------------------------------------------------------

TOpenPictureDialog::TOpenPictureDialog(QWidget *owner) : TCommonDialog(owner) {}

QStringList TOpenPictureDialog::FilterToNameFilters(const QString &filter)
{
    QStringList result;
    if (filter.isEmpty())
        return result;
    const QStringList parts = filter.split(u'|');
    // Steps through whole pairs: "A|*.a|B" splits into 3 parts, the pair at 0 is taken, and at 2
    // the test 3 < 3 ends the loop.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = SplitPatterns(parts.at(i + 1));
        if (patterns.isEmpty())
            patterns.append(QStringLiteral("*"));
        result.append(NameFilter(parts.at(i), patterns));
    }
    return result;
}

QString TOpenPictureDialog::DefaultSuffixOf(const QString &defaultExt)
{
    QString suffix = defaultExt.trimmed();
    // Strips any leading mix of stars and dots but keeps inner dots: "*.tar.gz" gives "tar.gz",
    // and "*.*" gives an empty suffix.
    while (suffix.startsWith(u'*') || suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    return suffix;
}

bool TOpenPictureDialog::Execute()
{
    const QStringList filters = FilterToNameFilters(m_filter);
    const int startEntry = filters.isEmpty() ? 0 : std::clamp(m_filterIndex, 1, int(filters.size())) - 1;

    QFileDialog dialog(Owner(), m_title);
    dialog.setOption(QFileDialog::DontUseNativeDialog); // the preview pane needs Qt's own dialog
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((m_options & ofFileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setSizeGripEnabled((m_options & ofEnableSizing) != 0);
    dialog.setDefaultSuffix(DefaultSuffixOf(m_defaultExt));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        SelectFilterEntry(dialog, filters, startEntry);
    }
    if (!m_fileName.isEmpty()) {
        const QFileInfo start(m_fileName);
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    // The file the run starts with shows at once, not only once the user moves to another.
    if (TPicturePreview *preview = AddPreviewPane(dialog); preview && !m_fileName.isEmpty())
        preview->ShowFile(m_fileName);
    OnFirstShow(dialog, [&dialog] { FitFileList(dialog); });

    QString chosenFile;
    int chosenEntry = startEntry;
    if (const auto &handler = dialogHandler()) {
        DialogRequest request;
        request.Kind = TDialogKind::OpenPicture;
        request.Dialog = &dialog;
        request.FileName = m_fileName;
        request.NameFilters = filters;
        request.FilterIndex = startEntry + 1;
        const DialogAnswer answer = handler(request);
        if (!answer.Accepted)
            return false;
        chosenFile = answer.FileName;
        if (answer.FilterIndex > 0)
            chosenEntry = answer.FilterIndex - 1;
    } else {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        chosenFile = dialog.selectedFiles().constFirst();
        if (!filters.isEmpty())
            chosenEntry = ChosenFilterEntry(dialog, filters);
    }
    m_fileName = QFileInfo(chosenFile).absoluteFilePath();
    if (!filters.isEmpty() && chosenEntry >= 0)
        m_filterIndex = chosenEntry + 1;
    return true;
}

// ---- TPicturePreview -----------------------------------------------------------------------

TPicturePreview::TPicturePreview(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("picturePreview"));
    auto *layout = new QVBoxLayout(this);
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("previewPicture"));
    // A fixed size keeps the pane from growing or shrinking as pictures come and go beside the
    // file list.
    m_picture->setFixedSize(PictureArea());
    m_picture->setAlignment(Qt::AlignCenter);
    m_picture->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("previewSize"));
    m_size->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    layout->addWidget(m_picture);
    layout->addWidget(m_size);
    // Takes up the spare height, so both labels stay at the top of a tall dialog.
    layout->addStretch();
}

QSize TPicturePreview::PictureArea()
{
    return {200, 200};
}

void TPicturePreview::ShowFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        Clear();
        return;
    }
    // Fitted into the frame's inside, so the frame never cuts the picture.
    const int frame = 2 * m_picture->frameWidth();
    const Picture picture = LoadPictureScaled(path, PictureArea() - QSize(frame, frame));
    if (picture.IsNull()) {
        Clear();
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(picture.image));
    // The picture's own size: the preview may have decoded it smaller.
    const QSize size = picture.pixelSize;
    m_size->setText(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()));
}

void TPicturePreview::Clear()
{
    // Drops the pixmap, which is what HasPicture() tests, so the two stay in agreement without a
    // separate flag.
    m_picture->clear();
    m_size->clear();
}

bool TPicturePreview::HasPicture() const
{
    return !m_picture->pixmap().isNull();
}

QString TPicturePreview::SizeText() const
{
    return m_size->text();
}

QSize TPicturePreview::ShownSize() const
{
    // Gives 0 x 0 while no picture shows, the size of a null pixmap.
    return m_picture->pixmap().size();
}
