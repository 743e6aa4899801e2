/*
 * Wraps std::vector so that indexing, erasing and resizing check their argument first and throw
 * IndexOutOfRange. Iterators and items() reach the same storage without that check.
 */
#pragma once
// Array: the app's arrays and lists, read with checked access. An index outside the array throws
// IndexOutOfRange instead of reading past the end.

#include <concepts>
#include <initializer_list>
#include <vector>

#include "platform/core/failure.h"

namespace platform {

// T cannot be bool where elements are indexed: std::vector<bool> returns proxies, which do not
// bind to T&.
template <class T>
class Array {
 public:
  using value_type = T;
  using iterator = typename std::vector<T>::iterator;
  using const_iterator = typename std::vector<T>::const_iterator;

  Array() = default;
  Array(std::initializer_list<T> items) : items_(items) {}
  explicit Array(std::vector<T> items) : items_(std::move(items)) {}

  template <std::integral I>
  T& operator[](I index) {
    return items_[check(index)];
  }
  template <std::integral I>
  const T& operator[](I index) const {
    return items_[check(index)];
  }

  int size() const { return static_cast<int>(items_.size()); }
  bool empty() const { return items_.empty(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  // May reallocate, after which references and iterators taken earlier are invalid.
  void push_back(T item) { items_.push_back(std::move(item)); }
  void clear() { items_.clear(); }
  // Growing adds value-initialized elements; shrinking drops them from the end.
  void resize(int size) { items_.resize(check_size(size)); }
  // Later elements move down by one. An index equal to size() throws as well.
  void erase_at(int index) { items_.erase(items_.begin() + check(index)); }

  std::vector<T>& items() { return items_; }
  const std::vector<T>& items() const { return items_; }

  bool operator==(const Array&) const = default;

 private:
  template <std::integral I>
  std::size_t check(I index) const {
    // With three items, 2 passes while 3 and -1 throw; an empty array refuses every index. The
    // sign is tested before the cast, which would turn -1 into a huge number.
    if (index < 0 || static_cast<unsigned long long>(index) >= items_.size())
      throw IndexOutOfRange(static_cast<long long>(index), items_.size());
    return static_cast<std::size_t>(index);
  }
  static std::size_t check_size(int size) {
    // Cast unchecked, a negative size would ask for an enormous allocation.
    if (size < 0) throw IndexOutOfRange(size, 0);
    return static_cast<std::size_t>(size);
  }

  std::vector<T> items_;
};

// Checked access for plain vectors.
template <class T, std::integral I>
auto& checked_at(std::vector<T>& items, I index) {
  // The reference returned lasts only until the vector reallocates or drops the element.
  if (index < 0 || static_cast<unsigned long long>(index) >= items.size())
    throw IndexOutOfRange(static_cast<long long>(index), items.size());
  return items[static_cast<std::size_t>(index)];
}

}  // namespace platform
