/*
 * Saves and loads pictures as PNG through libpng, between files and a tightly packed buffer of
 * four bytes per pixel, blue first. Errors inside libpng reach png_failed, which stores the
 * message and jumps back to the setjmp of the running function; that branch frees the libpng
 * structs and throws a FileError. The setjmp must therefore come before the first call that reads
 * or writes the file.
 */
#include "platform/files/image_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

#include <unistd.h>

#include "platform/core/failure.h"
#include "platform/files/input_file.h"

namespace platform {

namespace {

// Closes the stream on each way out, including the throws after a failed libpng call.
struct File {
  std::FILE* f;
  ~File() {
    if (f) std::fclose(f);
  }
};

// libpng requires its error handler not to return. The message is copied into the caller's string
// before the jump, as it may not outlive it.
[[noreturn]] void png_failed(png_structp png, png_const_charp message) {
  *static_cast<std::string*>(png_get_error_ptr(png)) = message;
  png_longjmp(png, 1);
}

}  // namespace

void write_png(const std::filesystem::path& file, const Texture& picture) {
  // The size must match exactly, since the row pointers below are computed from it: a 2 by 3
  // picture needs 24 bytes.
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.bgra.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
    throw FileError(file.string() + ": no picture to write");
  File out{std::fopen(file.c_str(), "wb")};
  if (!out.f) throw FileError(file.string() + ": cannot write the picture");
  std::string error;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, png_failed, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw FileError(file.string() + ": out of memory");
  }
  // Built before setjmp, so that a jump back doesn't pass over the vector's destructor. The
  // const_cast is there because libpng takes rows as non-const pointers.
  std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
  for (int y = 0; y < picture.height; ++y)
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(picture.bgra.data() + static_cast<std::size_t>(y) * picture.width * 4);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw FileError(file.string() + ": " + error);
  }
  png_init_io(png, out.f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  // PNG stores red first, so libpng swaps the channels as the rows go out. This must be set before
  // the image is written.
  png_set_bgr(png);
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

Texture read_png(const std::filesystem::path& file) {
  const int fd = open_input_file(file);
  File in{::fdopen(fd, "rb")};
  // fdopen takes over the descriptor only when it succeeds; on failure it must be closed by hand.
  if (!in.f) {
    ::close(fd);
    throw FileError(file.string() + ": cannot open the picture");
  }
  std::string error;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, png_failed, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw FileError(file.string() + ": out of memory");
  }
  // Declared before setjmp for the same reason as the rows in write_png.
  Texture picture;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw FileError(file.string() + ": not a readable PNG: " + error);
  }
  png_init_io(png, in.f);
  png_read_info(png, info);
  const auto width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  // png_error goes through png_failed, so a bad size shares the cleanup above. The limit keeps the
  // buffer to at most 8192 * 8192 * 4 = 268435456 bytes.
  if (width == 0 || height == 0 || width > 8192 || height > 8192) png_error(png, "the picture's size is out of range");
  // Together these turn palette, grey, 16-bit and alpha-less pictures into 8-bit BGRA, which the
  // stride of width * 4 below depends on. They must be set before png_read_update_info applies
  // them.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_read_update_info(png, info);
  picture.resize(static_cast<int>(width), static_cast<int>(height));
  rows.resize(height);
  // The rows point into the picture's own buffer, so it must have its final size by now. At width
  // 100, row 2 starts at byte 800.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = picture.bgra.data() + static_cast<std::size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return picture;
}

}  // namespace platform
