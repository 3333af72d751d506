/*
 * Edits terminated texts in place: trims trailing blanks, upper-cases, and cuts one operand per
 * call, so that a caller walks a list by passing each returned pointer back until it gets nullptr.
 */
#include "core/text.h"

#include <cstring>

namespace quendrix {

void strip_trailing_blanks(char* text) {
    strip_trailing_blanks(text, std::strlen(text));
}

std::size_t strip_trailing_blanks(char* text, std::size_t length) {
    while (length > 0 && is_blank(text[length - 1]))
        text[--length] = '\0';
    return length;
}

void upcase_text(char* text) {
    for (; *text != '\0'; ++text)
        *text = upcase(*text);
}

char* next_upcased_operand(char* text, char*& end) {
    bool cutting = true;
    for (char* p = text;; ++p) {
        const char c = *p;
        if (c > ';') { // most characters: of these only a..z change
            if (is_lower(c))
                *p = upcase(c);
        } else if (c == '\0') {
            end = p;
            return nullptr;
        } else if (cutting && c == ';') {
            cutting = false;
        } else if (cutting && c == ',') {
            *p = '\0';
            end = p;
            // For "r1, r2" the text is now "R1" and the result points at "r2", still in lower
            // case.
            return skip_blanks(p + 1);
        }
    }
}

} // namespace quendrix
