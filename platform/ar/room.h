#pragma once
// The simulated room the phone is in: a floor, walls around it and boxes standing on it (table
// tops and other furniture). The renderer draws it as the phone camera's picture; the AR service
// finds its planes.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/ar/ar_settings.h"
#include "platform/core/math.h"

namespace platform {

// How a surface is painted, so that motion over it is visible.
enum class Pattern { plain, checker, stripes };

struct Surface {
  Color color{0.6f, 0.6f, 0.6f, 1.0f};
  Color second{0.5f, 0.5f, 0.5f, 1.0f};
  Pattern pattern = Pattern::plain;
  // Size of one tile or stripe in metres.
  float tile = 0.5f;
};

struct RoomBox {
  std::string name;
  // Centre of the box's bottom face, on the floor.
  Vec3 base{0.0f};
  Vec3 size{1.0f};
  // Degrees about the vertical.
  float yaw = 0.0f;
  Surface surface;
  Vec3 top_centre() const { return base + Vec3(0.0f, size.y, 0.0f); }
};

struct Room {
  std::string name = "room";
  // The floor: a rectangle at height 0 centred on the origin (x by z, metres).
  Vec2 floor_size{8.0f, 8.0f};
  Surface floor;
  // Walls stand around the floor's edges.
  float wall_height = 3.0f;
  Surface walls;
  std::vector<RoomBox> boxes;
  // How the phone's AR finds the planes of this room.
  ArSettings ar;

  // Reads a room file; FileError naming the file and the JSON path of a fault.
  static Room load(const std::filesystem::path& file);
  static Room parse(const nlohmann::json& document, const std::string& source);
};

}  // namespace platform
