// SPDX-License-Identifier: MIT
#pragma once

#include "platform/font.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <cstdint>
#include <functional>

class QDialog;
class QLabel;

/// Which common dialog a run belongs to.
enum class TDialogKind { Font, Color, OpenPicture };

/// One run of a common dialog as a test sees it. `Dialog` is the Qt dialog built and set up for
/// the run, never shown: a test may look into it (the preview pane, the filter list) or work it.
struct DialogRequest {
    TDialogKind Kind = TDialogKind::Font;
    QDialog *Dialog = nullptr;
    TFont Font;              ///< font dialog: the font it starts with
    TColor Color = 0;        ///< colour dialog: the plain colour it starts with
    QString FileName;        ///< picture dialog: the file name it starts with
    QStringList NameFilters; ///< picture dialog: the filter entries, in Qt's form
    int FilterIndex = 1;     ///< picture dialog: the 1-based entry it starts with
};

/// A test's answer to one run: OK or not, and what the user chose.
struct DialogAnswer {
    bool Accepted = false;
    TFont Font;          ///< font dialog: face, size, style and colour chosen
    TColor Color = 0;    ///< colour dialog: the colour chosen
    QString FileName;    ///< picture dialog: the file chosen
    int FilterIndex = 0; ///< picture dialog: the 1-based entry chosen; 0 keeps the starting one
};

/// The seam of every common dialog: with a handler set, each Execute() builds its Qt dialog, asks
/// the handler instead of showing it, and takes the answer as the user's. An empty function
/// restores the real dialogs.
void SetDialogHandlerForTesting(std::function<DialogAnswer(const DialogRequest &)> handler);

/// What the common dialogs share: an owner, over which the dialog runs and which frees it.
class TCommonDialog : public QObject {
    Q_OBJECT
public:
    explicit TCommonDialog(QWidget *owner = nullptr);

    QWidget *Owner() const { return m_owner; }

private:
    QPointer<QWidget> m_owner;
};

/// The font dialog over Qt's font dialog, with the effects (underline, strike-out, colour).
class TFontDialog : public TCommonDialog {
    Q_OBJECT
public:
    using TCommonDialog::TCommonDialog;

    /// The dialog's font: set it whole before a run; after OK it holds the face, size, style
    /// and colour chosen (the character set and pitch stay). The dialog opens on the family
    /// its face is drawn with; choosing that family keeps the face name as it was.
    TFont &Font() { return m_font; }
    const TFont &Font() const { return m_font; }
    void SetFont(const TFont &font) { m_font.Assign(font); }

    /// Runs the dialog modally; true when the user chose OK.
    bool Execute();

private:
    void TakeChoice(const TFont &chosen, const QString &drawnFamily);

    TFont m_font;
};

/// The colour dialog over Qt's colour dialog.
///
/// Qt keeps one set of custom colours for the whole process; each TColorDialog keeps its own
/// instead, installs it around each run and puts the process's set back afterwards, so the
/// custom colours a user defines last as long as this object, and no longer.
class TColorDialog : public TCommonDialog {
    Q_OBJECT
public:
    explicit TColorDialog(QWidget *owner = nullptr);

    /// The colour the dialog starts from (a system colour starts as its current plain value);
    /// after OK the plain colour chosen (0x00BBGGRR).
    TColor Color() const { return m_color; }
    void SetColor(TColor color) { m_color = color; }

    /// This dialog's custom colours, white where none was defined.
    const QList<QColor> &CustomColors() const { return m_customColors; }

    bool Execute();

private:
    TColor m_color = 0;
    QList<QColor> m_customColors;
};

/// Options of the open dialogs.
enum TOpenOption : std::uint32_t {
    ofHideReadOnly = 1u << 0,
    ofPathMustExist = 1u << 1,
    ofFileMustExist = 1u << 2,   ///< only an existing file can be chosen
    ofNoNetworkButton = 1u << 3,
    ofEnableSizing = 1u << 4,
};
using TOpenOptions = std::uint32_t;

/// The file-open dialog with a picture preview pane beside the file list, over Qt's own
/// (non-native) file dialog.
class TOpenPictureDialog : public TCommonDialog {
    Q_OBJECT
public:
    explicit TOpenPictureDialog(QWidget *owner = nullptr);

    /// The framework's filter text: "description|patterns|description|patterns...", patterns
    /// separated by ";".
    const QString &Filter() const { return m_filter; }
    void SetFilter(const QString &filter) { m_filter = filter; }
    /// The 1-based filter entry a run starts with; after OK the entry chosen in it.
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int index) { m_filterIndex = index; }
    /// Appended to a typed name without extension: "*.jpg", ".jpg" and "jpg" all mean jpg.
    const QString &DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const QString &ext) { m_defaultExt = ext; }
    TOpenOptions Options() const { return m_options; }
    void SetOptions(TOpenOptions options) { m_options = options; }
    const QString &Title() const { return m_title; }
    void SetTitle(const QString &title) { m_title = title; }
    /// The file name a run starts with (its folder opened, its name selected); after OK the
    /// full path of the file chosen.
    const QString &FileName() const { return m_fileName; }
    void SetFileName(const QString &fileName) { m_fileName = fileName; }

    bool Execute();

    /// The framework's filter text as Qt's name filters, one per description and patterns pair:
    /// "Bitmaps (*.bmp)|*.bmp;*.dib" gives "Bitmaps (*.bmp *.dib)". A description that ends
    /// with its own pattern list in parentheses has that list rewritten; any other description
    /// gets the patterns appended in parentheses. Empty patterns match every file ("*"); a last
    /// description without its patterns is dropped.
    static QStringList FilterToNameFilters(const QString &filter);
    /// "*.jpg" gives "jpg".
    static QString DefaultSuffixOf(const QString &defaultExt);

private:
    QString m_filter;
    int m_filterIndex = 1;
    QString m_defaultExt;
    TOpenOptions m_options = ofHideReadOnly | ofEnableSizing;
    QString m_title;
    QString m_fileName;
};

/// The picture dialog's preview pane: the selected picture fitted into its picture area and
/// its size in pixels ("1920 x 1080"). Large JPEG files are decoded at a reduced scale, so
/// moving through a folder of photographs stays quick. A file that the picture loader cannot
/// read shows no picture, no size and no message.
class TPicturePreview : public QWidget {
    Q_OBJECT
public:
    explicit TPicturePreview(QWidget *parent = nullptr);

    void ShowFile(const QString &path);
    void Clear();

    bool HasPicture() const;
    /// The size line; empty while no picture shows.
    QString SizeText() const;
    /// The size of the picture as shown (fitted into the picture area).
    QSize ShownSize() const;
    /// The area a picture is fitted into.
    static QSize PictureArea();

private:
    QLabel *m_picture = nullptr;
    QLabel *m_size = nullptr;
};
