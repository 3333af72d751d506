#include "source/operands.h"

#include <cstring>

namespace quendrix {

char* skip_blanks(char* text) {
    while (is_blank(*text))
        ++text;
    return *text == '\0' ? nullptr : text;
}

void strip_trailing_blanks(char* text) {
    std::size_t length = std::strlen(text);
    while (length > 0 && is_blank(text[length - 1]))
        text[--length] = '\0';
}

void upcase_text(char* text) {
    for (; *text != '\0'; ++text)
        if (*text >= 'a' && *text <= 'z')
            *text = static_cast<char>(*text - 'a' + 'A');
}

char* next_operand(char* text) {
    for (;; ++text) {
        if (*text == '\0' || *text == ';')
            return nullptr;
        if (*text == ',') {
            *text = '\0';
            return skip_blanks(text + 1);
        }
    }
}

bool split_operands(AssemblyContext& ctx, char* text) {
    OperandList& ops = ctx.operands;
    ops.count = 0;
    while (text != nullptr) {
        if (ops.count == 3)
            return true;
        char* next = next_operand(text);
        upcase_text(text);
        ops.text[ops.count++] = text;
        text = next;
    }
    return false;
}

} // namespace quendrix
