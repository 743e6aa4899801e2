/*
 * Converts JSON values into typed fields, failing through the LoadContext with the place and the
 * kind that was expected. Each read checks the JSON type first, then the range, then assigns.
 * References to nodes and templates can't be settled while values are being read, so their readers
 * queue a deferred step that resolves them later. The helpers at the top also serve the templates
 * in the header, which see only the JSON library's declarations.
 */
#include "platform/files/field_codec.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

namespace platform {

void LoadContext::fail(const std::string& message) const { throw FileError(place() + ": " + message); }

std::string json_type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    // Integers and other numbers are told apart so that 1.5 given for an int reads "expected an
    // integer, got a number".
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    // The length is included because a wrong count is a common mismatch: two numbers for a Vec3
    // give "expected an array of 3 numbers, got an array of 2".
    case Json::value_t::array: return "an array of " + std::to_string(value.size());
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

void expected(LoadContext& context, const std::string& what, const Json& got) {
  context.fail("expected " + what + ", got " + json_type_name(got));
}

void allow_keys(LoadContext& context, const Json& value, std::initializer_list<std::string_view> allowed) {
  for (const auto& [key, v] : value.items())
    if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
      // The scope adds the offending key to the context's place, so the message points at the key
      // and not at the object holding it.
      PathScope at(context, key);
      context.fail("unknown key '" + key + "'");
    }
}

// The first match in component order wins. Components without type information are passed over.
Component* find_component_named(Node& node, std::string_view type_name) {
  for (const auto& c : node.components())
    if (const TypeInfo* t = c->type_info(); t && t->is_a(type_name)) return c.get();
  return nullptr;
}

// Both a value that isn't a string and a name that isn't listed end in expected, which never
// returns, so no index is needed for failure.
std::size_t read_enum_name(const Json& j, LoadContext& c, const char* const* names, std::size_t count,
                           const std::string& kind) {
  if (j.is_string())
    for (std::size_t i = 0; i < count; ++i)
      if (j.get_ref<const std::string&>() == names[i]) return i;
  expected(c, kind, j);
}

// The key count must match exactly: {"node": "a"} has one key and passes, while {"node": "a", "x":
// 1} has two without a "component" and is refused. An empty type in the result means that none was
// given.
std::optional<ComponentRef> read_component_ref(const Json& j, LoadContext& c, const std::string& kind) {
  if (j.is_null()) return std::nullopt;
  if (j.is_string()) return ComponentRef{j.get<std::string>(), {}};
  const bool has_type = j.is_object() && j.contains("component");
  if (j.is_object() && j.contains("node") && j["node"].is_string() && (!has_type || j["component"].is_string()) &&
      j.size() == (has_type ? 2u : 1u))
    return ComponentRef{j["node"].get<std::string>(), has_type ? j["component"].get<std::string>() : std::string()};
  expected(c, kind, j);
}

std::size_t json_array_size(const Json& j, LoadContext& c, const std::string& kind) {
  if (!j.is_array()) expected(c, kind, j);
  return j.size();
}

const Json& json_element(const Json& j, std::size_t index) { return j[index]; }

namespace {

// A number as written in a message: the library writes NaN and infinities as null.
std::string number_text(const Json& j) {
  if (j.is_number_float() && !std::isfinite(j.get<double>()))
    return std::isnan(j.get<double>()) ? "NaN" : j.get<double>() > 0 ? "infinity" : "-infinity";
  return j.dump();
}

// Whether the number `j` holds stays finite as a float: NaN and infinities (which a document
// built in code can hold) do not, nor do numbers beyond a float's range, which narrowing would
// make infinite.
bool fits_in_float(const Json& j) {
  // The comparison is made in double, before any narrowing: 1e39 is finite here but beyond the
  // largest float, so it is refused.
  const double v = j.get<double>();
  return std::isfinite(v) && std::fabs(v) <= static_cast<double>(std::numeric_limits<float>::max());
}

// A number as the float it is kept in; refused when it does not fit.
float narrow_to_float(const Json& j, LoadContext& c) {
  // Both calls to fail below leave by exception, so this is the only way a value is returned.
  if (fits_in_float(j)) return static_cast<float>(j.get<double>());
  if (!std::isfinite(j.get<double>())) c.fail(number_text(j) + " is not a finite number");
  c.fail("the number " + number_text(j) + " does not fit in a 32-bit float (at most about ±3.4e38)");
}

// The integer `j` holds, in 64 bits, when it fits there as a signed one. The library keeps
// integers from 2^63 on as unsigned: read as signed, they would wrap (2^64 - 1 to -1).
std::optional<long long> signed_integer(const Json& j) {
  // 2^63 - 1 passes this test and 2^63 doesn't. The unsigned check comes first because a negative
  // number read as unsigned would look huge.
  if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<long long>::max()))
    return std::nullopt;
  return j.get<long long>();
}

// Requires room for `count` floats at `out`. When an element is refused, those before it have
// already been written.
void read_floats(const Json& j, float* out, std::size_t count, const std::string& kind, LoadContext& c) {
  if (!j.is_array() || j.size() != count) expected(c, kind, j);
  for (std::size_t i = 0; i < count; ++i) {
    if (j[i].is_number() && fits_in_float(j[i])) {
      out[i] = static_cast<float>(j[i].get<double>());
      continue;
    }
    // The path scope is made only for an element that is about to fail, so good arrays don't pay
    // for it. narrow_to_float can't return here, as fits_in_float has already said no; it is
    // called for its message.
    PathScope at(c, i);
    if (!j[i].is_number()) expected(c, "a number", j[i]);
    narrow_to_float(j[i], c);
  }
}

template <int N>
std::string numbers_kind() {
  return "an array of " + std::to_string(N) + " numbers";
}

}  // namespace

std::string Codec<bool>::kind() { return "a boolean"; }
void Codec<bool>::read(const Json& j, bool& out, LoadContext& c) {
  if (!j.is_boolean()) expected(c, kind(), j);
  out = j.get<bool>();
}

std::string Codec<int>::kind() { return "an integer"; }
void Codec<int>::read(const Json& j, int& out, LoadContext& c) {
  // is_number_integer accepts signed and unsigned integers but not 1.0, which the library holds as
  // a float.
  if (!j.is_number_integer()) expected(c, kind(), j);
  const auto v = signed_integer(j);
  // The empty optional must be tested before *v is read. 2147483648 fits in 64 bits but is one
  // above the largest int, so it is refused and not wrapped to a negative value.
  if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
    c.fail("integer " + j.dump() + " does not fit in 32 bits");
  out = static_cast<int>(*v);
}

std::string Codec<unsigned>::kind() { return "a whole number from 0 to 4294967295"; }
void Codec<unsigned>::read(const Json& j, unsigned& out, LoadContext& c) {
  if (!j.is_number_integer()) expected(c, kind(), j);
  const auto v = signed_integer(j);
  if (!v || *v < 0 || *v > 0xFFFFFFFFll) c.fail(j.dump() + " is not " + kind());
  out = static_cast<unsigned>(*v);
}

std::string Codec<float>::kind() { return "a number"; }
void Codec<float>::read(const Json& j, float& out, LoadContext& c) {
  if (!j.is_number()) expected(c, kind(), j);
  out = narrow_to_float(j, c);
}

std::string Codec<double>::kind() { return "a number"; }
void Codec<double>::read(const Json& j, double& out, LoadContext& c) {
  if (!j.is_number()) expected(c, kind(), j);
  out = j.get<double>();
  if (!std::isfinite(out)) c.fail(number_text(j) + " is not a finite number");
}

std::string Codec<std::string>::kind() { return "a string"; }
void Codec<std::string>::read(const Json& j, std::string& out, LoadContext& c) {
  if (!j.is_string()) expected(c, kind(), j);
  out = j.get<std::string>();
}

std::string Codec<Vec2>::kind() { return numbers_kind<2>(); }
// read_floats writes through a pointer to the first component, so the vector types must keep their
// components side by side in order.
void Codec<Vec2>::read(const Json& j, Vec2& out, LoadContext& c) { read_floats(j, &out[0], 2, kind(), c); }
std::string Codec<Vec3>::kind() { return numbers_kind<3>(); }
void Codec<Vec3>::read(const Json& j, Vec3& out, LoadContext& c) { read_floats(j, &out[0], 3, kind(), c); }
std::string Codec<Vec4>::kind() { return numbers_kind<4>(); }
void Codec<Vec4>::read(const Json& j, Vec4& out, LoadContext& c) { read_floats(j, &out[0], 4, kind(), c); }

std::string Codec<Color>::kind() { return "a colour ([r, g, b] or [r, g, b, a], 0 to 1)"; }
void Codec<Color>::read(const Json& j, Color& out, LoadContext& c) {
  // Alpha starts at 1 and stays so when three numbers are given: [1, 0, 0] becomes opaque red. Any
  // other length is checked against 4, so two or five numbers fail with the colour message. The 0
  // to 1 range is not enforced.
  float v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  read_floats(j, v, j.is_array() && j.size() == 3 ? 3 : 4, kind(), c);
  out = Color{v[0], v[1], v[2], v[3]};
}

std::string Codec<Rect>::kind() { return "a rectangle ([x, y, width, height])"; }
void Codec<Rect>::read(const Json& j, Rect& out, LoadContext& c) {
  float v[4];
  read_floats(j, v, 4, kind(), c);
  out = Rect{v[0], v[1], v[2], v[3]};
}

std::string Codec<AssetRef>::kind() { return "a resource path"; }
void Codec<AssetRef>::read(const Json& j, AssetRef& out, LoadContext& c) {
  if (!j.is_string()) expected(c, kind(), j);
  out.path = j.get<std::string>();
  // An empty path means no asset and is accepted before the file check, which would otherwise
  // refuse it, since the resources folder itself isn't a regular file.
  if (out.path.empty()) return;
  const std::filesystem::path relative(out.path);
  // Two dots are looked for anywhere in the text, so a name like a..b.png is refused as well as
  // ../b.png.
  if (relative.is_absolute() || out.path.find("..") != std::string::npos)
    c.fail("resource path '" + out.path + "' must stay inside resources/");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(c.resources() / relative, ec))
    c.fail("no resource '" + out.path + "' in " + c.resources().string());
}

std::string Codec<Handle<Node>>::kind() { return "a node path or null"; }
void Codec<Handle<Node>>::read(const Json& j, Handle<Node>& out, LoadContext& c) {
  // Cleared first, so null leaves an empty handle and an old target doesn't linger until the
  // deferred step runs.
  out.reset();
  if (j.is_null()) return;
  if (!j.is_string()) expected(c, kind(), j);
  // The path is captured by value but the field by reference, so the field must stay at its
  // address until the deferred step has run. The array codec fits this by resizing once before it
  // reads its elements.
  c.defer([&out, path = j.get<std::string>()](LoadContext& ctx) { out = ctx.resolve_node(path); });
}

std::string Codec<Template>::kind() {
  return "{\"template\": name}, {\"template_file\": path}, {\"node\": path} or null";
}
void Codec<Template>::read(const Json& j, Template& out, LoadContext& c) {
  out = Template();
  if (j.is_null()) return;
  if (!j.is_object()) expected(c, kind(), j);
  // The JSON is copied into the step, which therefore doesn't depend on the caller's value staying
  // alive.
  c.defer([&out, j](LoadContext& ctx) { out = ctx.resolve_template(j); });
}
// A template whose source was itself copied is pointed at the copy, so the new tree uses its own
// node; a source outside the map stays shared. The static_cast relies on a node being mapped to a
// node.
void Codec<Template>::copy(const Template& from, Template& to, const Remap& r) {
  to = from;
  if (Node* source = from.try_source()) {
    auto it = r.find(source);
    if (it != r.end()) to = Template(*static_cast<Node*>(it->second));
  }
}

}  // namespace platform
