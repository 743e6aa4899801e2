/*
 * Builds the message for a bad index and the readable type names used in messages.
 */
#include "platform/core/failure.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace platform {

IndexOutOfRange::IndexOutOfRange(long long index, std::size_t size)
    : Failure("index " + std::to_string(index) + " is out of range for an array of " +
              std::to_string(size)) {}

std::string type_label(const std::type_info& type) {
  int status = 0;
  // The demangler returns malloc memory, hence std::free.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string text = status == 0 && name ? name.get() : type.name();
  // Cuts the 10 characters of the prefix: platform::Camera reads as Camera.
  if (text.rfind("platform::", 0) == 0) text.erase(0, 10);
  return text;
}

}  // namespace platform
