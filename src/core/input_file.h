#pragma once
// Reading input files (sources, raw inclusions, template ROMs) through one buffer.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace quendrix {

// True when `output` is an existing regular file that `input` names too. A directory or a
// device is left to whoever opens it, which reports it as usual. Both programs refuse to
// write over one of their inputs with it.
bool same_existing_file(const std::string& output, const std::string& input);

// An input file opened for reading; a file that cannot be read (missing, unreadable, a
// directory) does not open. Closed when the object goes.
class InputFile {
  public:
    static std::unique_ptr<InputFile> open(const char* name);
    // A file whose bytes are already in memory (an editor's unsaved text).
    static std::unique_ptr<InputFile> from_text(std::string text);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // The size of a regular file; none for pipes, devices and the like.
    std::optional<std::uint64_t> regular_size() const { return regular_size_; }
    // Reads up to `capacity` bytes; 0 at the end of the file or on a read error.
    std::size_t read(unsigned char* into, std::size_t capacity);

  private:
    InputFile(std::FILE* file, std::optional<std::uint64_t> regular_size)
        : file_(file), regular_size_(regular_size) {}
    bool refill();

    std::FILE* file_; // null for a file in memory, read from text_
    std::optional<std::uint64_t> regular_size_;
    std::string text_;
    std::size_t text_read_ = 0;
    static constexpr std::size_t BUFFER_SIZE = 1 << 16;
    // Not cleared: only the bytes a read stores are ever read back.
    std::unique_ptr<unsigned char[]> buffer_ =
        std::make_unique_for_overwrite<unsigned char[]>(BUFFER_SIZE);
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool exhausted_ = false;
};

} // namespace quendrix
