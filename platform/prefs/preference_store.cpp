/*
 * Reads are answered from values_, which is loaded from the backend once, at construction. A write
 * changes values_ at once, so the next read sees it, and is also noted in pending_ or erase_all_.
 * commit() hands those notes to the backend as one batch and clears them only on success, so a
 * failed batch goes out again together with whatever was written since.
 */
#include "platform/prefs/preference_store.h"

#include "platform/services/log.h"

namespace platform {

void MemoryBackend::commit(bool erase_all, const std::map<std::string, std::optional<PrefValue>>& changes) {
  if (erase_all) values_.clear();
  for (const auto& [key, value] : changes) {
    if (value)
      values_.insert_or_assign(key, *value);
    else
      values_.erase(key);
  }
}

PreferenceStore::PreferenceStore(std::shared_ptr<PreferenceBackend> backend, Log& log)
    : backend_(std::move(backend)), log_(log), values_(backend_->load()) {}

bool PreferenceStore::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

namespace {
template <class T>
T read(const PrefMap& values, std::string_view key, T fallback) {
  auto it = values.find(key);
  if (it == values.end()) return fallback;
  // No conversion between types: an int 3 read through get_float() gives the fallback, not 3.0.
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}
}  // namespace

int PreferenceStore::get_int(std::string_view key, int fallback) const { return read(values_, key, fallback); }
float PreferenceStore::get_float(std::string_view key, float fallback) const { return read(values_, key, fallback); }
std::string PreferenceStore::get_string(std::string_view key, std::string fallback) const {
  return read(values_, key, std::move(fallback));
}

void PreferenceStore::set(std::string_view key, PrefValue value) {
  // This copies the value because the next line moves from it; the order matters.
  values_.insert_or_assign(std::string(key), value);
  pending_.insert_or_assign(std::string(key), std::move(value));
}

void PreferenceStore::delete_key(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  // Noted even for a key not held here. It replaces a value still pending, so setting a key to 5
  // and then deleting it reaches the backend as one deletion.
  pending_.insert_or_assign(std::string(key), std::nullopt);
}

void PreferenceStore::delete_all() {
  values_.clear();
  // The erase covers earlier changes. Later ones collect afresh and are applied after it.
  pending_.clear();
  erase_all_ = true;
}

void PreferenceStore::commit() {
  if (!has_pending_changes()) return;
  try {
    backend_->commit(erase_all_, pending_);
  } catch (const std::exception& e) {
    // Taken before failure_ is overwritten, so a run of failing commits logs one error, not one
    // per attempt.
    const bool new_outage = failure_.empty();
    failure_ = "the preferences cannot be saved to " + backend_->describe() + ": " + e.what();
    if (new_outage) log_.error("The preferences could not be saved to " + backend_->describe() + ": " + e.what());
    return;
  }
  if (!failure_.empty()) log_.info("The preferences are saved to " + backend_->describe() + " again");
  failure_.clear();
  pending_.clear();
  erase_all_ = false;
  took_changes_ = true;
}

std::string PreferenceStore::saving_failure() const { return failure_.empty() ? backend_->not_kept() : failure_; }

bool PreferenceStore::has_unsaved_values() const {
  return has_pending_changes() || (took_changes_ && !backend_->not_kept().empty());
}

}  // namespace platform
