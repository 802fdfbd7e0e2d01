// SPDX-License-Identifier: MIT
// Writes the picture benchmarks' pictures:
//   make_picture WIDTH HEIGHT [progressive] FILE   a photograph-like JPEG, a row at a time
//   make_picture lying-gif FILE                    the GIF of 35 bytes that declares 10000 x 10000
// For a JPEG it prints the bytes that a decoder's coefficients of it take (what a progressive
// picture's decoder holds whole: 64 coefficients of 2 bytes for every 8 x 8 block of each
// component).
#include "tests/common/files.h"
#include "tests/common/pictures.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "lying-gif") == 0)
        return WriteAll(QString::fromLocal8Bit(argv[2]), LyingGif()) ? 0 : 1;
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s WIDTH HEIGHT [progressive] FILE | lying-gif FILE\n", argv[0]);
        return 2;
    }
    const QSize size(std::atoi(argv[1]), std::atoi(argv[2]));
    JpegWriting writing;
    writing.progressive = argc > 4 && std::strcmp(argv[3], "progressive") == 0;
    if (size.isEmpty() || !WriteJpeg(QString::fromLocal8Bit(argv[argc - 1]), size, writing))
        return 1;
    // 4:2:0: the brightness in blocks of 8, both colours in blocks of 16.
    const auto blocks = [](int length, int block) { return (long long)((length + block - 1) / block); };
    const long long luma = blocks(size.width(), 16) * 2 * blocks(size.height(), 16) * 2;
    const long long chroma = blocks(size.width(), 16) * blocks(size.height(), 16);
    std::printf("%lld\n", (luma + 2 * chroma) * 64 * 2);
    return 0;
}
