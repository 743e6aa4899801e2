/*
 * Keeps a texture's pixels and its identity (id, version, lifetime token) in step through copies
 * and moves. A copy gets new pixels under an identity of its own; a move hands over both, and
 * become_empty() then gives the source a new id, so that two textures never share one.
 */
#include "platform/render/texture.h"

#include <atomic>
#include <string>

#include "platform/core/failure.h"

namespace platform {

namespace {

// Ids are unique in the process, not per App: a texture can move between phones (a video
// frame), and two renderers must never mistake one texture for another either.
std::uint64_t next_id() noexcept {
  // The first id given is 1, so 0 never names a texture. Relaxed order is enough because only
  // uniqueness matters.
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

std::shared_ptr<const void> token() { return std::make_shared<const char>('\0'); }

}  // namespace

Texture::Texture() : id_(next_id()), alive_(token()) {}

Texture::Texture(const Texture& other)
    : width(other.width), height(other.height), bgra(other.bgra), id_(next_id()), alive_(token()) {}

Texture& Texture::operator=(const Texture& other) {
  if (this == &other) return *this;
  // A texture that was moved from has no token, so being assigned to starts a new lifetime.
  if (!alive_) alive_ = token();
  width = other.width;
  height = other.height;
  bgra = other.bgra;
  changed();
  return *this;
}

Texture::Texture(Texture&& other) noexcept
    : width(other.width),
      height(other.height),
      bgra(std::move(other.bgra)),
      id_(other.id_),
      version_(other.version_),
      alive_(std::move(other.alive_)) {
  other.become_empty();
}

Texture& Texture::operator=(Texture&& other) noexcept {
  if (this == &other) return *this;
  width = other.width;
  height = other.height;
  bgra = std::move(other.bgra);
  id_ = other.id_;
  version_ = other.version_;
  // Dropping the old token expires the identity this texture had until now.
  alive_ = std::move(other.alive_);
  other.become_empty();
  return *this;
}

void Texture::become_empty() noexcept {
  width = height = 0;
  bgra.clear();
  id_ = next_id();
  version_ = 0;
  alive_.reset();
}

void Texture::resize(int w, int h) {
  if (w < 0 || h < 0) throw Failure("a texture of " + std::to_string(w) + " x " + std::to_string(h) + " pixels");
  width = w;
  height = h;
  // Widened before multiplying: 30000 x 30000 x 4 would overflow an int.
  bgra.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
}

}  // namespace platform
