// SPDX-License-Identifier: MIT
#include "platform/picture.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

#include <jpeglib.h>
#include <jerror.h>

namespace {

// A progressive file can hold any number of scans, each a full pass over the coefficients;
// real files have about ten. Past this many, decoding is a denial of service, not a picture.
constexpr int kMaxJpegScans = 200;
// libjpeg's own working memory (coefficient buffers of progressive files, mostly).
constexpr long kMaxJpegWorkingBytes = 1024L * 1024 * 1024;
// The longest signature of the kinds read, PNG's.
constexpr qint64 kSignatureBytes = 8;

// ---- The bytes of a picture ----------------------------------------------------------

// A picture's bytes, a file's or memory's, as long as they were when the load began (a file
// that is still growing is cut there), telling whether a reader came up against their end.
// Qt's BMP reader stops at the end of the data and reports success, the rows it never reached
// left as the memory held them, and its GIF reader gives the frame read so far: for those two,
// such a read is a file cut short. Opened unbuffered, so that each read is the reader's own.
class PictureBytes final : public QIODevice {
public:
    PictureBytes(QIODevice &source, qint64 size) : m_source(source), m_size(size) {}
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    /// A read got fewer bytes than it asked for.
    bool ReadShort() const { return m_readShort; }
    /// A read found no bytes left.
    bool ReadPastTheEnd() const { return m_readPastTheEnd; }
    void ForgetReads() { m_readShort = m_readPastTheEnd = false; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 wanted = std::clamp<qint64>(m_size - pos(), 0, maxSize);
        qint64 count = 0;
        if (wanted > 0) {
            if (m_source.pos() != pos() && !m_source.seek(pos()))
                return -1;
            count = m_source.read(data, wanted);
            if (count < 0)
                return -1;
        }
        m_readShort = m_readShort || count < maxSize;
        m_readPastTheEnd = m_readPastTheEnd || (count == 0 && maxSize > 0);
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice &m_source;
    const qint64 m_size;
    bool m_readShort = false;
    bool m_readPastTheEnd = false;
};

enum class PictureKind { None, Jpeg, QtReader };

// The kinds the program reads start with a signature of their own; anything else is refused
// before it is read any further. Qt's reader then tells the other four apart in its own way.
PictureKind KindOf(const QByteArray &head)
{
    const auto startsWith = [&head](const char *signature, qsizetype length) {
        return head.size() >= length && std::memcmp(head.constData(), signature, size_t(length)) == 0;
    };
    if (startsWith("\xFF\xD8\xFF", 3))
        return PictureKind::Jpeg;
    const bool icon = head.size() >= 4 && head[0] == 0 && head[1] == 0 && (head[2] == 1 || head[2] == 2) && head[3] == 0;
    if (startsWith("\x89PNG\r\n\x1A\n", 8) || startsWith("GIF87a", 6) || startsWith("GIF89a", 6)
        || startsWith("BM", 2) || icon)
        return PictureKind::QtReader;
    return PictureKind::None;
}

// The part a load keeps: at least a pixel, at most the whole picture.
QSize PartKept(const PicturePart &part, QSize size, double dotsPerInchX, double dotsPerInchY)
{
    if (!part)
        return size;
    return part(size, dotsPerInchX, dotsPerInchY).boundedTo(size).expandedTo(QSize(1, 1));
}

// A resolution counts only where the file states one in both directions.
void SetStatedResolution(Picture &picture, double dotsPerInchX, double dotsPerInchY)
{
    if (dotsPerInchX > 0 && dotsPerInchY > 0) {
        picture.dotsPerInchX = dotsPerInchX;
        picture.dotsPerInchY = dotsPerInchY;
    }
}

// ---- JPEG through libjpeg ------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr manager; // first: libjpeg hands back a pointer to it
    std::jmp_buf jump;
};

// Feeds libjpeg from the picture's bytes a block at a time, so that the file is never held
// whole and a decode that stops early reads little further. The blocks are large (up to a
// quarter megabyte): libjpeg's fast Huffman decoder runs only while a few kilobytes are left
// in the block, and with blocks of 64 KiB a whole decode took 7% longer than from memory.
struct JpegSource {
    jpeg_source_mgr manager; // first: libjpeg hands back a pointer to it
    QIODevice *bytes = nullptr;
    std::unique_ptr<JOCTET[]> buffer; // not cleared: every byte is read before it is used
    qint64 bufferSize = 0;
};

struct JpegDecoder {
    jpeg_decompress_struct info{};
    JpegError error{};
    jpeg_progress_mgr progress{};
    JpegSource source{};
};

struct JpegDecoderDeleter {
    void operator()(JpegDecoder *decoder) const noexcept
    {
        // Also ends a decode stopped before its last row; safe when creation failed (mem is null).
        jpeg_destroy_decompress(&decoder->info);
        delete decoder;
    }
};
using JpegDecoderPtr = std::unique_ptr<JpegDecoder, JpegDecoderDeleter>;

[[noreturn]] void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError *>(info->err)->jump, 1);
}

void OnJpegMessage(j_common_ptr info, int level)
{
    // Data that ends before the picture does - the file's end, or a marker amid the data -
    // is a failure, not a picture with a grey lower part. Other warnings (stray bytes
    // between markers and the like) are common in real files and tolerated.
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
        OnJpegError(info);
}

void OnJpegProgress(j_common_ptr info)
{
    if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxJpegScans)
        OnJpegError(info);
}

void InitJpegSource(j_decompress_ptr) {}
void TermJpegSource(j_decompress_ptr) {}

boolean FillJpegSource(j_decompress_ptr info)
{
    auto *source = reinterpret_cast<JpegSource *>(info->src);
    qint64 count = source->bytes->read(reinterpret_cast<char *>(source->buffer.get()), source->bufferSize);
    if (count <= 0) {
        // As libjpeg's own sources do at the end: an end marker, and the warning, which ends
        // the decode (OnJpegMessage).
        WARNMS(info, JWRN_JPEG_EOF);
        source->buffer[0] = 0xFF;
        source->buffer[1] = JPEG_EOI;
        count = 2;
    }
    source->manager.next_input_byte = source->buffer.get();
    source->manager.bytes_in_buffer = std::size_t(count);
    return TRUE;
}

void SkipJpegSource(j_decompress_ptr info, long count)
{
    jpeg_source_mgr &source = *info->src;
    if (count <= 0)
        return;
    while (count > long(source.bytes_in_buffer)) {
        count -= long(source.bytes_in_buffer);
        FillJpegSource(info);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= std::size_t(count);
}

// Each step below runs libjpeg under its own setjmp and holds nothing with a destructor, so
// the longjmp of an error crosses only C frames and skips no C++ clean-up.

bool JpegCreate(JpegDecoder &decoder)
{
    decoder.info.err = jpeg_std_error(&decoder.error.manager);
    decoder.error.manager.error_exit = OnJpegError;
    decoder.error.manager.emit_message = OnJpegMessage;
    if (setjmp(decoder.error.jump))
        return false;
    jpeg_create_decompress(&decoder.info);
    decoder.progress.progress_monitor = OnJpegProgress;
    decoder.info.progress = &decoder.progress;
    decoder.info.mem->max_memory_to_use = kMaxJpegWorkingBytes;
    return true;
}

void PrepareJpegSource(JpegDecoder &decoder, QIODevice &bytes)
{
    constexpr qint64 kMinBlock = 4096;
    constexpr qint64 kMaxBlock = 256 * 1024;
    JpegSource &source = decoder.source;
    source.bytes = &bytes;
    source.bufferSize = std::clamp(bytes.size(), kMinBlock, kMaxBlock);
    source.buffer.reset(new JOCTET[std::size_t(source.bufferSize)]);
}

bool JpegReadHeader(JpegDecoder &decoder)
{
    if (setjmp(decoder.error.jump))
        return false;
    JpegSource &source = decoder.source;
    source.manager.init_source = InitJpegSource;
    source.manager.fill_input_buffer = FillJpegSource;
    source.manager.skip_input_data = SkipJpegSource;
    source.manager.resync_to_restart = jpeg_resync_to_restart;
    source.manager.term_source = TermJpegSource;
    decoder.info.src = &source.manager;
    return jpeg_read_header(&decoder.info, TRUE) == JPEG_HEADER_OK;
}

bool JpegCalcOutputDimensions(JpegDecoder &decoder)
{
    if (setjmp(decoder.error.jump))
        return false;
    jpeg_calc_output_dimensions(&decoder.info);
    return true;
}

// Where the decoded rows go, and how much of each row and of the picture is decoded.
struct JpegOutput {
    uchar *bits = nullptr;
    qsizetype bytesPerLine = 0;
    JDIMENSION decodedWidth = 0; // the columns decoded: those kept and a margin (JpegDecodedWidth)
    JDIMENSION keptWidth = 0;
    JDIMENSION rows = 0;         // the rows decoded, from the top
    JSAMPLE *cmykRow = nullptr;  // CMYK rows arrive here and are converted into the lines
    bool adobeInverted = false;
};

// The columns to decode for `kept` of `width`. At the right end of a cropped row the upsampler
// takes the row's last chroma sample for the next one: a margin of one iMCU column of the
// widest sampling (4 × 8 pixels) keeps that edge out of the columns kept, which are then the
// very pixels of a whole decode.
JDIMENSION JpegDecodedWidth(JDIMENSION kept, JDIMENSION width)
{
    constexpr JDIMENSION kMargin = 32;
    return kept >= width ? width : std::min(width, kept + kMargin);
}

void ConvertCmykRow(const JpegOutput &out, uchar *line)
{
    auto *pixels = reinterpret_cast<QRgb *>(line);
    for (JDIMENSION x = 0; x < out.keptWidth; ++x) {
        const JSAMPLE *p = out.cmykRow + 4 * x;
        // Adobe's files store the inks inverted: the value is then the light left.
        const unsigned c = out.adobeInverted ? p[0] : 255u - p[0];
        const unsigned m = out.adobeInverted ? p[1] : 255u - p[1];
        const unsigned y = out.adobeInverted ? p[2] : 255u - p[2];
        const unsigned k = out.adobeInverted ? p[3] : 255u - p[3];
        pixels[x] = qRgb(int(c * k / 255), int(m * k / 255), int(y * k / 255));
    }
}

bool JpegDecompress(JpegDecoder &decoder, const JpegOutput &out)
{
    if (setjmp(decoder.error.jump))
        return false;
    j_decompress_ptr info = &decoder.info;
    jpeg_start_decompress(info);
    if (out.decodedWidth < info->output_width) {
        JDIMENSION left = 0;
        JDIMENSION width = out.decodedWidth;
        jpeg_crop_scanline(info, &left, &width);
        if (info->output_width != out.decodedWidth)
            return false; // the lines were laid out for that width
    }
    while (info->output_scanline < out.rows) {
        uchar *line = out.bits + qsizetype(info->output_scanline) * out.bytesPerLine;
        if (out.cmykRow == nullptr) {
            // Several lines per call where the upsampler makes them together.
            std::array<JSAMPROW, 4> rows{};
            const JDIMENSION count = std::min<JDIMENSION>(
                {JDIMENSION(rows.size()), JDIMENSION(info->rec_outbuf_height), out.rows - info->output_scanline});
            for (JDIMENSION i = 0; i < count; ++i)
                rows[i] = line + qsizetype(i) * out.bytesPerLine;
            jpeg_read_scanlines(info, rows.data(), count);
            continue;
        }
        JSAMPROW row = out.cmykRow;
        jpeg_read_scanlines(info, &row, 1);
        ConvertCmykRow(out, line);
    }
    // A decode that stopped above the last row leaves the rest unread.
    if (out.rows == info->output_height)
        jpeg_finish_decompress(info);
    return true;
}

void FreePixels(void *pixels)
{
    std::free(pixels);
}

// A large picture's pixels in huge pages where the system offers them: filling fresh memory
// costs a page fault every 4 KB, a third of the decoding time of a 24-megapixel photograph.
// Lines hold at least `minBytesPerLine`, for a decoder that writes more columns than are kept.
QImage AllocateImage(int width, int height, QImage::Format format, qsizetype minBytesPerLine = 0)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // QImage's alignment, 4 bytes.
    const auto aligned = [](qsizetype bytes) { return (bytes + 3) & ~qsizetype(3); };
    const qsizetype plainLine = aligned(qsizetype(width) * depth / 8);
    const qsizetype bytesPerLine = std::max(plainLine, aligned(minBytesPerLine));
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(height);
#if defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    if (bytes >= 2 * kHugePage) {
        const std::size_t rounded = (bytes + kHugePage - 1) & ~(kHugePage - 1);
        if (void *pixels = std::aligned_alloc(kHugePage, rounded)) {
            // A huge page is zeroed and resident whole: the last one only where the pixels fill
            // at least half of it, the rest of them in small pages.
            madvise(pixels, (bytes + kHugePage / 2) & ~(kHugePage - 1), MADV_HUGEPAGE);
            QImage image(static_cast<uchar *>(pixels), width, height, bytesPerLine, format, FreePixels, pixels);
            if (!image.isNull())
                return image;
            std::free(pixels);
        }
    }
#endif
    if (bytesPerLine == plainLine)
        return QImage(width, height, format);
    void *pixels = std::malloc(bytes);
    if (pixels == nullptr)
        return {};
    QImage image(static_cast<uchar *>(pixels), width, height, bytesPerLine, format, FreePixels, pixels);
    if (image.isNull())
        std::free(pixels);
    return image;
}

double JfifDotsPerInch(const jpeg_decompress_struct &info, UINT16 density)
{
    if (!info.saw_JFIF_marker || density == 0)
        return 0;
    switch (info.density_unit) {
    case 1: return density;
    case 2: return density * 2.54;
    default: return 0; // an aspect ratio only
    }
}

// The output kind: QImage's own pixels straight from libjpeg where it can write them.
QImage::Format SetJpegOutputKind(jpeg_decompress_struct &info)
{
    if (info.jpeg_color_space == JCS_GRAYSCALE) {
        info.out_color_space = JCS_GRAYSCALE;
        return QImage::Format_Grayscale8;
    }
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        info.out_color_space = JCS_CMYK;
        return QImage::Format_RGB32;
    }
    // Three bytes a pixel, as the picture is kept: a screen-sized one is 6 MiB, not 8.
    info.out_color_space = JCS_RGB;
    return QImage::Format_RGB888;
}

Picture DecodeJpeg(QIODevice &bytes, QSize maxSize, const PicturePart &part)
{
    JpegDecoderPtr decoder(new JpegDecoder);
    PrepareJpegSource(*decoder, bytes);
    if (!JpegCreate(*decoder) || !JpegReadHeader(*decoder))
        return {};
    jpeg_decompress_struct &info = decoder->info;
    // The picture's own size decides, also for a scaled preview or a part.
    if (qint64(info.image_width) * info.image_height > kMaxPicturePixels)
        return {};

    Picture picture;
    picture.pixelSize = QSize(int(info.image_width), int(info.image_height));
    SetStatedResolution(picture, JfifDotsPerInch(info, info.X_density), JfifDotsPerInch(info, info.Y_density));

    if (maxSize.isValid()) {
        info.scale_num = 1;
        info.scale_denom = unsigned(JpegScaleDenominator(picture.pixelSize, maxSize));
    }
    const QImage::Format format = SetJpegOutputKind(info);
    const bool cmyk = info.out_color_space == JCS_CMYK;
    if (!JpegCalcOutputDimensions(*decoder))
        return {};

    const QSize output(int(info.output_width), int(info.output_height));
    const QSize kept = maxSize.isValid() ? output : PartKept(part, output, picture.dotsPerInchX, picture.dotsPerInchY);
    JpegOutput out;
    out.keptWidth = JDIMENSION(kept.width());
    out.decodedWidth = JpegDecodedWidth(out.keptWidth, info.output_width);
    out.rows = JDIMENSION(kept.height());
    const qsizetype decodedLine = cmyk ? 0 : qsizetype(out.decodedWidth) * info.out_color_components;
    QImage image = AllocateImage(kept.width(), kept.height(), format, decodedLine);
    if (image.isNull())
        return {};
    std::vector<JSAMPLE> cmykRow(cmyk ? std::size_t(out.decodedWidth) * 4 : 0);
    out.bits = image.bits();
    out.bytesPerLine = image.bytesPerLine();
    out.cmykRow = cmyk ? cmykRow.data() : nullptr;
    out.adobeInverted = info.saw_Adobe_marker != 0;
    if (!JpegDecompress(*decoder, out))
        return {};

    if (picture.dotsPerInchX > 0) {
        image.setDotsPerMeterX(qRound(picture.dotsPerInchX / 0.0254));
        image.setDotsPerMeterY(qRound(picture.dotsPerInchY / 0.0254));
    }
    picture.image = std::move(image);
    return picture;
}

// ---- The other kinds through Qt's reader ---------------------------------------------

void LimitQtReaderAllocation()
{
    // Qt's default (128 MB) is below a picture of kMaxPicturePixels at 4 bytes a pixel;
    // the limit stays a backstop for formats whose header gives no size.
    static const bool once = [] {
        QImageReader::setAllocationLimit(int(kMaxPicturePixels * 4 / (1024 * 1024)) + 1);
        return true;
    }();
    (void)once;
}

// Qt's GIF reader sets aside and fills the whole screen that the header declares before it
// reads a pixel. Each code of the compressed data takes at least a bit and gives at most 4096
// pixels, so a file of n bytes cannot fill more than n × 8 × 4096: a header declaring more
// is a lie, and refused before anything is set aside.
bool GifCouldFill(QSize declared, qint64 fileBytes)
{
    constexpr qint64 kMaxPixelsPerByte = 8 * 4096;
    return qint64(declared.width()) * declared.height() <= fileBytes * kMaxPixelsPerByte;
}

Picture DecodeWithQt(PictureBytes &bytes, const PicturePart &part)
{
    LimitQtReaderAllocation();
    const QByteArray format = QImageReader::imageFormat(&bytes);
    // Only the kinds the program offers; Qt's other readers stay out of reach of any file.
    if (format != "png" && format != "bmp" && format != "gif" && format != "ico")
        return {};
    bytes.seek(0);
    QImageReader reader(&bytes, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
        return {};
    if (format == "gif" && size.isValid() && !GifCouldFill(size, bytes.size()))
        return {};
    QImage image;
    bytes.ForgetReads();
    if (!reader.read(&image) || image.isNull())
        return {};
    // A GIF's last chunk comes short of what its reader asks for: only a read that found
    // nothing at all tells there.
    if ((format == "bmp" && bytes.ReadShort()) || (format == "gif" && bytes.ReadPastTheEnd()))
        return {};
    if (qint64(image.width()) * image.height() > kMaxPicturePixels)
        return {};

    Picture picture;
    picture.pixelSize = image.size();
    // Qt gives a picture without a stated resolution its default: that counts as none.
    const QImage plain(1, 1, QImage::Format_RGB32);
    if (image.dotsPerMeterX() != plain.dotsPerMeterX() || image.dotsPerMeterY() != plain.dotsPerMeterY())
        SetStatedResolution(picture, image.dotsPerMeterX() * 0.0254, image.dotsPerMeterY() * 0.0254);
    // Decoded whole, kept in part: the whole one goes at once.
    const QSize kept = PartKept(part, image.size(), picture.dotsPerInchX, picture.dotsPerInchY);
    picture.image = kept == image.size() ? std::move(image) : image.copy(QRect(QPoint(0, 0), kept));
    return picture;
}

// ---- Either kind ---------------------------------------------------------------------

Picture Decode(PictureBytes &bytes, QSize maxSize, const PicturePart &part)
{
    if (!bytes.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const PictureKind kind = KindOf(bytes.read(kSignatureBytes));
    if (kind == PictureKind::None || !bytes.seek(0))
        return {};
    Picture picture = kind == PictureKind::Jpeg ? DecodeJpeg(bytes, maxSize, part) : DecodeWithQt(bytes, part);
    if (picture.IsNull() || !maxSize.isValid())
        return picture;
    const QSize fitted = FittedPictureSize(picture.image.size(), maxSize);
    if (fitted != picture.image.size())
        picture.image = picture.image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

Picture DecodeData(const QByteArray &data, QSize maxSize, const PicturePart &part)
{
    if (data.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data); // shared, not copied
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    PictureBytes bytes(buffer, data.size());
    return Decode(bytes, maxSize, part);
}

Picture DecodeFile(const QString &path, QSize maxSize, const PicturePart &part)
{
    // isFile() is false for folders, devices and pipes, which could never end or never hold a picture.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    const qint64 size = file.size();
    if (size <= 0 || size > kMaxPictureFileBytes)
        return {};
    PictureBytes bytes(file, size);
    return Decode(bytes, maxSize, part);
}

// Memory that runs out while a picture loads is that picture's failure.
template <typename Load>
Picture NullOnBadAlloc(Load load)
{
    try {
        return load();
    } catch (const std::bad_alloc &) {
        return {};
    }
}

} // namespace

QSize FittedPictureSize(QSize sourceSize, QSize maxSize)
{
    if (sourceSize.isEmpty() || maxSize.isEmpty())
        return {};
    if (sourceSize.width() <= maxSize.width() && sourceSize.height() <= maxSize.height())
        return sourceSize;
    QSize fitted = sourceSize.scaled(maxSize, Qt::KeepAspectRatio);
    return fitted.expandedTo(QSize(1, 1));
}

int JpegScaleDenominator(QSize sourceSize, QSize maxSize)
{
    const QSize fitted = FittedPictureSize(sourceSize, maxSize);
    if (!fitted.isValid())
        return 1;
    for (int denominator : {8, 4, 2}) {
        const int width = (sourceSize.width() + denominator - 1) / denominator;
        const int height = (sourceSize.height() + denominator - 1) / denominator;
        if (width >= fitted.width() && height >= fitted.height())
            return denominator;
    }
    return 1;
}

Picture LoadPicture(const QString &path, const PicturePart &part)
{
    return NullOnBadAlloc([&] { return DecodeFile(path, QSize(), part); });
}

Picture LoadPictureFromData(const QByteArray &bytes, const PicturePart &part)
{
    return NullOnBadAlloc([&] { return DecodeData(bytes, QSize(), part); });
}

Picture LoadPictureScaled(const QString &path, QSize maxSize)
{
    if (maxSize.isEmpty())
        return {};
    return NullOnBadAlloc([&] { return DecodeFile(path, maxSize, {}); });
}

Picture LoadPictureScaledFromData(const QByteArray &bytes, QSize maxSize)
{
    if (maxSize.isEmpty())
        return {};
    return NullOnBadAlloc([&] { return DecodeData(bytes, maxSize, {}); });
}
