/*
 * Reads a disk file or a string in memory through one read call, which tells them apart by whether
 * file_ is null. Opening a disk file reads one byte to prove that it can be read, and read_file
 * hands that byte out ahead of the rest. Small reads are served from a buffer; large ones bypass
 * it, but only once it is drained, so the bytes keep their order.
 */
#include "core/input_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quendrix {

bool same_existing_file(const std::string& output, const std::string& input) {
    std::error_code error;
    // An output that does not exist yet fails the first test, so the two names are compared only
    // when there is a file to lose.
    return std::filesystem::is_regular_file(output, error) &&
           std::filesystem::equivalent(output, input, error) && !error;
}

std::unique_ptr<InputFile> InputFile::open(const char* name) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return nullptr;
    std::setvbuf(file, nullptr, _IONBF, 0);
    std::error_code error;
    std::optional<std::uint64_t> size;
    if (std::filesystem::is_regular_file(name, error))
        if (const std::uintmax_t bytes = std::filesystem::file_size(name, error); !error)
            size = bytes;
    std::unique_ptr<InputFile> input(new InputFile(file, size));
    // A directory opens on some systems but fails on the first read: refuse it here.
    input->first_byte_ = std::fgetc(file);
    // EOF means a failed read or an empty file. An empty file does open, and its reads give 0.
    if (input->first_byte_ == EOF) {
        if (std::ferror(file))
            return nullptr;
        input->exhausted_ = true;
    }
    return input;
}

std::unique_ptr<InputFile> InputFile::from_text(std::string text) {
    std::unique_ptr<InputFile> input(new InputFile(nullptr, text.size()));
    input->text_ = std::move(text);
    return input;
}

InputFile::~InputFile() {
    if (file_ != nullptr)
        std::fclose(file_);
}

std::size_t InputFile::read_file(unsigned char* into, std::size_t capacity) {
    if (exhausted_ || capacity == 0)
        return 0;
    std::size_t got = 0;
    if (first_byte_ != EOF) {
        into[got++] = static_cast<unsigned char>(first_byte_);
        first_byte_ = EOF;
    }
    const std::size_t more = std::fread(into + got, 1, capacity - got, file_);
    // The test of got matters for a read of one byte: the kept byte alone can fill it, fread then
    // returns 0, and the file has not ended.
    if (more == 0 && got < capacity)
        exhausted_ = true; // the end of the file, or a read error: both end the input
    return got + more;
}

std::size_t InputFile::read(unsigned char* into, std::size_t capacity) {
    if (file_ == nullptr) {
        const std::size_t count = std::min(capacity, text_.size() - text_read_);
        std::memcpy(into, text_.data() + text_read_, count);
        text_read_ += count;
        return count;
    }
    if (next_ == end_) {
        if (capacity >= DIRECT_READ)
            return read_file(into, capacity);
        if (!buffer_)
            buffer_ = std::make_unique_for_overwrite<unsigned char[]>(BUFFER_SIZE);
        next_ = 0;
        end_ = read_file(buffer_.get(), BUFFER_SIZE);
    }
    const std::size_t count = std::min(capacity, end_ - next_);
    std::memcpy(into, buffer_.get() + next_, count);
    next_ += count;
    return count;
}

} // namespace quendrix
