#pragma once
// A reference to an asset (sprite, mesh, clip, font) by its path under resources/.

#include <string>

namespace platform {

struct AssetRef {
  std::string path;
  bool empty() const { return path.empty(); }
  bool operator==(const AssetRef&) const = default;
};

}  // namespace platform
