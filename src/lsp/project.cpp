/*
 * Decides which open documents are main files, keeps one assembler run for each, and turns what
 * the runs recorded into answers of the protocol. refresh() has to come first: it fills analyses,
 * which the methods that answer questions read together with the workspace. A message leads to its
 * line record, then to a Place, then to a range in UTF-16 columns. A position leads through
 * entity_at() to an Entity, which definition() and references() take. An Entity points into a run,
 * so the next refresh() can leave it dangling.
 */
#include "lsp/project.h"

#include "core/messages.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace quendrix::lsp {

namespace {

// A text that does not fit is cut to 255 bytes and a closing zero, so a very long name only
// shortens the message.
std::string formatted(const char* format, const std::string& name) {
    char text[256];
    std::snprintf(text, sizeof text, format, name.c_str());
    return text;
}

// The part of a message after a fixed beginning, or none.
std::optional<std::string_view> after(std::string_view text, std::string_view beginning) {
    if (!text.starts_with(beginning))
        return std::nullopt;
    return text.substr(beginning.size());
}

// The first part of a printf format, up to its first conversion.
std::string_view format_head(std::string_view format) {
    return format.substr(0, format.find('%'));
}

// "Unknown instruction or directive ", the text of its message after the file and line.
std::string_view unknown_statement_head() {
    // The location is cut off by length, so UNKNOWN_STATEMENT_FMT has to begin with the same
    // location format as STATEMENT_FMT. If STATEMENT_FMT had 12 characters, the last 3 would be
    // its "%s" and newline, and the text would start at offset 9 of the other format.
    const std::string_view location = msg::STATEMENT_FMT;
    const std::string_view rest =
        std::string_view(msg::UNKNOWN_STATEMENT_FMT).substr(location.size() - 3); // "%s\n"
    return format_head(rest);
}

} // namespace

std::vector<std::string> Project::main_files() const {
    std::vector<const Document*> open;
    for (const auto& [path, document] : workspace.documents())
        open.push_back(&document);
    std::sort(open.begin(), open.end(),
              [](const Document* a, const Document* b) { return a->opened < b->opened; });
    std::vector<std::string> mains;
    for (const auto& [path, document] : workspace.documents())
        if (!included_.contains(path))
            mains.push_back(path);
    std::sort(mains.begin(), mains.end(), [&](const std::string& a, const std::string& b) {
        return workspace.document(a)->opened < workspace.document(b)->opened;
    });
    // Files that include one another all round: the first opened is the main file.
    if (mains.empty() && !open.empty())
        for (const auto& [path, document] : workspace.documents())
            if (&document == open.front())
                mains.push_back(path);
    return mains;
}

// With a main file set, that one file is run each time and included_ is left alone. Otherwise the
// main files are found by repeated guesses. Without `changed` no earlier run is kept, but
// last_run() still offers the old ones as hints.
void Project::refresh(const std::string* changed) {
    const std::vector<std::string> options = split_options(workspace.settings().options);
    // The last run of a main file, if any, says how much room its records need.
    auto last_run = [&](const std::string& main) -> const Analysis* {
        for (const auto& analysis : analyses)
            if (!analysis->files.empty() && analysis->files[0].path == main)
                return analysis.get();
        return nullptr;
    };
    if (std::optional<std::string> main = workspace.main_setting()) {
        // The old run is handed to the new one, so analyses is cleared only after run() has
        // returned.
        std::unique_ptr<Analysis> analysis =
            Analysis::run(workspace, *main, options, last_run(*main));
        analyses.clear();
        analyses.push_back(std::move(analysis));
        return;
    }
    // Each open file that no file of the runs includes is a main file. Which ones those are
    // shows after the runs, so the last runs' inclusions are the first guess, and a guess
    // that the runs change is made again.
    std::map<std::string, std::unique_ptr<Analysis>> runs;
    // A run that does not read the changed file is taken to be still good and moved over. A run
    // without files is left behind, so its main file is tried afresh.
    if (changed != nullptr)
        for (std::unique_ptr<Analysis>& analysis : analyses)
            if (!analysis->files.empty() && analysis->file_of_path(*changed) == NONE)
                runs[analysis->files[0].path] = std::move(analysis);
    // The moves left null pointers, and last_run() dereferences the entries it passes.
    std::erase(analyses, nullptr);
    // Example: A and B are open, A includes B, and included_ is empty. Round one runs both and
    // finds {B}, which differs from the empty set. Round two has only A as main file, drops B's
    // run, finds {B} again and stops. The limit ends guesses that keep changing; the last runs are
    // then kept.
    for (int round = 0; round < 4; ++round) {
        const std::vector<std::string> mains = main_files();
        for (const std::string& main : mains)
            if (!runs.contains(main))
                runs[main] = Analysis::run(workspace, main, options, last_run(main));
        // Runs of files that are no longer main have to go before the inclusions are gathered, or
        // the files they read would count as included.
        std::erase_if(runs, [&](const auto& run) {
            return std::find(mains.begin(), mains.end(), run.first) == mains.end();
        });
        std::set<std::string> included;
        for (const auto& [main, analysis] : runs)
            for (const RunFile& file : analysis->files)
                if (file.path != main)
                    included.insert(file.path);
        // Compared before the move below, which replaces the old set.
        const bool settled = included == included_;
        included_ = std::move(included);
        if (settled)
            break;
    }
    analyses.clear();
    for (auto& [main, analysis] : runs)
        analyses.push_back(std::move(analysis));
    // The map gave the runs by path. They are put in the order their main files were opened,
    // because text_of() and run_of() take the first run that reads a file. A run with no open main
    // document counts as 0.
    std::sort(analyses.begin(), analyses.end(), [&](const auto& a, const auto& b) {
        const Document* da = workspace.document(a->files.empty() ? "" : a->files[0].path);
        const Document* db = workspace.document(b->files.empty() ? "" : b->files[0].path);
        return (da ? da->opened : 0) < (db ? db->opened : 0);
    });
}

SharedText Project::text_of(const std::string& path) const {
    if (const Document* open = workspace.document(path))
        return open->text;
    for (const auto& analysis : analyses)
        if (std::uint32_t file = analysis->file_of_path(path); file != NONE)
            return analysis->files[file].text;
    return nullptr;
}

std::pair<const Analysis*, std::uint32_t> Project::run_of(const std::string& path) const {
    for (const auto& analysis : analyses)
        if (std::uint32_t file = analysis->file_of_path(path); file != NONE)
            return {analysis.get(), file};
    return {nullptr, NONE};
}

// Place counts bytes and the protocol UTF-16 units: after one "é" in UTF-8, byte 2 is character 1.
// The local `text` keeps the bytes alive while `line` views them.
json Project::range_of(const Place& place) const {
    std::string_view line;
    SharedText text = text_of(place.path);
    if (text)
        line = text->line(place.line);
    return {{"start", {{"line", place.line}, {"character", utf16_column(line, place.begin)}}},
            {"end", {{"line", place.line}, {"character", utf16_column(line, place.end)}}}};
}

json Project::location_of(const Place& place) const {
    return {{"uri", workspace.uri_of(place.path)}, {"range", range_of(place)}};
}

std::optional<Place> Project::line_place(const Analysis& analysis,
                                         std::uint32_t line_record) const {
    if (line_record == NONE)
        return std::nullopt;
    const LineRecord& record = analysis.lines[line_record];
    if (record.file == NONE)
        return std::nullopt;
    const RunFile& file = analysis.files[record.file];
    Place place{file.path, record.line - 1, 0, 0};
    // The offsets found in this view are used as offsets in the whole line, so statement_part()
    // has to keep the line's beginning. For a tab, "nop" and two blanks, first is 1 and last is 3,
    // giving begin 1 and end 4.
    const std::string_view line = statement_part(file.text->line(place.line));
    const std::size_t first = line.find_first_not_of(" \t");
    const std::size_t last = line.find_last_not_of(" \t");
    if (first != std::string_view::npos) {
        place.begin = first;
        place.end = last + 1;
    }
    return place;
}

std::vector<Place> Project::words_naming(const Analysis& analysis, std::uint32_t line_record,
                                         std::string_view name) const {
    std::vector<Place> places;
    std::optional<Place> line = line_place(analysis, line_record);
    if (!line)
        return places;
    const RunFile& file = analysis.files[analysis.lines[line_record].file];
    for (const Word& word : line_words(file.text->line(line->line)))
        if (word_names(word.upper, name))
            places.push_back({line->path, line->line, word.begin, word.end});
    return places;
}

// Starts with the whole statement and narrows it by the kind of message; where no branch applies
// or its search fails, the statement stays marked. `place` is a result too: diagnostics() reads
// it, and with no line and no file it is left as given.
json Project::diagnostic_of(const Analysis& analysis, const MessageRecord& message,
                            Place& place) const {
    std::optional<Place> line = line_place(analysis, message.line);
    if (line)
        place = *line;
    else if (!analysis.files.empty())
        place = {analysis.files[0].path, 0, 0, 0}; // a message of the whole run
    json related = json::array();
    auto relate = [&](const Place& at, const std::string& text) {
        related.push_back({{"location", location_of(at)}, {"message", text}});
    };
    // The message's word, when a name event of the line tells which it is.
    auto name_of_line = [&](auto wanted) -> std::optional<std::uint32_t> {
        if (message.line == NONE)
            return std::nullopt;
        auto [begin, end] = analysis.names_on_line(message.line);
        for (std::uint32_t i = begin; i < end; ++i)
            if (wanted(analysis.names_used[i]))
                return i;
        return std::nullopt;
    };
    // Points the diagnostic at the word of a name event of the line, and relates where the
    // name is defined (`defined_format`) or that it is not (`undefined_format`, if any).
    auto about_name = [&](auto wanted, const char* defined_format, const char* undefined_format) {
        const std::optional<std::uint32_t> record = name_of_line(wanted);
        if (!record)
            return;
        const std::string& name = analysis.names[analysis.names_used[*record].name];
        std::vector<Place> words = words_naming(analysis, message.line, name);
        if (!words.empty())
            place = words.front();
        // The reg of -1 asks definition() for the identifier and not for an alias, so used_at can
        // stay NONE.
        Entity entity{&analysis, analysis.names_used[*record].name, -1, NONE, {}};
        if (std::optional<Place> defined = definition(entity))
            relate(*defined, formatted(defined_format, name));
        else if (undefined_format != nullptr)
            relate(place, formatted(undefined_format, name));
    };

    const std::string_view text = message.text;
    // Tested before the texts: a message with a fixup is tied to one forward reference, whatever
    // it says.
    if (message.fixup != NONE) {
        about_name(
            [&](const NameRecord& r) {
                return r.event == NameEvent::FORWARD && r.fixup == message.fixup;
            },
            msg::LSP_TARGET_FMT, msg::LSP_NOT_DEFINED_FMT);
    } else if (text == msg::UNKNOWN_IDENTIFIER) {
        about_name([](const NameRecord& r) { return r.event == NameEvent::UNKNOWN && r.reg < 0; },
                   msg::LSP_DEFINED_LATER_FMT, msg::LSP_NOT_DEFINED_FMT);
    } else if (text == msg::DUPLICATE_IDENTIFIER) {
        about_name([](const NameRecord& r) { return r.event == NameEvent::DUPLICATE && r.reg < 0; },
                   msg::LSP_FIRST_DEFINITION_FMT, nullptr);
    } else if (after(text, unknown_statement_head())) {
        // The statement word as the assembler cuts it: from the statement's first character
        // up to the first blank or tab, whatever bytes it holds.
        if (line) {
            // The temporary SharedText goes at once, but the document or the run still holds the
            // text that this view points into.
            const std::string_view source = text_of(place.path)->line(place.line);
            // For "  FOO 1,2" begin is 2, the blank is at 5 and the statement ends at 9, so the
            // end becomes 5. With no blank the search gives npos and the old end stays.
            place.end = std::min(source.find_first_of(" \t", place.begin), place.end);
        }
    } else if (line && (text == msg::INVALID_IDENTIFIER || text == msg::IDENTIFIER_TOO_LONG ||
                        text == msg::LOCAL_WITHOUT_SCOPE)) {
        // The name that a label line or a defining statement gives.
        const std::string_view source = text_of(place.path)->line(place.line);
        const std::vector<Word> words = line_words(source);
        if (!words.empty() && words[0].end < source.size() && source[words[0].end] == ':') {
            place.begin = words[0].begin;
            place.end = words[0].end;
        } else if (!words.empty() && words[0].begin == place.begin) {
            // The name runs up to the first comma, or to the statement's end without one. In "XX
            // ab cd , 1", with XX as the first word, it starts at 3 and the comma is at 9; the
            // blank before the comma is dropped, giving begin 3 and end 8.
            const std::size_t name = source.find_first_not_of(" \t", words[0].end);
            const std::size_t end = std::min(source.find(',', words[0].end), place.end);
            if (name != std::string_view::npos && name < end) {
                place.begin = name;
                place.end = source.find_last_not_of(" \t", end - 1) + 1;
            }
        }
    } else if (line && text == msg::VB_WITHOUT_OPTION) {
        const std::vector<Word> words = line_words(text_of(place.path)->line(place.line));
        if (!words.empty()) {
            place.begin = words[0].begin;
            place.end = words[0].end;
        }
    } else if (after(text, format_head(msg::CANT_INCLUDE_FMT)) ||
               after(text, format_head(msg::TOO_MANY_INCLUDES_FMT))) {
        if (line) {
            const std::string_view source = text_of(place.path)->line(place.line);
            const std::size_t open = source.find('"');
            // With no quote at all, open is npos and open + 1 wraps to 0; this search then finds
            // nothing either. The quotes themselves stay outside the place.
            const std::size_t close = source.find('"', open + 1);
            if (open != std::string_view::npos && close != std::string_view::npos) {
                place.begin = open + 1;
                place.end = close;
            }
        }
    }
    json diagnostic = {{"range", range_of(place)},
                       {"severity", 1},
                       {"source", "quendrix"},
                       {"message", message.text}};
    if (!related.empty())
        diagnostic["relatedInformation"] = std::move(related);
    return diagnostic;
}

std::map<std::string, json> Project::diagnostics() const {
    std::map<std::string, json> by_path;
    // A file in two runs has their messages once: by file, line, column and text.
    std::set<std::tuple<std::string, std::uint32_t, std::size_t, std::string>> seen;
    // The files get their lists before the messages are read, so that publish() has an empty one
    // to send for a file whose errors are gone.
    for (const auto& analysis : analyses) {
        for (const RunFile& file : analysis->files)
            by_path.try_emplace(file.path, json::array());
        for (const MessageRecord& message : analysis->messages) {
            Place place;
            json diagnostic = diagnostic_of(*analysis, message, place);
            if (place.path.empty())
                continue; // no file to show it in: the server tells the user otherwise
            // Checked only after diagnostic_of(), which sets the column in the key: equal texts on
            // one line both stay if they point at different words.
            if (seen.emplace(place.path, place.line, place.begin, message.text).second)
                by_path[place.path].push_back(std::move(diagnostic));
        }
    }
    return by_path;
}

std::optional<Entity> Project::entity_at(const std::string& path, Position position) const {
    SharedText text = text_of(path);
    if (!text)
        return std::nullopt;
    const std::string_view line = text->line(position.line);
    const std::vector<Word> words = line_words(line);
    const Word* word = word_at(words, byte_of_column(line, position.character));
    if (word == nullptr)
        return std::nullopt;
    const Place place{path, position.line, word->begin, word->end};
    auto [analysis, file] = run_of(path);
    if (analysis == nullptr)
        return std::nullopt;
    const std::uint32_t record = analysis->line_record(file, position.line + 1);
    if (record != NONE) {
        auto [begin, end] = analysis->names_on_line(record);
        for (std::uint32_t i = begin; i < end; ++i) {
            const NameRecord& used = analysis->names_used[i];
            if (word_names(word->upper, analysis->names[used.name]))
                return Entity{analysis, used.name, used.reg, i, place};
        }
    }
    // A line the pass skipped or a word it did not look at: the name it would be.
    std::string name = word->upper;
    // A local name is looked up behind its scope: ".LOOP" in the scope MAIN becomes "MAIN.LOOP".
    // Without a line record there is no scope to take, and the bare word is used.
    if (name[0] == '.' && record != NONE)
        name = analysis->scopes[analysis->lines[record].scope] + name;
    const std::uint32_t id = analysis->name_index(name);
    if (id == NONE)
        return std::nullopt;
    // If nothing defines the name as an identifier, the first event that gives it a register makes
    // it an alias. With no such event reg stays -1.
    int reg = -1;
    if (analysis->definition_of(id) == NONE)
        for (const NameRecord& used : analysis->names_used)
            if (used.name == id && used.reg >= 0) {
                reg = used.reg;
                break;
            }
    return Entity{analysis, id, reg, NONE, place};
}

std::optional<Place> Project::definition(const Entity& entity) const {
    const Analysis& analysis = *entity.analysis;
    std::uint32_t record = NONE;
    if (entity.reg < 0) {
        record = analysis.definition_of(entity.name);
    } else {
        // The !ALIAS in force at the use: the last one before it that gave this alias.
        const std::size_t limit =
            entity.used_at == NONE ? analysis.names_used.size() : entity.used_at + 1;
        // Later matches overwrite earlier ones. With an alias given at events 3 and 10 and used at
        // 7, the limit is 8 and event 3 is found; without a known use, event 10 is. The + 1 above
        // lets an event that defines the alias find itself.
        for (std::size_t i = 0; i < limit; ++i) {
            const NameRecord& r = analysis.names_used[i];
            if (r.event == NameEvent::DEFINED && r.name == entity.name && r.reg == entity.reg)
                record = static_cast<std::uint32_t>(i);
        }
    }
    if (record == NONE)
        return std::nullopt;
    const std::uint32_t line = analysis.names_used[record].line;
    std::vector<Place> words = words_naming(analysis, line, analysis.names[entity.name]);
    if (!words.empty())
        return words.front();
    return line_place(analysis, line);
}

std::vector<Place> Project::references(const Entity& entity, bool with_definition) const {
    const Analysis& analysis = *entity.analysis;
    std::vector<Place> places;
    std::uint32_t last_line = NONE;
    for (const NameRecord& r : analysis.names_used) {
        // An identifier matches only events without a register, an alias only those with its own
        // register. Events of one line that follow each other are taken once, because
        // words_naming() already gives all the matching words of the line.
        if (r.name != entity.name || (entity.reg < 0) != (r.reg < 0) ||
            (entity.reg >= 0 && r.reg != entity.reg) || r.line == NONE || r.line == last_line)
            continue;
        // Stands before last_line is set, so a skipped definition does not hide another use on the
        // same line.
        if (!with_definition && r.event == NameEvent::DEFINED)
            continue;
        last_line = r.line;
        for (Place& place : words_naming(analysis, r.line, analysis.names[entity.name]))
            places.push_back(std::move(place));
    }
    // Two line records can stand for one source line, as when a file is included twice, and then
    // give the same places. unique() drops only neighbours, so the sort has to come first.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return std::tie(a.path, a.line, a.begin) < std::tie(b.path, b.line, b.begin);
    });
    places.erase(std::unique(places.begin(), places.end(),
                             [](const Place& a, const Place& b) {
                                 return a.path == b.path && a.line == b.line && a.begin == b.begin;
                             }),
                 places.end());
    return places;
}

} // namespace quendrix::lsp
