#pragma once
// A small assembly context for unit tests: messages are captured, a statement's operands
// can be set directly, and the output image can be read back.

#include "core/assembly_context.h"
#include "symbols/registers.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace quendrix::testing {

class TestContext {
  public:
    TestContext() {
        ctx.out = std::tmpfile();
        ctx.err = std::tmpfile();
        reset_register_aliases(ctx);
    }
    ~TestContext() {
        std::fclose(ctx.out);
        std::fclose(ctx.err);
    }
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;

    // Places the operand texts in the line buffer and lists them in `operands` with their
    // lengths, as the operand split leaves them.
    void set_operands(const std::vector<const char*>& texts) {
        char* at = operand_buffer;
        operands.count = 0;
        for (const char* text : texts) {
            std::size_t length = std::strlen(text);
            std::memcpy(at, text, length + 1);
            operands.length[operands.count] = static_cast<std::uint8_t>(length);
            operands.text[operands.count++] = at;
            at += length + 1;
        }
    }

    char operand_buffer[MAX_LINE_LENGTH + 1 + LINE_SLACK] = {};
    OperandList operands;

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        for (std::uint64_t i = 0; i < ctx.output.size(); ++i)
            out.push_back(ctx.output.at(i));
        return out;
    }

    static std::string read_all(std::FILE* file) {
        std::fflush(file);
        std::rewind(file);
        std::string text;
        for (int c; (c = std::fgetc(file)) != EOF;)
            text += static_cast<char>(c);
        return text;
    }
    std::string errors() const { return read_all(ctx.err); }
    std::string listing() const { return read_all(ctx.out); }

    AssemblyContext ctx;
};

} // namespace quendrix::testing
