/*
 * Writes the command-line help to a stream from one constant text, filling in the caller's switch
 * character on the way.
 */
#include "driver/run.h"

namespace quendrix {

namespace {
// Each '?' is a placeholder, so the text cannot hold a literal question mark: with '/' as
// switch_char, "?E name" prints as "/E name".
constexpr const char* USAGE_TEXT =
    "Zelvorin's V810 assembler\n"
    "Version 1.5\n"
    "\n"
    "QUENDRIX inFile outFile [options]\n"
    "\n"
    "Options:\n"
    "  ?E name        Creates an identifier with a value of -1.\n"
    "  ?H rom         ROM-patching mode; outputs a modified ROM.\n"
    "  ?I name value  Creates an identifier with the specified value.\n"
    "  ?L             Lists identifiers to standard output.\n"
    "  ?V             Enables Virtual Boy-specific instructions.\n"
    "\n"
    "All options are case insensitive.\n";
}

void print_usage(std::FILE* out, char switch_char) {
    for (const char* p = USAGE_TEXT; *p != '\0'; ++p)
        std::fputc(*p == '?' ? switch_char : *p, out);
}

} // namespace quendrix
