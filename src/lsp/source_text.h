#pragma once
// The text of a source file as the language server sees it: its lines, the columns of the
// protocol (UTF-16 code units) against the bytes of a line, and the words of a line.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quendrix::lsp {

// A whole file's text with the starts of its lines. Lines end at a line feed; a carriage
// return before it is not part of the line, as the assembler reads it.
class SourceText {
  public:
    explicit SourceText(std::string text);
    const std::string& text() const { return text_; }
    std::size_t line_count() const { return starts_.size(); }
    // Line `index` (from 0) without its end; empty past the last line.
    std::string_view line(std::size_t index) const;

  private:
    std::string text_;
    std::vector<std::size_t> starts_;
};
using SharedText = std::shared_ptr<const SourceText>;

// The UTF-16 column of a byte offset in a line. Invalid UTF-8 counts one unit a byte.
std::uint32_t utf16_column(std::string_view line, std::size_t byte);
// The byte offset of a UTF-16 column in a line; the end of the line for one past it.
std::size_t byte_of_column(std::string_view line, std::uint32_t column);

// A line without its comment: from its first ';' on, unless a double quote comes first.
std::string_view statement_part(std::string_view line);

// A word of a line: a name, a register or a statement word, by its bytes.
struct Word {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string upper; // the word in upper case, as the assembler compares it
};

// The words of a line that may be names (they begin with a letter, '_', '.', '!' or '?',
// and go on with those and digits), outside quoted texts and the comment.
std::vector<Word> line_words(std::string_view line);
// The word that covers a byte of the line (or ends at it), if any.
const Word* word_at(const std::vector<Word>& words, std::size_t byte);

// Whether a word as written names a qualified name: the same text, or a local name ('.'
// first) that the qualified name ends with.
bool word_names(std::string_view word, std::string_view qualified);

} // namespace quendrix::lsp
