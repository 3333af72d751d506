/*
 * Feeds a disassembly back through the assembler and keeps both images for comparison.
 * round_trip() writes the source as main.s, runs it and collects the results; describe() then
 * finds the first differing byte and maps it back to the source text.
 */
#include "round_trip.h"

#include "harness.h"

#include <algorithm>
#include <cstdio>

namespace quendrix::fuzz {

RoundTrip round_trip(std::span<const std::uint8_t> bytes,
                     const disasm::DisassemblyOptions& options) {
    RoundTrip trip;
    trip.source = disasm::disassemble(bytes, options);
    trip.expected.assign(bytes.begin(), bytes.end());
    trip.address = options.address;
    RunPlan plan;
    plan.args = {"main.s", "out.bin"};
    if (options.vb)
        plan.args.push_back("/V");
    plan.files.push_back({"main.s", trip.source, false});
    RunResult result = run_checked(plan, false);
    trip.status = result.status;
    trip.messages = result.err;
    trip.output = result.output;
    return trip;
}

std::string RoundTrip::describe() const {
    std::string text = "status " + std::to_string(status);
    if (!messages.empty())
        text += ", messages:\n" + messages.substr(0, 2000);
    if (output != expected) {
        std::size_t at = 0;
        // If one image is a prefix of the other, this stops at the shorter length.
        while (at < output.size() && at < expected.size() && output[at] == expected[at])
            ++at;
        char summary[160];
        std::snprintf(summary, sizeof summary,
                      "\nimage of %zu bytes, want %zu; first difference at %zu", output.size(),
                      expected.size(), at);
        text += summary;
        // The statements around the first differing byte: each comment starts with the
        // address of its statement, and the addresses run in order.
        std::size_t line = 0;
        // The byte may lie inside a statement, so up to seven earlier addresses are tried: for a
        // difference at 0x106 in a statement at 0x104, the third try finds it. A line of 0 means
        // not found, and the excerpt then starts at the top.
        for (std::uint32_t back = 0; back < 8 && line == 0; ++back) {
            char address_text[16];
            std::snprintf(address_text, sizeof address_text, "; %08X ",
                          static_cast<unsigned>(address + at - back));
            std::size_t found = source.find(address_text);
            if (found != std::string::npos)
                line = source.rfind('\n', found) + 1;
        }
        // Steps back up to four lines for context. The newline before the current line is at line
        // - 1, so the search starts at line - 2, and the loop condition keeps that from wrapping.
        for (int i = 0; i < 4 && line >= 2; ++i)
            line = source.rfind('\n', line - 2) + 1;
        text += "\nsource there:\n" + source.substr(line, 800);
    }
    return text;
}

} // namespace quendrix::fuzz
