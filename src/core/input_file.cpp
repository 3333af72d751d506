#include "core/input_file.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace quendrix {

bool same_existing_file(const std::string& output, const std::string& input) {
    std::error_code error;
    return std::filesystem::is_regular_file(output, error) &&
           std::filesystem::equivalent(output, input, error) && !error;
}

std::unique_ptr<InputFile> InputFile::open(const char* name) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return nullptr;
    std::error_code error;
    std::optional<std::uint64_t> size;
    if (std::filesystem::is_regular_file(name, error))
        if (const std::uintmax_t bytes = std::filesystem::file_size(name, error); !error)
            size = bytes;
    std::unique_ptr<InputFile> input(new InputFile(file, size));
    // A directory opens on some systems but fails on the first read: refuse it here.
    if (!input->refill() && std::ferror(file))
        return nullptr;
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

bool InputFile::refill() {
    if (exhausted_)
        return false;
    next_ = 0;
    end_ = std::fread(buffer_.get(), 1, BUFFER_SIZE, file_);
    if (end_ == 0)
        exhausted_ = true; // the end of the file, or a read error: both end the input
    return end_ > 0;
}

std::size_t InputFile::read(unsigned char* into, std::size_t capacity) {
    if (file_ == nullptr) {
        const std::size_t count = std::min(capacity, text_.size() - text_read_);
        std::memcpy(into, text_.data() + text_read_, count);
        text_read_ += count;
        return count;
    }
    if (next_ == end_ && capacity >= BUFFER_SIZE) {
        // A large read goes straight into the caller's memory.
        if (exhausted_)
            return 0;
        const std::size_t got = std::fread(into, 1, capacity, file_);
        if (got == 0)
            exhausted_ = true;
        return got;
    }
    if (next_ == end_ && !refill())
        return 0;
    std::size_t count = std::min(capacity, end_ - next_);
    std::memcpy(into, buffer_.get() + next_, count);
    next_ += count;
    return count;
}

} // namespace quendrix
