#include "source/line_reader.h"

#include <cstring>

namespace quendrix {

LineReader::Result LineReader::read_line(char* line, std::size_t capacity) {
    std::size_t stored = 0;
    for (;;) {
        int c = file_.get();
        if (c < 0) {
            at_end_ = true;
            break;
        }
        if (c == '\n')
            break;
        if (c == '\r' && file_.peek() == '\n') {
            file_.get();
            break;
        }
        if (stored == capacity) {
            line[stored] = '\0';
            return Result::TooLong;
        }
        line[stored++] = static_cast<char>(c);
    }
    line[stored] = '\0';
    return Result::Line;
}

} // namespace quendrix
