#pragma once
// Class-wide values of the app's classes, one slot per type and per App, so that two Apps (two
// phones) can run side by side in one process. Reach a slot through a small accessor named after
// the field, e.g. `PlayerPrefsManager::instance(app())`.

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace platform {

class StateSlots {
 public:
  template <class T>
  T& get() {
    auto& slot = slots_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }
  void clear() { slots_.clear(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

}  // namespace platform
