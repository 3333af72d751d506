#pragma once
// Reading input files (sources, raw inclusions, template ROMs). A large read goes from the
// system straight into the caller's memory; small reads share a buffer of the file's own.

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
    // Whether a read failed (rather than reaching the end of the file).
    bool read_failed() const { return file_ != nullptr && std::ferror(file_) != 0; }

  private:
    InputFile(std::FILE* file, std::optional<std::uint64_t> regular_size)
        : file_(file), regular_size_(regular_size) {}
    // Reads from the system, after the byte that opening the file read.
    std::size_t read_file(unsigned char* into, std::size_t capacity);

    // Reads of at least this many bytes go straight into the caller's memory.
    static constexpr std::size_t DIRECT_READ = 4096;
    static constexpr std::size_t BUFFER_SIZE = 1 << 16;

    std::FILE* file_; // without a buffer of its own; null for a file in memory, read from text_
    std::optional<std::uint64_t> regular_size_;
    std::string text_;
    std::size_t text_read_ = 0;
    int first_byte_ = EOF; // read to test the file, not handed out yet
    // For small reads; made at the first. Not cleared: only the bytes a read stores are
    // ever read back.
    std::unique_ptr<unsigned char[]> buffer_;
    std::size_t next_ = 0;
    std::size_t end_ = 0;
    bool exhausted_ = false;
};

} // namespace quendrix
