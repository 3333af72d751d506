// Fills the editors' syntax files with the words of the assembler's own tables, so that a
// new instruction, directive or register name reaches every editor with the next build.
//
//   quendrix_editor_words --list                       one "kind word" line per word
//   quendrix_editor_words --write TEMPLATE OUTPUT ...   writes each output from its template
//   quendrix_editor_words --check TEMPLATE OUTPUT ...   fails when an output is not current
//
// A template holds placeholders @WORDS:KINDS:FORM@: KINDS is one kind or several joined
// by "+", FORM says how the words are written (see `render`).

#include "encode/instruction_table.h"
#include "source/statement_index.h"
#include "symbols/registers.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace quendrix;

struct Word {
    std::string kind;
    std::string text;
};

// Words of the statement word index that are in none of the tables: the conditional
// directives, the data statements, the stack macros and the statements that take a quoted
// operand (every word that begins with !INCRAW is !INCRAW).
struct ByName {
    const char* word;
    const char* kind;
    WordClass word_class;
};
constexpr ByName BY_NAME[] = {
    {"!IF", "directive", WordClass::IF},
    {"!ENDIF", "directive", WordClass::END_IF},
    {"?DB", "data", WordClass::DATA},
    {"?DH", "data", WordClass::DATA},
    {"?DW", "data", WordClass::DATA},
    {"?PUSH", "macro", WordClass::STACK},
    {"?POP", "macro", WordClass::STACK},
    {"?STRING", "string", WordClass::QUOTED},
    {"?CSTRING", "string", WordClass::QUOTED},
    {"?PSTRING", "string", WordClass::QUOTED},
    {"!INCLUDE", "directive", WordClass::QUOTED},
    {"!INCRAW", "directive", WordClass::QUOTED},
    {"!INCRAWB", "directive", WordClass::QUOTED},
    {"!INCRAWH", "directive", WordClass::QUOTED},
    {"!INCRAWW", "directive", WordClass::QUOTED},
};

// A statement word's kind by its first character: "!" directives, "?" the assembler's
// own statements, everything else a V810 mnemonic.
std::string kind_of_statement(std::string_view word, bool vb_only) {
    if (word.starts_with('!'))
        return "directive";
    if (word.starts_with('?'))
        return "macro";
    return vb_only ? "vb-instruction" : "instruction";
}

std::vector<Word> collect_words() {
    std::vector<Word> words;
    for (const InstructionEntry& row : instruction_table())
        words.push_back({kind_of_statement(row.mnemonic, (row.format & FLAG_VB_ONLY) != 0),
                         {row.mnemonic.begin(), row.mnemonic.end()}});
    for (const StatementWord& named : statement_words())
        if (named.word_class == WordClass::NAMED)
            words.push_back({kind_of_statement(named.word, false), std::string(named.word)});
    for (const ByName& entry : BY_NAME) {
        const StatementWord* found = find_statement_word(WordKey::of(entry.word));
        if (found == nullptr || found->word_class != entry.word_class)
            throw std::runtime_error(std::string("the dispatcher no longer treats ") + entry.word +
                                     " as this program expects");
        words.push_back({entry.kind, entry.word});
    }

    AssemblyContext ctx;
    reset_register_aliases(ctx);
    for (int reg = 0; reg < RegisterAliasTable::SIZE; ++reg)
        if (!ctx.register_aliases[reg].empty())
            words.push_back({"register-alias", ctx.register_aliases[reg]});
    for (const SystemRegister& reg : SYSTEM_REGISTERS)
        words.push_back({"system-register", reg.name});

    std::map<std::string, std::string> seen;
    for (const Word& word : words)
        if (!seen.emplace(word.text, word.kind).second)
            throw std::runtime_error("the word " + word.text + " is listed twice");
    return words;
}

// The words of the given kinds ("a+b"), longest first so that an alternation never stops
// at a shorter word, then in alphabetical order.
std::vector<std::string> words_of(const std::vector<Word>& words, const std::string& kinds) {
    std::vector<std::string> wanted;
    std::stringstream list(kinds);
    for (std::string kind; std::getline(list, kind, '+');)
        wanted.push_back(kind);
    std::vector<std::string> result;
    for (const Word& word : words)
        if (std::find(wanted.begin(), wanted.end(), word.kind) != wanted.end())
            result.push_back(word.text);
    if (result.empty())
        throw std::runtime_error("no words of the kinds " + kinds);
    std::sort(result.begin(), result.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    return result;
}

bool is_alphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// FORM "json-regex": an alternation for a TextMate grammar, escaped for a JSON string.
// FORM "vim-regex": an alternation for a Vim pattern in 'magic' mode.
// FORM "vim-keywords": the words separated by blanks, for ":syntax keyword".
std::string render(const std::vector<std::string>& words, const std::string& form) {
    std::string out;
    for (const std::string& word : words) {
        if (!out.empty())
            out += form == "vim-keywords" ? " " : form == "vim-regex" ? "\\|" : "|";
        for (char c : word) {
            if (!is_alphanumeric(c) && c != '_' && c != '!' && c != '?' && c != '.')
                throw std::runtime_error("the word " + word + " has a character no form takes");
            if (form == "json-regex" && !is_alphanumeric(c) && c != '_')
                out += "\\\\";
            else if (form == "vim-regex" && c == '.')
                out += '\\';
            out += c;
        }
    }
    if (form != "json-regex" && form != "vim-regex" && form != "vim-keywords")
        throw std::runtime_error("unknown form " + form);
    return out;
}

std::string fill_template(const std::string& text, const std::vector<Word>& words) {
    static const std::string OPEN = "@WORDS:";
    std::string out;
    std::size_t pos = 0;
    for (std::size_t at; (at = text.find(OPEN, pos)) != std::string::npos;) {
        const std::size_t colon = text.find(':', at + OPEN.size());
        const std::size_t close = text.find('@', at + OPEN.size());
        if (colon == std::string::npos || close == std::string::npos || colon > close)
            throw std::runtime_error("a placeholder without its end");
        out.append(text, pos, at - pos);
        const std::string kinds = text.substr(at + OPEN.size(), colon - at - OPEN.size());
        const std::string form = text.substr(colon + 1, close - colon - 1);
        out += render(words_of(words, kinds), form);
        pos = close + 1;
    }
    out.append(text, pos);
    return out;
}

std::string read_file(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int run(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::vector<Word> words = collect_words();
    if (mode == "--list" && argc == 2) {
        for (const Word& word : words)
            std::cout << word.kind << ' ' << word.text << '\n';
        return 0;
    }
    if ((mode != "--write" && mode != "--check") || argc < 4 || argc % 2 != 0) {
        std::cerr << "usage: " << argv[0]
                  << " --list | --write TEMPLATE OUTPUT ... | --check TEMPLATE OUTPUT ...\n";
        return 2;
    }
    int stale = 0;
    for (int i = 2; i < argc; i += 2) {
        const std::string wanted = fill_template(read_file(argv[i]), words);
        const std::string output = argv[i + 1];
        if (mode == "--write") {
            std::ofstream out(output, std::ios::binary);
            out << wanted;
            if (!out.flush())
                throw std::runtime_error("cannot write " + output);
        } else {
            const bool current = std::ifstream(output).good() && read_file(output) == wanted;
            if (!current) {
                std::cerr << output << " is not what its template and the tables give\n";
                ++stale;
            }
        }
    }
    if (stale > 0)
        std::cerr << "Regenerate the editor files: cmake --build build --target editor-words\n";
    return stale > 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << argv[0] << ": " << e.what() << '\n';
        return 2;
    }
}
