#pragma once
// A picture on the CPU: a PNG read from a file, the screen or a camera read back, what a raw
// image shows (a remote phone's video frame). 8-bit blue, green, red, alpha per pixel; rows from
// the top of the picture down.
//
// A renderer keeps a GPU copy of each texture it draws. It finds the copy by the texture's id,
// which no other texture in the process ever gets (an address can come back for a new texture),
// uploads again when the version moved, and frees the copy once the texture's lifetime token has
// expired. Whoever writes the pixels calls changed().

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class Texture {
 public:
  Texture();
  // The same pixels, as a texture of its own.
  Texture(const Texture& other);
  // Takes the other's pixels and stays itself, changed.
  Texture& operator=(const Texture& other);
  // Takes the pixels and the identity. The texture moved from is empty and still a texture of
  // its own, but without a lifetime token until it is assigned: a renderer draws it right and
  // keeps its copy for one frame only.
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  ~Texture() = default;

  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;

  // Sets the size with room for its pixels: new ones are black and transparent, the others are
  // left for the caller to write. Failure for a negative size.
  void resize(int width, int height);
  // After writing the pixels: a renderer uploads them again.
  void changed() { ++version_; }

  std::uint64_t id() const { return id_; }
  std::uint64_t version() const { return version_; }
  // Expires when the texture is destroyed (is expired for one moved from).
  std::weak_ptr<const void> lifetime() const { return alive_; }

 private:
  void become_empty() noexcept;

  std::uint64_t id_;
  std::uint64_t version_ = 0;
  std::shared_ptr<const void> alive_;
};

}  // namespace platform
