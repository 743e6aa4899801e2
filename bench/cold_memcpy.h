#pragma once
// The baseline the picture paths are measured against: one memcpy of a frame's bytes from memory
// to memory, not from the cache. Before each copy both buffers are flushed out of every cache
// level (clflush, line by line, then a fence), so the copy reads and writes main memory as a
// frame that has not been touched for a while does. The benchmarks take one such copy beside
// each measured frame, in the same run, and report the path as a ratio to their mean.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

class ColdMemcpy {
 public:
  explicit ColdMemcpy(std::size_t bytes) : from_(bytes), to_(bytes, 0) {
    for (std::size_t i = 0; i < bytes; ++i) from_[i] = static_cast<std::uint8_t>(i * 13);
  }

  // One copy of flushed buffers; its seconds are added to the total.
  double once() {
    flush(from_);
    flush(to_);
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to_.data(), from_.data(), from_.size());
    benchmark::DoNotOptimize(to_.data());
    benchmark::ClobberMemory();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total_ += seconds;
    ++copies_;
    return seconds;
  }
  // The mean of the copies so far.
  double mean_seconds() const { return copies_ ? total_ / copies_ : 0.0; }

 private:
  static void flush(std::vector<std::uint8_t>& buffer) {
#if defined(__x86_64__) || defined(__i386__)
    for (std::size_t i = 0; i < buffer.size(); i += 64) _mm_clflush(buffer.data() + i);
    _mm_mfence();
#else
    // Elsewhere: a sweep through 64 MB, twice the largest cache of the machines this runs on.
    std::vector<std::uint8_t> sweep(64u << 20, 1);
    benchmark::DoNotOptimize(sweep.data());
    (void)buffer;
#endif
  }

  std::vector<std::uint8_t> from_, to_;
  double total_ = 0.0;
  int copies_ = 0;
};
