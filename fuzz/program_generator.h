#pragma once
// A generator of random valid and nearly valid assembler runs: a main source with included
// files, a raw file and a template ROM, and a command line. Every choice comes from a
// Chooser, so the same generator serves the structure-aware fuzz target (choices are the
// fuzzer's bytes) and the seed tool (choices are pseudo-random).

#include "harness.h"

#include <cstddef>
#include <cstdint>
#include <random>

namespace quendrix::fuzz {

class Chooser {
  public:
    virtual ~Chooser() = default;
    // A number in 0 .. n-1 (n >= 1); 0 once the choices have run out.
    virtual std::uint32_t below(std::uint32_t n) = 0;
    virtual bool exhausted() const = 0;

    bool one_in(std::uint32_t n) { return below(n) == 0; }
};

// Choices taken from a byte string, one or two bytes each.
class ByteChooser : public Chooser {
  public:
    ByteChooser(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint32_t below(std::uint32_t n) override;
    bool exhausted() const override { return next_ >= size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t next_ = 0;
};

// Pseudo-random choices, a fixed number of them.
class RandomChooser : public Chooser {
  public:
    RandomChooser(std::uint32_t seed, std::size_t budget) : random_(seed), budget_(budget) {}
    std::uint32_t below(std::uint32_t n) override;
    bool exhausted() const override { return budget_ == 0; }

  private:
    std::mt19937 random_;
    std::size_t budget_;
};

RunPlan generate_run(Chooser& choose);

} // namespace quendrix::fuzz
