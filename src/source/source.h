#pragma once
// The source reader and statement dispatcher, conditional assembly and the statements
// whose operand is a quoted text.
//
// Layers (tests/layers_test.cmake): above every operation on the context, which the
// dispatcher calls; may use every layer but the run at the top. Its own helpers (the
// operand split in operands.h, the block scanning in byte_scan.h) serve the reader alone.

#include "core/assembly_context.h"
#include "core/input_file.h"
#include "source/lexed_line.h"

#include <memory>
#include <string>

namespace quendrix {

// Reads and assembles a whole source file; returns true when it cannot be opened.
bool assemble_file(AssemblyContext& ctx, const std::string& name);
// Assembles a source file that is already open, under its name.
void assemble_file(AssemblyContext& ctx, const std::string& name, std::unique_ptr<InputFile> file);
// Assembles one lexed line.
void assemble_line(AssemblyContext& ctx, LexedLine& line);

// !IF with its operand text (or nullptr) and !ENDIF; their errors end the run.
void open_if_level(AssemblyContext& ctx, char* operand_text);
void close_if_level(AssemblyContext& ctx);

// The quoted-operand step for an operand text that begins with a double quote, with the
// statement word and its entry (nullptr for none). Returns true when the line is done;
// otherwise the operand text now ends before the closing quote.
bool assemble_quoted_statement(AssemblyContext& ctx, const char* word, const StatementWord* known,
                               char* operand_text);
// !INCRAW with its file name and size letter ('\0' for none).
const char* include_raw(AssemblyContext& ctx, const char* file_name, char size_letter);

} // namespace quendrix
