/*
 * Encodes an image through libpng's low-level write interface, handing over one row at a time and
 * turning each failure it detects into an exception.
 */
#include <png.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "harness/imagem.h"

void escreve_png(const Imagem& imagem, const std::string& caminho)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(caminho.c_str(), "wb"), &std::fclose);
    if (!f) throw std::runtime_error("cannot write " + caminho);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng: out of memory");
    }
    // libpng reports an error by jumping back here, where setjmp then returns non-zero. The file
    // was opened before this point, so the throw still closes it.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng failed writing " + caminho);
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, imagem.largura, imagem.altura, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are packed without padding: in an image 100 wide, row 2 starts at byte 600.
    for (int y = 0; y < imagem.altura; ++y)
        png_write_row(png, &imagem.rgb[static_cast<std::size_t>(y) * imagem.largura * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
}
