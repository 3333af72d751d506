#pragma once
// Reading input files (sources, raw inclusions, template ROMs) through one buffer.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

namespace quendrix {

// The output file while it may still hold the bytes of an earlier run. The run writes over
// them in place at its end, which costs less than emptying the file when it opens it; an
// input that turns out to be the output file empties it first, so that it reads as empty,
// as an output emptied when the run began.
class EarlierOutput {
  public:
    // The output, just opened for writing: held when it is a regular file with bytes in it.
    void hold(int descriptor);
    // Empties the output when the open `input` is the same file.
    void empty_if_same(std::FILE* input);

  private:
    int descriptor_ = -1; // -1 while nothing is held
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
};

// An input file opened for reading; a file that cannot be read (missing, unreadable, a
// directory) does not open. Closed when the object goes.
class InputFile {
  public:
    // Given the run's output, empties it first when the input is the same file.
    static std::unique_ptr<InputFile> open(const char* name, EarlierOutput* output = nullptr);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size of a regular file; none for pipes, devices and the like.
    std::optional<std::uint64_t> regular_size() const;
    // Reads up to `capacity` bytes; 0 at the end of the file or on a read error.
    std::size_t read(unsigned char* into, std::size_t capacity);

  private:
    explicit InputFile(std::FILE* file) : file_(file) {}
    bool refill();

    std::FILE* file_;
    static constexpr std::size_t BUFFER_SIZE = 1 << 16;
    // Not cleared: only the bytes a read stores are ever read back.
    std::unique_ptr<unsigned char[]> buffer_ =
        std::make_unique_for_overwrite<unsigned char[]>(BUFFER_SIZE);
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool exhausted_ = false;
};

} // namespace quendrix
