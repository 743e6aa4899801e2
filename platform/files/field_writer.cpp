/*
 * Writes field values into JSON for state dumps, mirroring the forms that the codecs read. Floats,
 * alone or inside vectors, colours and rectangles, pass through shortest_decimal to stay readable.
 * References become node paths, or null when nothing is there. The small helpers let the header's
 * templates write arrays and text without the full JSON library.
 */
#include "platform/files/field_writer.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/core/app.h"

namespace platform {

double shortest_decimal(float v) {
  // This also catches -0, which compares equal to 0 and would otherwise be written with its sign.
  if (v == 0.0f) return 0.0;
  char text[32];
  // Without a precision, to_chars gives the fewest digits that read back as the same float. For
  // 0.1f that is "0.1", while plain widening would give 0.10000000149011612.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
  if (ec != std::errc()) return v;
  double d = 0.0;
  std::from_chars(text, end, d);
  return d;
}

void write_node_path(const Node* node, Json& out) {
  if (node)
    out = node->path();
  else
    out = nullptr;
}

void write_text(const std::string& text, Json& out) { out = text; }
void json_make_array(Json& out) { out = Json::array(); }
// The returned reference lasts only until the next append, which may move the elements, so fill
// each one before adding another.
Json& json_append(Json& array) {
  array.push_back(nullptr);
  return array.back();
}

namespace {
template <std::size_t N>
void write_floats(const float* v, Json& out) {
  out = Json::array();
  for (std::size_t i = 0; i < N; ++i) out.push_back(shortest_decimal(v[i]));
}
}  // namespace

void FieldWriter<bool>::write(const bool& v, Json& out) { out = v; }
void FieldWriter<int>::write(const int& v, Json& out) { out = v; }
void FieldWriter<unsigned>::write(const unsigned& v, Json& out) { out = v; }
void FieldWriter<float>::write(const float& v, Json& out) { out = shortest_decimal(v); }
void FieldWriter<double>::write(const double& v, Json& out) { out = v; }
void FieldWriter<std::string>::write(const std::string& v, Json& out) { out = v; }
void FieldWriter<Vec2>::write(const Vec2& v, Json& out) { write_floats<2>(&v[0], out); }
void FieldWriter<Vec3>::write(const Vec3& v, Json& out) { write_floats<3>(&v[0], out); }
void FieldWriter<Vec4>::write(const Vec4& v, Json& out) { write_floats<4>(&v[0], out); }
void FieldWriter<Color>::write(const Color& v, Json& out) {
  const float rgba[] = {v.r, v.g, v.b, v.a};
  write_floats<4>(rgba, out);
}
void FieldWriter<Rect>::write(const Rect& v, Json& out) {
  const float xywh[] = {v.x, v.y, v.width, v.height};
  write_floats<4>(xywh, out);
}
void FieldWriter<AssetRef>::write(const AssetRef& v, Json& out) { out = v.path; }

void FieldWriter<Template>::write(const Template& v, Json& out) {
  const Node* source = v.try_source();
  if (!source) {
    out = nullptr;
  } else if (source->scene()) {
    // A list holding one pair that starts with a string becomes an object, here {"node": path},
    // not a nested array.
    out = {{"node", source->path()}};
  } else if (const std::string file = source->app().template_file_of(*source); !file.empty()) {
    out = {{"template_file", file}};
  } else {
    out = {{"template", source->path()}};
  }
}

}  // namespace platform
