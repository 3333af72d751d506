/*
 * Indexes a file's text by its line starts once, then answers questions about single lines without
 * changing anything. SourceText hands out views into its own text, so a line must not outlive the
 * object it came from. The free functions work on such a line: the column pair converts between
 * byte offsets and UTF-16 columns through one shared decoder, and the word functions cut off the
 * comment first and then collect names.
 */
#include "lsp/source_text.h"

#include "core/text.h"

#include <cstring>

namespace quendrix::lsp {

SourceText::SourceText(std::string text) : text_(std::move(text)) {
    starts_.push_back(0);
    const char* base = text_.data();
    const char* end = base + text_.size();
    // Each start is the byte after a line feed, so "a\nb" gives 0 and 2. A text that ends in a
    // line feed has an empty last line, and an empty text has one line.
    for (const char* p = base; (p = static_cast<const char*>(std::memchr(p, '\n', end - p)));)
        starts_.push_back(static_cast<std::size_t>(++p - base));
}

std::string_view SourceText::line(std::size_t index) const {
    if (index >= starts_.size())
        return {};
    const std::size_t begin = starts_[index];
    std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] - 1 : text_.size();
    if (end > begin && text_[end - 1] == '\r')
        --end;
    return std::string_view(text_).substr(begin, end - begin);
}

namespace {

// The length of the UTF-8 sequence at `p` and its UTF-16 units; an invalid byte is one
// byte of one unit.
struct Sequence {
    std::size_t bytes;
    std::uint32_t units;
};

Sequence sequence_at(std::string_view line, std::size_t p) {
    const auto c = static_cast<unsigned char>(line[p]);
    std::size_t length = c < 0x80                ? 1
                         : c >= 0xC2 && c < 0xE0 ? 2
                         : c >= 0xE0 && c < 0xF0 ? 3
                         : c >= 0xF0 && c < 0xF5 ? 4
                                                 : 0;
    // Also catches a sequence cut off by the end of the line, before the loop below reads past it.
    if (length == 0 || p + length > line.size())
        return {1, 1};
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(line[p + i]) & 0xC0) != 0x80)
            return {1, 1};
    // Four-byte sequences lie above U+FFFF and take a surrogate pair in UTF-16.
    return {length, length == 4 ? 2u : 1u};
}

bool begins_word(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.' || c == '!' ||
           c == '?';
}
bool continues_word(char c) {
    return begins_word(c) || (c >= '0' && c <= '9');
}

} // namespace

std::uint32_t utf16_column(std::string_view line, std::size_t byte) {
    std::uint32_t column = 0;
    for (std::size_t p = 0; p < byte && p < line.size();) {
        const Sequence s = sequence_at(line, p);
        p += s.bytes;
        column += s.units;
    }
    return column;
}

std::size_t byte_of_column(std::string_view line, std::uint32_t column) {
    std::size_t p = 0;
    for (std::uint32_t units = 0; p < line.size();) {
        const Sequence s = sequence_at(line, p);
        // A column inside a surrogate pair stays at the start of its character, so the result
        // never splits a sequence.
        if (units + s.units > column)
            break;
        units += s.units;
        p += s.bytes;
    }
    return p;
}

std::string_view statement_part(std::string_view line) {
    // As the assembler cuts it: at the first ';', unless a double quote comes first.
    const std::size_t first = line.find_first_of(";\"");
    if (first == std::string_view::npos || line[first] == '"')
        return line;
    return line.substr(0, first);
}

std::vector<Word> line_words(std::string_view line) {
    std::vector<Word> words;
    line = statement_part(line);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size();) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
            ++i;
        } else if (quoted) {
            ++i;
        } else if (continues_word(c)) {
            const std::size_t begin = i;
            // The whole run is taken before its first character is judged, so "12ab" is skipped as
            // one and leaves no word "ab".
            while (i < line.size() && continues_word(line[i]))
                ++i;
            if (!begins_word(line[begin]))
                continue; // a number
            Word word{begin, i, std::string(line.substr(begin, i - begin))};
            for (char& u : word.upper)
                u = upcase(u);
            words.push_back(std::move(word));
        } else {
            ++i;
        }
    }
    return words;
}

const Word* word_at(const std::vector<Word>& words, std::size_t byte) {
    for (const Word& word : words)
        if (byte >= word.begin && byte <= word.end)
            return &word;
    return nullptr;
}

bool word_names(std::string_view word, std::string_view qualified) {
    if (word == qualified)
        return true;
    // ".LOOP" names "MAIN.LOOP", while a lone "." names nothing this way. Case matters here, so
    // both texts must come in the same case.
    return word.size() > 1 && word[0] == '.' && qualified.size() > word.size() &&
           qualified.substr(qualified.size() - word.size()) == word;
}

} // namespace quendrix::lsp
