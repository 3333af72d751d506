#include "source/source_lines.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>

#if defined(__linux__)
#include <sched.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quendrix {

namespace {

void pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Waits until `ready` holds for the value of `counter`, spinning first for about `spins`
// pauses: a thread that sleeps may wake much later than the other side moves the counter
// (on a virtual machine, a processor with nothing to do is halted).
template <typename Ready>
void wait_until(const std::atomic<std::uint64_t>& counter, int spins, Ready ready) {
    for (int spin = 0; spin < spins; ++spin) {
        if (ready(counter.load(std::memory_order_acquire)))
            return;
        pause();
    }
    for (std::uint64_t value = counter.load(std::memory_order_acquire); !ready(value);
         value = counter.load(std::memory_order_acquire))
        counter.wait(value, std::memory_order_acquire);
}

} // namespace

bool SourceLines::worth_reading_ahead() {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return CPU_COUNT(&allowed) >= 2;
#endif
    return std::thread::hardware_concurrency() >= 2;
}

SourceLines::SourceLines(std::unique_ptr<InputFile> file, std::size_t chunk_bytes, Reading reading,
                         ReadAheadPool* pool)
    : file_(std::move(file)), chunk_bytes_(std::max(chunk_bytes, MIN_CHUNK_BYTES)), pool_(pool) {
    // A small file takes a chunk of its own size: an included file of a few lines does not
    // need the memory of a large one.
    if (const std::optional<std::uint64_t> size = file_->regular_size();
        size && *size < chunk_bytes_)
        chunk_bytes_ = std::max(static_cast<std::size_t>(*size) + 1, MIN_CHUNK_BYTES);
    if (reading == Reading::AHEAD) {
        while (chunks_.size() < READ_AHEAD_CHUNKS && pool_ != nullptr && !pool_->chunks.empty() &&
               pool_->chunks.back().capacity == chunk_bytes_) {
            chunks_.push_back(std::move(pool_->chunks.back()));
            pool_->chunks.pop_back();
        }
        while (chunks_.size() < READ_AHEAD_CHUNKS)
            chunks_.push_back(make_chunk());
        if (pool_ != nullptr && pool_->reader.start(*this)) {
            reading_ahead_ = on_pool_reader_ = true;
            return;
        }
        try {
            reader_ = std::thread([this] { read_ahead(); });
            reading_ahead_ = true;
            return;
        } catch (const std::system_error&) {
            give_back_chunks(); // no thread to be had: the chunks are read in turn
        }
    }
    chunks_.push_back(make_chunk());
}

SourceLines::~SourceLines() {
    if (!reading_ahead_)
        return;
    stopping_.store(true);
    released_.fetch_add(READ_AHEAD_CHUNKS); // wakes a reader that waits for room
    released_.notify_one();
    if (on_pool_reader_)
        pool_->reader.finish();
    else
        reader_.join();
    give_back_chunks();
}

ReaderThread::~ReaderThread() {
    if (!thread_.joinable())
        return;
    stopping_.store(true);
    started_.fetch_add(1); // wakes the thread, which then sees stopping_
    started_.notify_one();
    thread_.join();
}

bool ReaderThread::start(SourceLines& source) {
    if (busy_)
        return false;
    if (!thread_.joinable()) {
        try {
            thread_ = std::thread([this] { loop(); });
        } catch (const std::system_error&) {
            return false;
        }
    }
    busy_ = true;
    source_ = &source;
    started_.fetch_add(1, std::memory_order_release);
    started_.notify_one();
    return true;
}

void ReaderThread::finish() {
    const std::uint64_t started = started_.load(std::memory_order_relaxed);
    constexpr int SPINS = 1 << 14;
    wait_until(finished_, SPINS, [started](std::uint64_t finished) { return finished == started; });
    busy_ = false;
}

void ReaderThread::loop() {
    for (std::uint64_t done = 0;;) {
        // Between two files the thread spins for up to 28 ms (2^20 pauses), about the time
        // the assembly takes for the chunks still in flight, so that it is running when the
        // next file opens; then it sleeps.
        constexpr int IDLE_SPINS = 1 << 20;
        wait_until(started_, IDLE_SPINS, [done](std::uint64_t started) { return started > done; });
        if (stopping_.load())
            return;
        source_->read_ahead();
        finished_.store(++done, std::memory_order_release);
        finished_.notify_one();
    }
}

void SourceLines::give_back_chunks() {
    if (pool_ != nullptr) {
        try {
            for (Chunk& chunk : chunks_) {
                chunk.failure = nullptr;
                pool_->chunks.push_back(std::move(chunk));
            }
        } catch (const std::bad_alloc&) {
            // the pool keeps what it took; the rest is freed
        }
    }
    chunks_.clear();
}

SourceLines::Chunk SourceLines::make_chunk() const {
    Chunk chunk;
    // Zero-filled: the lexer's blocks may read past the last line into bytes never read.
    chunk.bytes.reset(new char[chunk_bytes_ + LINE_SLACK]());
    chunk.capacity = chunk_bytes_;
    chunk.lines.reserve(chunk_bytes_ / 16 + 2);
    return chunk;
}

std::span<LexedLine> SourceLines::next() {
    if (ended_)
        return {};
    if (!reading_ahead_) {
        fill(chunks_.front());
        ended_ = chunks_.front().lines.empty();
        return chunks_.front().lines;
    }
    // The chunk handed out last is done with: its place may be filled again (the notice
    // wakes a reader that waited so long for room that it sleeps).
    released_.store(handed_, std::memory_order_release);
    released_.notify_one();
    constexpr int SPINS = 1 << 14; // a fraction of a millisecond
    wait_until(filled_, SPINS, [this](std::uint64_t filled) { return filled > handed_; });
    Chunk& chunk = chunks_[handed_ % READ_AHEAD_CHUNKS];
    ++handed_;
    if (chunk.failure)
        std::rethrow_exception(chunk.failure);
    ended_ = chunk.lines.empty();
    return chunk.lines;
}

void SourceLines::read_ahead() {
    for (std::uint64_t k = 0;; ++k) {
        // The reader is faster than the assembly and mostly waits for room, a chunk's
        // assembly at a time: it spins through the start of such a wait, then sleeps.
        constexpr int READER_SPINS = 1 << 14;
        wait_until(released_, READER_SPINS, [this, k](std::uint64_t released) {
            return k - released < READ_AHEAD_CHUNKS || stopping_.load();
        });
        if (stopping_.load())
            return;
        Chunk& chunk = chunks_[k % READ_AHEAD_CHUNKS];
        try {
            fill(chunk);
        } catch (...) {
            chunk.lines.clear();
            chunk.failure = std::current_exception();
        }
        const bool last = chunk.lines.empty() || chunk.failure;
        filled_.store(k + 1, std::memory_order_release);
        filled_.notify_one();
        if (last)
            return;
    }
}

void SourceLines::fill(Chunk& chunk) {
    std::vector<LexedLine>& lines = chunk.lines;
    lines.clear();
    if (finished_)
        return;
    char* const bytes = chunk.bytes.get();
    std::size_t used = carry_.size();
    if (used > 0)
        std::memcpy(bytes, carry_.data(), used);
    carry_.clear();
    while (!file_ended_ && used < chunk_bytes_) {
        const std::size_t got =
            file_->read(reinterpret_cast<unsigned char*>(bytes) + used, chunk_bytes_ - used);
        if (got == 0)
            file_ended_ = true; // the end of the file, or a read error: both end it
        used += got;
    }

    // Lexes a line of the chunk; false for a line that is too long, the last one handed out.
    auto add_line = [&](char* start, std::size_t length) -> bool {
        LexedLine& line = lines.emplace_back();
        if (length > MAX_LINE_LENGTH) {
            line.shape = LexedLine::Shape::TOO_LONG;
            finished_ = true; // the run ends at this line
            return false;
        }
        start[length] = '\0';
        lex_line(start, line);
        return true;
    };

    // The lines of the chunk; a chunk of very short lines stops at the reserved count, and
    // its other bytes wait for the next call.
    const std::size_t max_lines = lines.capacity();
    std::size_t done = 0; // bytes of the complete lines lexed
    while (lines.size() < max_lines) {
        char* const start = bytes + done;
        auto* newline = static_cast<char*>(std::memchr(start, '\n', used - done));
        if (newline == nullptr)
            break;
        std::size_t length = static_cast<std::size_t>(newline - start);
        done += length + 1;
        if (length > 0 && start[length - 1] == '\r')
            --length; // a carriage return and line feed pair is one newline
        if (!add_line(start, length))
            return;
    }
    const std::size_t rest = used - done;
    if (lines.size() == max_lines) {
        carry_.assign(bytes + done, bytes + used);
    } else if (file_ended_) {
        // The last line ends with the file; a carriage return there is a character.
        add_line(bytes + done, rest);
        finished_ = true;
    } else if (rest > MAX_LINE_LENGTH + 1) {
        add_line(bytes + done, rest); // too long, whatever the bytes that follow
    } else {
        carry_.assign(bytes + done, bytes + used);
    }
}

} // namespace quendrix
