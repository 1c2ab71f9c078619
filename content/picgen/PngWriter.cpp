// PngWriter: the libpng write path (one call per row, no interlace).
#include "PngWriter.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace picgen {

// Returns true only if opening, encoding and closing the file all succeed.
bool writePng(const Canvas& canvas, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "picgen: cannot write %s\n", path.c_str());
        return false;
    }
    // Built before setjmp: a jump back from libpng must not skip a destructor.
    std::vector<png_byte> row(static_cast<std::size_t>(canvas.width()) * 4);
    // With null error handlers, libpng reports errors by jumping back to the setjmp below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // setjmp returns nonzero when libpng jumps back after an error; both structs are then
    // destroyed and the file closed before returning false.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        std::fprintf(stderr, "picgen: PNG encoding failed for %s\n", path.c_str());
        return false;
    }
    png_init_io(png, file);
    // 8 bits per channel RGBA, sized from the canvas, with rows written top down.
    png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width()),
        static_cast<png_uint_32>(canvas.height()), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Colour& pixel = canvas.at(x, y);
            // Channels are rounded and clamped through toByte; the one row buffer is refilled for
            // every row.
            row[x * 4 + 0] = toByte(pixel.red);
            row[x * 4 + 1] = toByte(pixel.green);
            row[x * 4 + 2] = toByte(pixel.blue);
            row[x * 4 + 3] = toByte(pixel.alpha);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered data is written out at fclose, so its failure also makes the call fail.
    const bool closed = std::fclose(file) == 0;
    if (!closed)
        std::fprintf(stderr, "picgen: cannot finish %s\n", path.c_str());
    return closed;
}

} // namespace picgen
