/*
 * Writes an indexed picture through libpng and removes the file unless every step succeeded. A
 * libpng error stores its text in the caller's string and jumps back to the setjmp in
 * write_png_file, so success and failure both pass through the same clean-up.
 */
#include "host/capture/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace host {

namespace {
void on_png_error(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  // libpng does not allow its error handler to return.
  png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp) {}
}  // namespace

bool write_png_file(const std::string& path, const uint8_t* indices, const uint8_t* palette, int width, int height,
                    std::string& error) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, on_png_error, on_png_warning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Allocated before setjmp, because a jump out of the block below would skip the destructor of a
  // vector created there.
  std::vector<png_bytep> rows(static_cast<size_t>(height));
  volatile bool ok = png && info;  // survives png's longjmp
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    // Three bytes per colour: index 2 takes palette bytes 6, 7 and 8.
    for (int i = 0; i < 256; ++i) colours[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    png_set_PLTE(png, info, colours, 256);
    // Flat-shaded pictures are long runs of one index: run-length matching
    // finds nearly all there is to find, in a fraction of the time.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_strategy(png, Z_RLE);
    png_set_compression_level(png, 1);
    for (int y = 0; y < height; ++y) rows[y] = const_cast<png_bytep>(indices + static_cast<size_t>(y) * width);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  } else {
    ok = false;
  }
  png_destroy_write_struct(&png, &info);
  // Bytes may still sit in stdio's buffer, so a full disk can first show here or at the close.
  if (std::fflush(file) != 0 || std::ferror(file)) {
    // An earlier message from libpng is kept, being nearer the cause.
    if (error.empty()) error = std::strerror(errno);
    ok = false;
  }
  if (std::fclose(file) != 0) {
    if (error.empty()) error = std::strerror(errno);
    ok = false;
  }
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace host
