/*
 * Wraps the JSON operations of the record templates in plain functions; json_member gives nullptr
 * for a missing name, while json_add_member inserts a null value to be written over.
 */
#include "platform/files/record_codec.h"

#include <nlohmann/json.hpp>

namespace platform {

bool json_is_object(const Json& value) { return value.is_object(); }

const Json* json_member(const Json& object, std::string_view name) {
  const auto it = object.find(std::string(name));
  return it == object.end() ? nullptr : &*it;
}

void json_make_object(Json& out) { out = Json::object(); }

Json& json_add_member(Json& object, const char* name) { return object[name]; }

}  // namespace platform
