#pragma once
// One run of the assembler for the language server, and what it learned: the files of the
// run, every line with its address and the output bytes it wrote, where each name was
// defined and used, and the messages with the line they belong to.

#include "core/analysis.h"
#include "core/assembly_context.h"
#include "lsp/source_text.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quendrix::lsp {

inline constexpr std::uint32_t NONE = std::numeric_limits<std::uint32_t>::max();

struct RunFile {
    std::string name; // as the run names it: the main file's path, or as !INCLUDE wrote it
    std::string path; // the path it was read from
    SharedText text;
};

struct LineRecord {
    std::uint32_t file;
    std::uint32_t line; // from 1
    std::uint32_t pc_start;
    std::uint64_t offset_start; // output positions before and after the line
    std::uint64_t offset_end;
    std::uint32_t scope = 0; // the scope label after the line (an index of scopes)
};

// What a statement line wrote: its address after the statement's own alignment, and where
// its bytes lie in the output (the alignment's pad bytes left out).
struct WrittenBytes {
    std::uint32_t address = 0;
    std::uint64_t offset = 0;
    std::uint64_t count = 0;
    bool included = false; // an !INCLUDE line: the bytes of the included file
};

struct NameRecord {
    std::uint32_t line; // a LineRecord, or NONE for a name the options define
    std::uint32_t name; // an index of names
    NameEvent event;
    std::int8_t reg;            // the register of an alias; -1 for an identifier
    std::uint32_t fixup = NONE; // FORWARD: the fixup's index
};

struct MessageRecord {
    std::uint32_t line;         // a LineRecord, or NONE for a message of the whole run
    std::uint32_t fixup = NONE; // a message of the fixup pass: its fixup
    std::string text;           // without the file and line that the position carries
    bool located = false;       // the command line prints it after its file and line
};

// Where the run reads its sources, by the name the run gives a file.
class SourceLookup {
  public:
    virtual ~SourceLookup() = default;
    // The path a name stands for and its text; a null text when it cannot be read.
    virtual SharedText read(const std::string& name, std::string& path) = 0;
};

class Analysis final : public AnalysisObserver, public SourceProvider {
  public:
    // Runs the assembler on a main file with options in the command line's form. `like`,
    // if any, is an earlier run, whose sizes the records are made room for at once.
    static std::unique_ptr<Analysis> run(SourceLookup& sources, const std::string& main_name,
                                         const std::vector<std::string>& options,
                                         const Analysis* like = nullptr);

    std::vector<RunFile> files;
    std::vector<LineRecord> lines;
    std::vector<NameRecord> names_used; // in the order of the pass
    std::vector<std::string> names;     // qualified names and aliases, each once
    std::vector<std::string> scopes;
    std::vector<MessageRecord> messages;
    std::vector<std::uint32_t> fixup_lines; // the line of each fixup, by its index
    std::unique_ptr<AssemblyContext> ctx;   // the state at the end of the run
    bool vb = false;

    // The file of a path, or NONE.
    std::uint32_t file_of_path(std::string_view path) const;
    // The first record of a line of a file, or NONE.
    std::uint32_t line_record(std::uint32_t file, std::uint32_t line) const;
    // The name's index, or NONE.
    std::uint32_t name_index(std::string_view name) const;
    // The first definition of a name (a record of names_used), or NONE.
    std::uint32_t definition_of(std::uint32_t name) const;
    // What a line wrote; no bytes for a line that wrote none or moved the output back.
    WrittenBytes written(std::uint32_t line_record) const;
    // The records of names_used made on a line, as a range of indices.
    std::pair<std::uint32_t, std::uint32_t> names_on_line(std::uint32_t line_record) const;

    // AnalysisObserver
    void line_started(const AssemblyContext& ctx) override;
    void line_ended(const AssemblyContext& ctx) override;
    void identifier(const AssemblyContext& ctx, NameEvent event, std::string_view name) override;
    void alias(const AssemblyContext& ctx, NameEvent event, int reg,
               std::string_view name) override;
    void resolving_fixup(const AssemblyContext& ctx, std::size_t index) override;
    void message(const AssemblyContext& ctx, std::string_view text) override;
    // SourceProvider
    std::unique_ptr<InputFile> open_source(const char* name) override;

  private:
    explicit Analysis(SourceLookup& sources) : sources_(sources) {}
    std::uint32_t file_named(const char* name);
    std::uint32_t intern(std::string_view name);
    void record_name(NameEvent event, std::int8_t reg, std::string_view name);
    void close_open_lines();

    SourceLookup& sources_;
    // The names' index: open addressing over a power of two of slots, at most half full,
    // each slot a name's index + 1 (0 for a free slot) beside its hash.
    struct NameSlot {
        std::uint32_t hash = 0;
        std::uint32_t name = 0;
    };
    std::vector<NameSlot> name_slots_ = std::vector<NameSlot>(1024);
    std::vector<std::vector<std::uint32_t>> file_lines_; // per file: line - 1 -> record
    std::vector<std::uint32_t> definitions_;             // per name: first definition
    std::vector<std::uint32_t> open_lines_;
    const char* cached_name_ = nullptr;
    std::uint32_t cached_file_ = NONE;
    std::uint32_t fixup_ = NONE; // the fixup being resolved
};

} // namespace quendrix::lsp
