#include "core/input_file.h"

#include <algorithm>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace quendrix {

void EarlierOutput::hold(int descriptor) {
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0)
        return;
    descriptor_ = descriptor;
    device_ = status.st_dev;
    inode_ = status.st_ino;
}

void EarlierOutput::empty_if_same(std::FILE* input) {
    struct stat status;
    if (descriptor_ < 0 || fstat(fileno(input), &status) != 0 || status.st_dev != device_ ||
        status.st_ino != inode_)
        return;
    // Should emptying fail, the input reads the earlier bytes, and the end of the run
    // still writes the whole output.
    [[maybe_unused]] const int ignored = ftruncate(descriptor_, 0);
    descriptor_ = -1;
}

std::unique_ptr<InputFile> InputFile::open(const char* name, EarlierOutput* output) {
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr)
        return nullptr;
    if (output != nullptr)
        output->empty_if_same(file); // before the first read below
    std::unique_ptr<InputFile> input(new InputFile(file));
    // A directory opens on some systems but fails on the first read: refuse it here.
    if (!input->refill() && std::ferror(file))
        return nullptr;
    return input;
}

std::optional<std::uint64_t> InputFile::regular_size() const {
    struct stat status;
    if (fstat(fileno(file_), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

InputFile::~InputFile() {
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
