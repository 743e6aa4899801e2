#pragma once
// The preference store: integer, float and string values by string key that survive restarts.
// Writes collect during a frame and are committed together at its end, so a process killed after
// that frame loses nothing written in it. A key or value of any length or content is stored as
// given and never interpreted.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Log;

using PrefValue = std::variant<int, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

class PreferenceBackend {
 public:
  virtual ~PreferenceBackend() = default;
  // Everything stored, read when the store opens.
  virtual PrefMap load() = 0;
  // One frame's changes, atomically: first everything is erased if `erase_all`, then each key is
  // written (a value) or deleted (nullopt). Throws Failure when the write fails; nothing of it
  // is applied then.
  virtual void commit(bool erase_all, const std::map<std::string, std::optional<PrefValue>>& changes) = 0;
  // Where the values live, for messages.
  virtual std::string describe() const = 0;
  // Why what this backend takes is lost when the process ends; empty for one that keeps it.
  virtual std::string not_kept() const { return {}; }
};

// Keeps values in memory only; for unit tests. The values outlive a store that uses it, so a
// test can "restart" by opening a new store on the same backend.
class MemoryBackend : public PreferenceBackend {
 public:
  MemoryBackend() = default;
  // In place of a store file that cannot be used, for the reason given: the values of this run
  // are lost at its end.
  explicit MemoryBackend(std::string instead_of_file) : instead_of_file_(std::move(instead_of_file)) {}

  PrefMap load() override { return values_; }
  void commit(bool erase_all, const std::map<std::string, std::optional<PrefValue>>& changes) override;
  std::string describe() const override { return "memory"; }
  std::string not_kept() const override { return instead_of_file_; }

 private:
  PrefMap values_;
  std::string instead_of_file_;
};

class PreferenceStore {
 public:
  PreferenceStore(std::shared_ptr<PreferenceBackend> backend, Log& log);

  bool has_key(std::string_view key) const;
  // The stored value, or `fallback` when the key is absent or holds another type.
  int get_int(std::string_view key, int fallback = 0) const;
  float get_float(std::string_view key, float fallback = 0.0f) const;
  std::string get_string(std::string_view key, std::string fallback = {}) const;
  void set_int(std::string_view key, int value) { set(key, value); }
  void set_float(std::string_view key, float value) { set(key, value); }
  void set_string(std::string_view key, std::string value) { set(key, std::move(value)); }
  void delete_key(std::string_view key);
  void delete_all();

  const PrefMap& values() const { return values_; }
  bool has_pending_changes() const { return erase_all_ || !pending_.empty(); }
  // Writes what changed since the last commit. A failure is logged and the changes stay
  // pending for the next commit.
  void commit();
  const PreferenceBackend& backend() const { return *backend_; }

  // Why the values written are not reaching the disk: the error of the last commit, which
  // failed, or why the store keeps them in memory only. Empty while saving works.
  std::string saving_failure() const;
  bool saving_fails() const { return !saving_failure().empty(); }
  // True when a process ending now would lose values: changes no commit has written yet, or
  // any value written to a store kept in memory in place of its file.
  bool has_unsaved_values() const;

 private:
  void set(std::string_view key, PrefValue value);

  std::shared_ptr<PreferenceBackend> backend_;
  Log& log_;
  PrefMap values_;
  std::map<std::string, std::optional<PrefValue>> pending_;
  bool erase_all_ = false;
  // The last commit's failure; empty when it succeeded.
  std::string failure_;
  // A commit has taken changes (which a store in memory then loses).
  bool took_changes_ = false;
};

}  // namespace platform
