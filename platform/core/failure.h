#pragma once
// Failures the engine reports. The app's code expects its references set and its arrays long
// enough; where they are not, one of these is thrown, the guard around the running hook logs it
// and the frame loop goes on.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace platform {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A reference that was never set, or whose target has been destroyed.
class EmptyReference : public Failure {
 public:
  using Failure::Failure;
};

// An index outside an array of the app.
class IndexOutOfRange : public Failure {
 public:
  IndexOutOfRange(long long index, std::size_t size);
};

// A file that cannot be used: missing, unreadable or malformed. The message names the file and,
// for structured files, the place inside it.
class FileError : public Failure {
 public:
  using Failure::Failure;
};

// Readable name of a C++ type, for messages.
std::string type_label(const std::type_info& type);

template <class T>
std::string type_label() {
  return type_label(typeid(T));
}

}  // namespace platform
