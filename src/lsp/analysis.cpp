/*
 * Runs a complete assembly over sources supplied by a lookup and keeps a record of it that can be
 * queried afterwards. During the run the object serves as both the context's source provider and
 * its observer: the callbacks append lines, names and messages, and a stack of open lines ties
 * each name or message to the statement being processed. Records refer to one another by index,
 * with NONE for no link, so entries are added but never removed or reordered. The query methods
 * only read these records.
 */
#include "lsp/analysis.h"

#include "core/messages.h"
#include "driver/options.h"
#include "driver/run.h"
#include "encode/fixups.h"
#include "macros/macros.h"
#include "source/source.h"
#include "source/statement_index.h"
#include "symbols/registers.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace quendrix::lsp {

std::unique_ptr<Analysis> Analysis::run(SourceLookup& sources, const std::string& main_name,
                                        const std::vector<std::string>& arguments,
                                        const Analysis* like) {
    std::unique_ptr<Analysis> analysis(new Analysis(sources));
    if (like != nullptr) {
        // Only the sizes of the earlier analysis are used. An eighth is added for growth, so 8000
        // lines reserve room for 9000.
        analysis->lines.reserve(like->lines.size() + like->lines.size() / 8);
        analysis->names_used.reserve(like->names_used.size() + like->names_used.size() / 8);
    }
    analysis->ctx = std::make_unique<AssemblyContext>();
    AssemblyContext& ctx = *analysis->ctx;
    // Must be in place before the steps run, since they open files and report events through these
    // pointers.
    ctx.sources = analysis.get();
    ctx.observer = analysis.get();
    reset_register_aliases(ctx);
    std::vector<OptionUse> options = read_options(arguments);
    // The listing goes to standard output, which carries the protocol here.
    std::erase_if(options,
                  [](const OptionUse& use) { return use.option && use.option->letter == 'L'; });
    // The steps of the command line's run, without its output file.
    run_steps(ctx, [&] {
        apply_options(ctx, options);
        ctx.PC = 0;
        if (assemble_file(ctx, main_name))
            fatal_error(ctx, msg::CANT_OPEN_INPUT);
        resolve_fixups(ctx);
    });
    // Control also arrives here after a fatal error. The open lines are closed while the context
    // still holds the output position and scope they need.
    analysis->close_open_lines();
    analysis->vb = ctx.vb;
    // The context lives on inside the analysis, so later use of it must not open files or add
    // records.
    ctx.sources = nullptr;
    ctx.observer = nullptr;
    return analysis;
}

std::unique_ptr<InputFile> Analysis::open_source(const char* name) {
    std::string path;
    SharedText text;
    try {
        text = sources_.read(name, path);
    } catch (const std::system_error&) {
        return nullptr; // a name that the file system cannot take is a file that does not open
    }
    if (!text)
        return nullptr;
    // files and file_lines_ grow together and share their indexes. A file opened twice gets two
    // entries, and the text is kept because written() reads its lines again.
    files.push_back({name, path, text});
    file_lines_.emplace_back();
    return InputFile::from_text(text->text());
}

std::uint32_t Analysis::file_named(const char* name) {
    // The newest file of that name: the one the run has just opened.
    for (std::size_t i = files.size(); i-- > 0;)
        if (files[i].name == name)
            return static_cast<std::uint32_t>(i);
    return NONE;
}

void Analysis::line_started(const AssemblyContext& ctx) {
    // A file's name keeps its place while the file is read; a new file starts at line 1.
    if (ctx.where.file != cached_name_ || ctx.where.line == 1) {
        cached_name_ = ctx.where.file;
        cached_file_ = file_named(ctx.where.file);
    }
    const auto index = static_cast<std::uint32_t>(lines.size());
    // Both offsets start equal, so a line counts as having written nothing until it ends.
    lines.push_back({cached_file_, static_cast<std::uint32_t>(ctx.where.line), ctx.PC,
                     ctx.output.position(), ctx.output.position()});
    if (cached_file_ != NONE) {
        std::vector<std::uint32_t>& of_file = file_lines_[cached_file_];
        if (of_file.size() < static_cast<std::size_t>(ctx.where.line))
            of_file.resize(ctx.where.line, NONE);
        // Line n is kept at index n-1. A line that starts again under the same file entry keeps
        // its first record.
        if (of_file[ctx.where.line - 1] == NONE)
            of_file[ctx.where.line - 1] = index;
    }
    // Lines can nest, one starting while another is still open, so this is a stack.
    open_lines_.push_back(index);
}

void Analysis::line_ended(const AssemblyContext& ctx) {
    LineRecord& record = lines[open_lines_.back()];
    open_lines_.pop_back();
    // Includes whatever nested lines wrote in the meantime.
    record.offset_end = ctx.output.position();
    // A new scope is stored only when it differs from the last one, so neighbouring lines share an
    // entry. The label is read at the end of the line, after the statement has had its effect.
    if (scopes.empty() || scopes.back().size() != ctx.scope_label.size() ||
        std::memcmp(scopes.back().data(), ctx.scope_label.data(), ctx.scope_label.size()) != 0)
        scopes.emplace_back(ctx.scope_label.data(), ctx.scope_label.size());
    record.scope = static_cast<std::uint32_t>(scopes.size() - 1);
}

void Analysis::close_open_lines() {
    // A fatal error leaves the lines it stopped in open.
    while (!open_lines_.empty())
        line_ended(*ctx);
}

std::uint32_t Analysis::intern(std::string_view name) {
    // The identifier table's own hash: every event of a name looks it up here.
    const std::uint32_t hash = hash_name(name);
    // Masking replaces a modulo, which needs a power of two for the table size. A slot holds the
    // name's index plus one, so that 0 can mark an empty slot.
    const std::size_t mask = name_slots_.size() - 1;
    std::size_t i = hash & mask;
    for (; name_slots_[i].name != 0; i = (i + 1) & mask)
        if (name_slots_[i].hash == hash && names[name_slots_[i].name - 1] == name)
            return name_slots_[i].name - 1;
    const auto id = static_cast<std::uint32_t>(names.size());
    names.emplace_back(name);
    definitions_.push_back(NONE);
    name_slots_[i] = {hash, id + 1};
    // Keeps at least half the slots empty, so every probe meets an empty one and ends: with 16
    // slots, the ninth name doubles the table. The names are already distinct, so moving them
    // needs only the stored hashes.
    if (2 * names.size() > name_slots_.size()) {
        std::vector<NameSlot> slots(2 * name_slots_.size());
        for (const NameSlot& slot : name_slots_) {
            if (slot.name == 0)
                continue;
            std::size_t j = slot.hash & (slots.size() - 1);
            while (slots[j].name != 0)
                j = (j + 1) & (slots.size() - 1);
            slots[j] = slot;
        }
        name_slots_ = std::move(slots);
    }
    return id;
}

void Analysis::record_name(NameEvent event, std::int8_t reg, std::string_view name) {
    const std::uint32_t line = open_lines_.empty() ? NONE : open_lines_.back();
    const std::uint32_t id = intern(name);
    // Only the first definition counts, and register aliases, which carry a register number of 0
    // or more, are left out.
    if (event == NameEvent::DEFINED && reg < 0 && definitions_[id] == NONE)
        definitions_[id] = static_cast<std::uint32_t>(names_used.size());
    names_used.push_back({line, id, event, reg});
}

void Analysis::identifier(const AssemblyContext& ctx, NameEvent event, std::string_view name) {
    record_name(event, -1, name);
    if (event == NameEvent::FORWARD) {
        // The fixup must already have been added when this event arrives, as its index is taken
        // from the end of the list. The resize gives NONE to fixups that were added without such
        // an event.
        names_used.back().fixup = static_cast<std::uint32_t>(ctx.fixups.records.size() - 1);
        fixup_lines.resize(ctx.fixups.records.size(), NONE);
        fixup_lines.back() = names_used.back().line;
    }
}

void Analysis::alias(const AssemblyContext&, NameEvent event, int reg, std::string_view name) {
    record_name(event, static_cast<std::int8_t>(reg), name);
}

void Analysis::resolving_fixup(const AssemblyContext&, std::size_t index) {
    // Stays set from here on, so later messages are tied to a fixup and not to an open line.
    fixup_ = static_cast<std::uint32_t>(index);
}

void Analysis::message(const AssemblyContext& ctx, std::string_view text) {
    MessageRecord record;
    if (fixup_ != NONE) {
        record.fixup = fixup_;
        // A fixup beyond the recorded ones has no known line.
        record.line = fixup_ < fixup_lines.size() ? fixup_lines[fixup_] : NONE;
    } else {
        record.line = open_lines_.empty() ? NONE : open_lines_.back();
        // The file and line of a statement message are the diagnostic's position.
        const std::string prefix =
            std::string(ctx.where.file) + ", line " + std::to_string(ctx.where.line) + ": ";
        if (text.starts_with(prefix)) {
            text.remove_prefix(prefix.size());
            record.located = true;
        }
    }
    if (text.ends_with('\n'))
        text.remove_suffix(1);
    record.text = text;
    messages.push_back(std::move(record));
}

std::uint32_t Analysis::file_of_path(std::string_view path) const {
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i].path == path)
            return static_cast<std::uint32_t>(i);
    return NONE;
}

std::uint32_t Analysis::line_record(std::uint32_t file, std::uint32_t line) const {
    // A file read twice has its lines under its first entry.
    const std::string& path = files[file].path;
    for (std::size_t f = 0; f < files.size(); ++f) {
        if (files[f].path != path)
            continue;
        const std::vector<std::uint32_t>& of_file = file_lines_[f];
        // Line numbers start at 1 and can lie past the last line that was started, so both ends
        // are checked.
        if (line >= 1 && line <= of_file.size() && of_file[line - 1] != NONE)
            return of_file[line - 1];
    }
    return NONE;
}

std::uint32_t Analysis::name_index(std::string_view name) const {
    // Follows the same probe sequence as intern, and must change together with it, but adds
    // nothing.
    const std::uint32_t hash = hash_name(name);
    const std::size_t mask = name_slots_.size() - 1;
    for (std::size_t i = hash & mask; name_slots_[i].name != 0; i = (i + 1) & mask)
        if (name_slots_[i].hash == hash && names[name_slots_[i].name - 1] == name)
            return name_slots_[i].name - 1;
    return NONE;
}

// Returns a half-open range of indexes into names_used; both ends are equal when the line has no
// names.
std::pair<std::uint32_t, std::uint32_t> Analysis::names_on_line(std::uint32_t line_record) const {
    // The records of the options come first; the others follow the lines, whose records
    // are numbered in the order of the pass.
    auto first = std::partition_point(names_used.begin(), names_used.end(),
                                      [](const NameRecord& r) { return r.line == NONE; });
    auto [begin, end] =
        std::equal_range(first, names_used.end(), line_record, [](const auto& a, const auto& b) {
            // equal_range calls the comparison with the record on either side, so both argument
            // orders are handled.
            if constexpr (std::is_same_v<std::decay_t<decltype(a)>, NameRecord>)
                return a.line < b;
            else
                return a < b.line;
        });
    return {static_cast<std::uint32_t>(begin - names_used.begin()),
            static_cast<std::uint32_t>(end - names_used.begin())};
}

namespace {

// The alignment mask that a statement word's statement pads PC to before it writes.
std::uint32_t alignment_of(const std::string& word) {
    const StatementWord* known = find_statement_word(WordKey::of(word));
    if (known == nullptr)
        return 1;
    switch (known->word_class) {
    case WordClass::DATA:
        return alignment_mask(known->data_size);
    case WordClass::QUOTED:
        // Strings do not align; !INCRAW aligns to its size letter.
        if (known->quoted != QuotedStatement::INCRAW || word.size() == 7)
            return 0;
        // The size letter follows the seven characters of !INCRAW, at index 7; the test above
        // makes sure that it exists.
        return word[7] == 'H' ? 1 : word[7] == 'W' ? 3 : 0;
    default:
        return 1;
    }
}

} // namespace

WrittenBytes Analysis::written(std::uint32_t line_record) const {
    WrittenBytes bytes;
    const LineRecord& line = lines[line_record];
    if (line.file == NONE || line.offset_end <= line.offset_start)
        return bytes;
    const std::vector<Word> words = line_words(files[line.file].text->line(line.line - 1));
    if (words.empty())
        return bytes;
    const std::uint32_t mask = alignment_of(words[0].upper);
    // Rounds up to the alignment: from 1001 hexadecimal with mask 3 the address is 1004 and the
    // pad 3, so the first three bytes of output are not the statement's own.
    bytes.address = (line.pc_start + mask) & ~mask;
    const std::uint32_t pad = bytes.address - line.pc_start;
    bytes.offset = line.offset_start + pad;
    // If the output is no longer than the pad, the count is 0; the unsigned subtraction would
    // otherwise wrap.
    bytes.count = line.offset_end - line.offset_start > pad ? line.offset_end - bytes.offset : 0;
    bytes.included = words[0].upper == "!INCLUDE";
    return bytes;
}

// The result is an index into names_used. A name index out of range gives NONE, just like a name
// that was used but never defined.
std::uint32_t Analysis::definition_of(std::uint32_t name) const {
    return name < definitions_.size() ? definitions_[name] : NONE;
}

} // namespace quendrix::lsp
