#pragma once
// Reading the project's JSON files, with errors that name the file and the place in it.

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/files/input_file.h"

namespace platform {

using Json = nlohmann::json;

// Parses a JSON file. FileError when it is missing, unreadable or not JSON (with line and
// column).
Json read_json_file(const std::filesystem::path& file);
// Parses JSON text; `source` names it in errors.
Json parse_json(const std::string& text, const std::string& source);

// A JSON pointer ("/nodes/0/name") from its parts.
std::string json_pointer(const std::vector<std::string>& parts);

}  // namespace platform
