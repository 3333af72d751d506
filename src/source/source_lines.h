#pragma once
// A source file read in chunks of whole lines, each line lexed (source/lexed_line.h) as
// soon as its chunk is read, so that the assembly walks a compact run of lexed lines.
//
// Lines end at a line feed; a carriage return and line feed pair is one newline. The last
// line ends at the end of the file, so a file with N newlines holds N + 1 lines. A line of
// more than MAX_LINE_LENGTH characters ends the chunks: it comes as a TOO_LONG line.
//
// A large file may be read ahead: a reader thread reads and lexes the next few chunks
// while the assembly works on the current one. Lexing depends on the text alone, so the
// chunks are the same either way; the reader touches nothing but the file and its chunks.
// The reader is the pool's when one is given and free (ReaderThread), else one of the
// file's own.

#include "core/input_file.h"
#include "source/lexed_line.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <thread>
#include <vector>

namespace quendrix {

class ReadAheadPool;

class SourceLines {
  public:
    // A chunk holds at least the longest line and its CR LF pair, so that a chunk that is
    // full without a newline in its last bytes holds a line that is too long.
    static constexpr std::size_t MIN_CHUNK_BYTES = 512;
    static_assert(MIN_CHUNK_BYTES >= MAX_LINE_LENGTH + 2);
    static constexpr std::size_t DEFAULT_CHUNK_BYTES = std::size_t{1} << 17;
    // Chunks in flight when reading ahead: the one being assembled and those read after it.
    static constexpr std::size_t READ_AHEAD_CHUNKS = 8;

    enum class Reading { IN_TURN, AHEAD };
    // Whether the process may run on two processors at least: with one, a reader would
    // only take turns with the assembly.
    static bool worth_reading_ahead();
    // Reading ahead takes its chunks and its reader from the pool, when one is given, and
    // gives them back.
    explicit SourceLines(std::unique_ptr<InputFile> file,
                         std::size_t chunk_bytes = DEFAULT_CHUNK_BYTES,
                         Reading reading = Reading::IN_TURN, ReadAheadPool* pool = nullptr);
    ~SourceLines(); // stops the reader, if any
    SourceLines(const SourceLines&) = delete;
    SourceLines& operator=(const SourceLines&) = delete;

    // The next chunk of lexed lines, in file order; an empty span once the file has ended.
    // The lines stay valid until the next call. Throws std::bad_alloc when memory runs out.
    std::span<LexedLine> next();

    struct Chunk {
        std::unique_ptr<char[]> bytes; // chunk_bytes_, then LINE_SLACK bytes
        std::size_t capacity = 0;      // chunk_bytes_ of the reader that made it
        std::vector<LexedLine> lines;
        std::exception_ptr failure; // reading ahead: what stopped the reader here
    };

  private:
    Chunk make_chunk() const;
    // Hands the chunks to the pool, if any; without memory for that they are freed.
    void give_back_chunks();
    // Reads and lexes the next chunk of the file into `chunk`; no lines once it has ended.
    void fill(Chunk& chunk);
    void read_ahead(); // the reader's loop

    // Owned by whoever fills the chunks: next() reading in turn, else the reader.
    std::unique_ptr<InputFile> file_;
    std::size_t chunk_bytes_;
    std::vector<char> carry_; // the start of a line whose end is not read yet
    bool file_ended_ = false;
    bool finished_ = false; // the last line has been handed out

    std::vector<Chunk> chunks_; // one when reading in turn; a ring when reading ahead
    ReadAheadPool* pool_ = nullptr;
    bool reading_ahead_ = false;
    bool ended_ = false;       // next() has handed out the empty end
    std::uint64_t handed_ = 0; // chunks handed out by next()
    // Reading ahead: chunks filled by the reader and chunks the assembly is done with;
    // chunk k lives in chunks_[k % READ_AHEAD_CHUNKS].
    std::atomic<std::uint64_t> filled_{0};
    std::atomic<std::uint64_t> released_{0};
    std::atomic<bool> stopping_{false};
    std::thread reader_;          // the reader, when it is a thread of the file's own
    bool on_pool_reader_ = false; // the reader is the pool's
    friend class ReaderThread;    // runs read_ahead
};

// A reader thread kept from one large file to the next. A new thread may take milliseconds
// to start running (on a virtual machine its processor may be halted), and the assembly
// waits for the first chunk of each file; this one spins through the gap between two
// files. It reads one file at a time: a file opened while it is busy (a large file
// included by one that it reads ahead) gets a thread of its own.
class ReaderThread {
  public:
    ReaderThread() = default;
    ~ReaderThread();
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;

    // Starts reading `source` ahead on this thread; false when it is busy or no thread
    // can be had.
    bool start(SourceLines& source);
    // Waits until the reading started last has returned; the thread is then free again.
    void finish();

  private:
    void loop();

    bool busy_ = false;             // the assembly's side only
    SourceLines* source_ = nullptr; // set before started_ moves
    std::atomic<std::uint64_t> started_{0};
    std::atomic<std::uint64_t> finished_{0};
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

// What a run keeps from one large file read ahead to the next: a run reads its large files
// one after another. New memory costs the system's clearing of every page, so the chunks
// are kept (a chunk taken from the pool holds the bytes of its last file past the new
// lines), and so is a reader thread.
class ReadAheadPool {
  public:
    std::vector<SourceLines::Chunk> chunks;
    ReaderThread reader;
};

} // namespace quendrix
