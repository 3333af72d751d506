#pragma once
// Reading input files (sources, raw inclusions, template ROMs) through one buffer.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>

namespace quendrix {

// An input file opened for reading; a file that cannot be read (missing, unreadable, a
// directory) does not open. Closed when the object goes.
class InputFile {
  public:
    static std::unique_ptr<InputFile> open(const char* name);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size of a regular file; none for pipes, devices and the like.
    std::optional<std::uint64_t> regular_size() const;
    // Reads up to `capacity` bytes; 0 at the end of the file or on a read error.
    std::size_t read(unsigned char* into, std::size_t capacity);
    // The next byte without consuming it, or -1 at the end.
    int peek();
    int get();
    // The bytes read ahead and not consumed yet, refilled when none are left; empty at the
    // end of the file. `consume` takes the first `count` of them.
    std::span<const unsigned char> buffered() {
        if (next_ == end_ && !refill())
            return {};
        return {buffer_.get() + next_, end_ - next_};
    }
    void consume(std::size_t count) { next_ += count; }
    // The same bytes, writable: a line may be terminated and changed where it lies, since
    // the bytes stay until the next refill.
    std::span<unsigned char> buffered_in_place() {
        if (next_ == end_ && !refill())
            return {};
        return {buffer_.get() + next_, end_ - next_};
    }

  private:
    explicit InputFile(std::FILE* file) : file_(file) {}
    bool refill();

    std::FILE* file_;
    static constexpr std::size_t BUFFER_SIZE = 1 << 16;
    std::unique_ptr<unsigned char[]> buffer_ = std::make_unique<unsigned char[]>(BUFFER_SIZE);
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool exhausted_ = false;
};

} // namespace quendrix
