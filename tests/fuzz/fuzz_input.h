#pragma once
// What the fuzz targets share: the input as text or as a file of their own, and an App that
// reads the shipped resources, keeps its preferences in memory and logs nowhere.
//
// A target hands its input to the reader the app uses and accepts only the reader's documented
// error, platform::FileError: anything else that escapes (another exception, a sanitizer's
// report, a stack overflow) is a finding.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/core/app.h"
#include "platform/files/catalogue.h"
#include "platform/prefs/preference_store.h"
#include "platform/sim/temp_folder.h"

namespace fuzz {

inline std::string text_of(const std::uint8_t* data, std::size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// This process's folder for the files that readers take by path.
inline const platform::TempFolder& folder() {
  static const platform::TempFolder made("fuzz");
  return made;
}

// Writes the input to `name` in the folder; the file's path.
inline std::filesystem::path as_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const auto path = folder() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  return path;
}

// A fresh phone on the shipped resources and their catalogue.
inline std::unique_ptr<platform::App> quiet_app() {
  platform::AppOptions options;
  options.preferences = std::make_shared<platform::MemoryBackend>();
  auto app = std::make_unique<platform::App>(options);
  static const platform::Catalogue catalogue =
      platform::Catalogue::load(platform::default_resources() / "scenes" / "catalogue.json");
  app->scenes().set_catalogue(catalogue);
  return app;
}

}  // namespace fuzz
