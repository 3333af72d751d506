#pragma once
// The runs of the assembler over the workspace, and what the features ask of them: the
// diagnostics of every file, and the name at a position of a file with its definition and
// uses.

#include "lsp/analysis.h"
#include "lsp/workspace.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quendrix::lsp {

using json = nlohmann::json;

// A position of the protocol: a line from 0 and a UTF-16 column.
struct Position {
    std::uint32_t line = 0;
    std::uint32_t character = 0;
};

// A place in a file of a run.
struct Place {
    std::string path;
    std::uint32_t line = 0; // from 0
    std::size_t begin = 0;  // bytes of the line
    std::size_t end = 0;
};

// A name the source writes: an identifier (reg < 0) or a register's alias.
struct Entity {
    const Analysis* analysis = nullptr;
    std::uint32_t name = NONE;
    int reg = -1;
    std::uint32_t used_at = NONE; // the record of names_used the word came from, if any
    Place word;                   // where the word at the position is
};

class Project {
  public:
    Workspace workspace;
    std::vector<std::unique_ptr<Analysis>> analyses;

    // Runs the assembler for the main files again: all of them, or, after a change of one
    // open file, those whose runs read it (and the main files that have appeared).
    void refresh(const std::string* changed = nullptr);
    // The diagnostics of every file of the runs, by path (each file of a run has a list,
    // perhaps empty).
    std::map<std::string, json> diagnostics() const;

    // The text of a file of a run or an open document, or null.
    SharedText text_of(const std::string& path) const;
    // The run that reads a file, and the file's index there.
    std::pair<const Analysis*, std::uint32_t> run_of(const std::string& path) const;

    // The name written at a position, if any.
    std::optional<Entity> entity_at(const std::string& path, Position position) const;
    // Where the entity is defined (none for a name of the options or a built-in alias).
    std::optional<Place> definition(const Entity& entity) const;
    // Every place that writes the entity, its definition included when asked.
    std::vector<Place> references(const Entity& entity, bool with_definition) const;
    // The places of a line where words name a name (qualified, or local under its scope).
    std::vector<Place> words_naming(const Analysis& analysis, std::uint32_t line_record,
                                    std::string_view name) const;

    json range_of(const Place& place) const;
    json location_of(const Place& place) const;
    // The place of a record's line: the whole statement of the line.
    std::optional<Place> line_place(const Analysis& analysis, std::uint32_t line_record) const;

  private:
    std::vector<std::string> main_files() const;
    json diagnostic_of(const Analysis& analysis, const MessageRecord& message, Place& place) const;
    std::set<std::string> included_; // files that the last runs included
};

} // namespace quendrix::lsp
