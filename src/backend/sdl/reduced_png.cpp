/*
 * Shrinks a PNG while libpng hands it over row by row, so memory holds one full-width row and one
 * row of running sums besides the small result. DecodeReducedPng owns the buffers and the surface,
 * PngFile owns the file and the libpng reader, and ReadReduced does the work between them.
 * ReadHeader has to run first, because the transforms and block sizes depend on what it read. A
 * libpng error surfaces as a false return, which DecodeReducedPng turns into null.
 */
#include "backend/sdl/reduced_png.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace backend {

namespace {

// libpng reports errors by jumping back here: nothing with a destructor lives in between.
bool ReadHeader(png_structp png, png_infop info, std::FILE* file, PngSize& size) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_read_info(png, info);
    size.width = static_cast<int>(png_get_image_width(png, info));
    size.height = static_cast<int>(png_get_image_height(png, info));
    size.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    return size.width > 0 && size.height > 0;
}

// `row`, `sums` and `out` belong to the caller, so an error jump out of the row loop skips no
// destructor and a half-filled surface can still be freed.
bool ReadReduced(png_structp png, png_infop info, std::FILE* file, int halvings,
                 std::vector<png_byte>& row, std::vector<std::uint32_t>& sums, SDL_Surface*& out) {
    PngSize size;
    if (!ReadHeader(png, info, file, size) || size.interlaced)
        return false;
    // Set again because ReadHeader's jump point died when that function returned; a later error
    // must land in this frame.
    if (setjmp(png_jmpbuf(png)))
        return false;
    // Whatever the file holds becomes 8-bit B, G, R, A: ARGB8888 in a little-endian word.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_read_update_info(png, info);
    // The loop below reads four bytes per pixel from `row`, so any other layout is refused before
    // the buffer is sized.
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(size.width) * 4)
        return false;

    const int outW = std::max(1, size.width >> halvings);
    // With halvings 2, a width of 1283 gives 320 blocks of 4 and leaves out columns 1280 to 1282;
    // a width of 3 gives one block of 3.
    const int outH = std::max(1, size.height >> halvings);
    // A side shorter than a block is averaged whole.
    const int blockW = size.width >> halvings ? 1 << halvings : size.width;
    const int blockH = size.height >> halvings ? 1 << halvings : size.height;
    const std::uint32_t count = static_cast<std::uint32_t>(blockW) * blockH;
    out = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out)
        return false;
    row.resize(static_cast<std::size_t>(size.width) * 4);
    sums.assign(static_cast<std::size_t>(outW) * 4, 0);
    // Rows past the last whole block are never read; the reader is simply destroyed after that.
    for (int y = 0; y < outH * blockH; ++y) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < outW * blockW; ++x)
            for (int c = 0; c < 4; ++c)
                sums[static_cast<std::size_t>(x / blockW) * 4 + c] +=
                    row[static_cast<std::size_t>(x) * 4 + c];
        if ((y + 1) % blockH != 0)
            continue;
        auto* pixels = static_cast<std::uint8_t*>(out->pixels) + (y / blockH) * out->pitch;
        // Adding half the count rounds to nearest: a 2 x 2 block summing to 10 gives (10 + 2) / 4
        // = 3.
        for (std::size_t i = 0; i < sums.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>((sums[i] + count / 2) / count);
        std::fill(sums.begin(), sums.end(), 0);
    }
    return true;
}

// One file and one libpng reader, both let go on every way out.
class PngFile {
  public:
    // Each step needs the one before, so a failure anywhere leaves `info_` null, which is all ok()
    // has to test.
    explicit PngFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
        if (file_)
            png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngFile() {
        if (png_)
            png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
        if (file_)
            std::fclose(file_);
    }
    PngFile(const PngFile&) = delete;
    PngFile& operator=(const PngFile&) = delete;

    bool ok() const { return info_ != nullptr; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    std::FILE* file() const { return file_; }

  private:
    std::FILE* file_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

}  // namespace

bool ReadPngSize(const std::string& path, PngSize& size) {
    PngFile f(path);
    return f.ok() && ReadHeader(f.png(), f.info(), f.file(), size);
}

SDL_Surface* DecodeReducedPng(const std::string& path, int halvings) {
    PngFile f(path);
    if (!f.ok())
        return nullptr;
    std::vector<png_byte> row;
    std::vector<std::uint32_t> sums;
    SDL_Surface* out = nullptr;
    // A failure after the surface was made leaves it partly filled: it is freed here, not
    // returned.
    if (!ReadReduced(f.png(), f.info(), f.file(), halvings, row, sums, out) && out) {
        SDL_FreeSurface(out);
        out = nullptr;
    }
    return out;
}

}  // namespace backend
