// SPDX-License-Identifier: MIT
// Pictures made as the tests need them. JPEG pictures of any size are written a row at a
// time: a picture of tens of megapixels costs no more than a row to write (a progressive one,
// its coefficients).
#pragma once

#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QSize>
#include <QString>

#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <functional>
#include <memory>
#include <vector>

#include <jpeglib.h>

struct JpegWriting {
    int quality = 90;
    int hSampling = 2; ///< of the brightness against the colours: 2 × 2 is 4:2:0
    int vSampling = 2;
    bool progressive = false;
    bool grayscale = false;
    int restartRows = 0; ///< a restart marker every so many MCU rows; 0 for none
};

/// A colour every pixel of its own, smooth enough to compress like a photograph and varied
/// enough that both chroma samples of a pair differ, so an upsampler's edge shows.
inline QRgb TexturePixel(int x, int y)
{
    const unsigned grain = (unsigned(x) * 2654435761u ^ unsigned(y) * 2246822519u) >> 28;
    return qRgb(int((x / 3 + grain) & 255), int((y / 2 + 3 * grain) & 255), int(((x + y) / 5 + 7 * grain) & 255));
}

/// Writes a picture of `size` whose pixel at x, y is `pixel(x, y)`; whether it was written.
inline bool WriteJpeg(const QString &path, QSize size, const JpegWriting &how,
                      const std::function<QRgb(int x, int y)> &pixel = TexturePixel)
{
    const std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen(QFile::encodeName(path).constData(), "wb"), std::fclose);
    if (!file)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error); // a writing error ends the test program: fine for tests
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file.get());
    info.image_width = JDIMENSION(size.width());
    info.image_height = JDIMENSION(size.height());
    info.input_components = how.grayscale ? 1 : 3;
    info.in_color_space = how.grayscale ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, how.quality, TRUE);
    if (!how.grayscale) {
        info.comp_info[0].h_samp_factor = how.hSampling;
        info.comp_info[0].v_samp_factor = how.vSampling;
    }
    if (how.progressive)
        jpeg_simple_progression(&info);
    info.restart_in_rows = how.restartRows;
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(size.width()) * std::size_t(info.input_components));
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < size.width(); ++x) {
            const QRgb rgb = pixel(x, y);
            if (how.grayscale) {
                row[std::size_t(x)] = JSAMPLE(qGray(rgb));
                continue;
            }
            JSAMPLE *p = row.data() + 3 * std::size_t(x);
            p[0] = JSAMPLE(qRed(rgb));
            p[1] = JSAMPLE(qGreen(rgb));
            p[2] = JSAMPLE(qBlue(rgb));
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

/// A GIF of 35 bytes whose screen and frame declare 10000 x 10000 pixels, then end their
/// data at once: a header that lies about what the file holds.
inline QByteArray LyingGif()
{
    QByteArray gif("GIF89a\x10\x27\x10\x27\x80\x00\x00" "\x00\x00\x00\xFF\xFF\xFF", 19);
    gif += QByteArray("\x2C\x00\x00\x00\x00\x10\x27\x10\x27\x00" "\x02\x02\x2C\x00\x00" "\x3B", 16);
    return gif;
}
