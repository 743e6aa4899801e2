/*
 * Builds a Room from JSON, checking it on the way. Values missing from the document keep the
 * defaults of the structs. Each nested part opens a PathScope before it is read, so that a fault
 * found inside it is reported with its place in the document; a scope has to live as long as the
 * reading it covers.
 */
#include "platform/ar/room.h"

#include "platform/files/json_file.h"
#include "platform/files/json_reader.h"

namespace platform {

template <>
struct Codec<Pattern> : PlainCopy<Pattern> {
  static std::string kind() { return "a pattern (plain, checker, stripes)"; }
  // The names stand in the order of the enum's values; a new pattern needs its name at the same
  // place.
  static constexpr const char* names[] = {"plain", "checker", "stripes"};
  static void read(const Json& j, Pattern& out, LoadContext& c) { read_named(j, out, c, names, kind()); }
};

namespace {

void read_surface(JsonReader& r, const Json& j, Surface& s) {
  r.object(j, {"color", "second", "pattern", "tile"});
  r.optional(j, "color", s.color);
  r.optional(j, "second", s.second);
  r.optional(j, "pattern", s.pattern);
  // The range is checked only when the document gives a tile. Zero is refused as well as negative
  // sizes.
  if (r.optional(j, "tile", s.tile) && s.tile <= 0.0f) {
    PathScope at(r, "tile");
    r.fail("a tile is larger than 0");
  }
}

// The key is added to the path only on failure, below the scope the caller has open, as in floor
// and then size.
void positive(JsonReader& r, const char* key, Vec2 v) {
  if (v.x > 0.0f && v.y > 0.0f) return;
  PathScope at(r, key);
  r.fail("every size is larger than 0");
}

}  // namespace

Room Room::parse(const Json& doc, const std::string& source) {
  JsonReader r(source);
  Room room;
  // The keys the document may use at the top; a new section has to be named here as well as read
  // below.
  r.object(doc, {"name", "floor", "walls", "boxes", "ar"});
  r.optional(doc, "name", room.name);
  // A document without this section still gets a floor, 8 by 8 metres by default.
  if (doc.contains("floor")) {
    PathScope at(r, "floor");
    const Json& f = doc["floor"];
    r.object(f, {"size", "surface"});
    if (r.optional(f, "size", room.floor_size)) positive(r, "size", room.floor_size);
    if (f.contains("surface")) {
      PathScope s(r, "surface");
      read_surface(r, f["surface"], room.floor);
    }
  }
  if (doc.contains("walls")) {
    PathScope at(r, "walls");
    const Json& w = doc["walls"];
    r.object(w, {"height", "surface"});
    if (r.optional(w, "height", room.wall_height) && room.wall_height <= 0.0f) {
      PathScope h(r, "height");
      r.fail("a wall is higher than 0");
    }
    if (w.contains("surface")) {
      PathScope s(r, "surface");
      read_surface(r, w["surface"], room.walls);
    }
  }
  if (doc.contains("boxes")) {
    PathScope at(r, "boxes");
    const Json& list = doc["boxes"];
    if (!list.is_array()) expected(r, "an array of boxes", list);
    for (std::size_t i = 0; i < list.size(); ++i) {
      // Puts the index into the path, so a fault names the box it belongs to.
      PathScope in(r, i);
      RoomBox box;
      r.object(list[i], {"name", "base", "size", "yaw", "surface"});
      // Name, base and size have no useful default and must be given; yaw and surface may be left
      // out.
      r.required(list[i], "name", box.name);
      r.required(list[i], "base", box.base);
      r.required(list[i], "size", box.size);
      // All three sizes must be positive, since x and z span the top that becomes a surface for
      // plane detection and y sets its height.
      if (box.size.x <= 0.0f || box.size.y <= 0.0f || box.size.z <= 0.0f) {
        PathScope s(r, "size");
        r.fail("every size is larger than 0");
      }
      r.optional(list[i], "yaw", box.yaw);
      if (list[i].contains("surface")) {
        PathScope s(r, "surface");
        read_surface(r, list[i]["surface"], box.surface);
      }
      // Boxes keep the document's order, and plane detection lists its surfaces in that order
      // after the floor.
      room.boxes.push_back(box);
    }
  }
  if (doc.contains("ar")) {
    PathScope at(r, "ar");
    read_ar_settings(r, doc["ar"], room.ar);
  }
  return room;
}

Room Room::load(const std::filesystem::path& file) { return parse(read_json_file(file), file.string()); }

}  // namespace platform
