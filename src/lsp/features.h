#pragma once
// The answers to the editor's questions about a file, from the runs of the project.

#include "lsp/project.h"

namespace quendrix::lsp {

json hover(const Project& project, const std::string& path, Position position);
json definition(const Project& project, const std::string& path, Position position);
json references(const Project& project, const std::string& path, Position position,
                bool with_declaration);
json prepare_rename(const Project& project, const std::string& path, Position position);
// The edits of a rename, or a message text that says why there are none.
json rename(const Project& project, const std::string& path, Position position,
            const std::string& new_name, const char*& refused);
json document_symbols(const Project& project, const std::string& path);
json workspace_symbols(const Project& project, const std::string& query);
json completion(const Project& project, const std::string& path, Position position);
json folding_ranges(const Project& project, const std::string& path);
json signature_help(const Project& project, const std::string& path, Position position);

} // namespace quendrix::lsp
