/*
 * Both readers use libpng's two-step simplified API: begin reads the header into a png_image, the
 * code picks an output format and sizes its buffers from it, and finish decodes the pixels.
 * ADD_FAILURE marks the test as failed without stopping it, so a failed read also returns an empty
 * result.
 */
#include "tests/support/png_reader.h"

#include <gtest/gtest.h>
#include <png.h>

namespace test {

Picture read_png(const std::filesystem::path& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << path << ": " << image.message;
    return picture;
  }
  image.format = PNG_FORMAT_RGB;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  // The size macro goes by the format, so that is set first: 320x200 in RGB takes 192000 bytes.
  picture.rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
    ADD_FAILURE() << path << ": " << image.message;
    picture = Picture{};
  }
  png_image_free(&image);
  return picture;
}

std::vector<uint8_t> read_png_indices(const std::filesystem::path& path, int& width, int& height) {
  // Both sizes stay 0 on a failure, as they are set only after a full decode.
  width = height = 0;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  if ((image.format & PNG_FORMAT_FLAG_COLORMAP) == 0 || (image.format & PNG_FORMAT_FLAG_ALPHA) != 0) {
    // Begin has succeeded and finish will not run, so the read state is released here.
    png_image_free(&image);
    ADD_FAILURE() << path << ": not a palette PNG without transparency";
    return {};
  }
  // A palette file read into a colour map of the same format keeps its own
  // palette, so the indices are the file's.
  image.format = PNG_FORMAT_RGB_COLORMAP;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  std::vector<uint8_t> colormap(PNG_IMAGE_COLORMAP_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, colormap.data())) {
    ADD_FAILURE() << path << ": " << image.message;
    return {};
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  png_image_free(&image);
  return pixels;
}

}  // namespace test
