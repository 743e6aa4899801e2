// The localization data: a language file of 10,000 entries read into the table (from memory, and
// the whole LoadLanguage from the file), and a 1 MB localization table read into its rows, each
// next to one linear scan of the same bytes in memory, the least any reader of them costs; and the
// load of the shipped German file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "i18n/CSV.h"
#include "i18n/GameMultiLang.h"
#include "platform/core/app.h"
#include "platform/core/node.h"

using namespace platform;

namespace {

const std::string& language_file() {
  static const std::string text = [] {
    std::string t = "# 10,000 texts of an interface\n";
    for (int i = 0; i < 10000; ++i)
      t += "screen" + std::to_string(i / 40) + ".text" + std::to_string(i) +
           "=Tippen Sie auf „Weiter“, um zum nächsten Schritt zu gelangen.\\nSchritt " + std::to_string(i) + "\n";
    return t;
  }();
  return text;
}

const std::string& table_1mb() {
  static const std::string text = [] {
    std::string t = "Key,Deutsch,English,Bahasa Indonesia\n";
    for (int i = 0; t.size() < (1u << 20); ++i)
      t += "label" + std::to_string(i) + ",Richten Sie das Smartphone auf den Boden,\"Point the phone at the floor, " +
           std::to_string(i) + "\",Arahkan ponsel ke lantai\n";
    return t;
  }();
  return text;
}

// One pass over the bytes that the compiler cannot drop: the floor of any reader.
std::size_t scan(const std::string& bytes) {
  std::size_t sum = 0;
  for (const char c : bytes) sum += static_cast<unsigned char>(c) == '\n' ? 1 : 0;
  return sum;
}

void set_bytes(benchmark::State& state, const std::string& text) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_LanguageFile_Scan_10000Entries(benchmark::State& state) {
  const std::string& text = language_file();
  for (auto _ : state) benchmark::DoNotOptimize(scan(text));
  set_bytes(state, text);
}
BENCHMARK(BM_LanguageFile_Scan_10000Entries);

void BM_LanguageFile_Read_10000Entries(benchmark::State& state) {
  const std::string& text = language_file();
  GameMultiLang::Table table;
  for (auto _ : state) {
    table.clear();
    GameMultiLang::read_entries(text, table);
    benchmark::DoNotOptimize(table.size());
  }
  set_bytes(state, text);
}
BENCHMARK(BM_LanguageFile_Read_10000Entries);

// As a language change runs it: the preferences read, the file read from the disk, checked and
// read into the table.
void BM_LanguageFile_LoadLanguage_10000Entries(benchmark::State& state) {
  const auto root = std::filesystem::temp_directory_path() / ("rescue-ar-i18n-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(root / "Languages");
  std::filesystem::create_directories(root / "rooms");
  std::filesystem::copy_file(default_resources() / "rooms" / "room.json", root / "rooms" / "room.json");
  std::ofstream(root / "Languages" / "de.txt", std::ios::binary) << language_file();
  {
    AppOptions options;
    options.resources = root;
    options.preferences = std::make_shared<MemoryBackend>();
    App app(options);
    auto& loader = app.create_node("Language").add_component<GameMultiLang>();
    loader.defaultLang = "de";
    for (auto _ : state) {
      loader.LoadLanguage();
      benchmark::DoNotOptimize(GameMultiLang::Fields(app)->size());
    }
  }
  std::filesystem::remove_all(root);
  set_bytes(state, language_file());
}
BENCHMARK(BM_LanguageFile_LoadLanguage_10000Entries);

// The shipped German file, as each text of a screen reloads it before its lookup.
void BM_LanguageFile_LoadLanguage_Shipped(benchmark::State& state) {
  AppOptions options;
  options.preferences = std::make_shared<MemoryBackend>();
  App app(options);
  auto& loader = app.create_node("Language").add_component<GameMultiLang>();
  loader.defaultLang = "de";
  for (auto _ : state) {
    loader.LoadLanguage();
    benchmark::DoNotOptimize(GameMultiLang::Fields(app)->size());
  }
  state.counters["entries"] = static_cast<double>(GameMultiLang::Fields(app)->size());
}
BENCHMARK(BM_LanguageFile_LoadLanguage_Shipped);

void BM_Table_Scan_1MB(benchmark::State& state) {
  const std::string& text = table_1mb();
  for (auto _ : state) benchmark::DoNotOptimize(scan(text));
  set_bytes(state, text);
}
BENCHMARK(BM_Table_Scan_1MB);

void BM_Table_ReadRows_1MB(benchmark::State& state) {
  const std::string& text = table_1mb();
  CSV::Dictionary rows;
  for (auto _ : state) {
    rows.clear();
    CSV::read_rows(text, rows);
    benchmark::DoNotOptimize(rows.size());
  }
  state.counters["rows"] = static_cast<double>(rows.size());
  set_bytes(state, text);
}
BENCHMARK(BM_Table_ReadRows_1MB);

}  // namespace

BENCHMARK_MAIN();
