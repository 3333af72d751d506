// The language server's time from an edit to its diagnostics, in process.
//
//   quendrix_bench_lsp FOLDER EDITS
//
// FOLDER holds a program of quendrix_bench_gen (main.s including defs.inc and part1.s to
// part4.s). The benchmark opens main.s and part1.s as an editor would, then sends EDITS
// changes of part1.s, each the whole text (full synchronisation): in turn a line that adds
// an error, a line that is fine, and the file as it was. It times each change from the
// message's text to the last diagnostics sent back (JSON parsing, the assembly, the
// diagnostics and their JSON), in wall time and in the thread's CPU time, and prints
// "edits=N wall_p50=... wall_p95=... cpu_p50=... cpu_p95=..." in milliseconds.

#include "lsp/server.h"
#include "lsp/workspace.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto at =
        static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

std::string notification(const std::string& method, json params) {
    return json{{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}.dump();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: quendrix_bench_lsp FOLDER EDITS\n");
        return 2;
    }
    using namespace quendrix::lsp;
    prepare_memory();
    const std::string folder = normal_path(argv[1]);
    const int edits = std::max(1, std::atoi(argv[2]));
    // Every third edit adds an error, which the next one takes away again.
    int errors_shown = 0;
    Server server([&](const std::string& body) {
        if (body.find("publishDiagnostics") != std::string::npos &&
            body.find("Unknown identifier") != std::string::npos)
            ++errors_shown;
    });
    server.handle(
        json{{"jsonrpc", "2.0"},
             {"id", 1},
             {"method", "initialize"},
             {"params", {{"rootUri", uri_of_path(folder)}, {"capabilities", json::object()}}}}
            .dump());
    server.handle(notification("initialized", json::object()));
    const std::string part_uri = uri_of_path(folder + "/part1.s");
    for (const char* name : {"main.s", "part1.s"})
        server.handle(
            notification("textDocument/didOpen", {{"textDocument",
                                                   {{"uri", uri_of_path(folder + "/" + name)},
                                                    {"languageId", "quendrix"},
                                                    {"version", 1},
                                                    {"text", read_file(folder + "/" + name)}}}}));

    // The edits touch the middle of the file: a line of an unknown name, a fine line, none.
    const std::string original = read_file(folder + "/part1.s");
    std::size_t middle = original.find('\n', original.size() / 2);
    middle = middle == std::string::npos ? original.size() : middle + 1;
    const std::string variants[] = {
        original.substr(0, middle) + "        movea NOT_DEFINED_YET, r0, r9\n" +
            original.substr(middle),
        original.substr(0, middle) + "        add 1, r9\n" + original.substr(middle),
        original,
    };
    std::vector<std::string> messages;
    for (int i = 0; i < edits; ++i)
        messages.push_back(notification("textDocument/didChange",
                                        {{"textDocument", {{"uri", part_uri}, {"version", i + 2}}},
                                         {"contentChanges", {{{"text", variants[i % 3]}}}}}));

    std::vector<double> wall;
    std::vector<double> cpu;
    for (const std::string& message : messages) {
        const auto wall_start = std::chrono::steady_clock::now();
        const double cpu_start = thread_cpu_ms();
        server.handle(message);
        cpu.push_back(thread_cpu_ms() - cpu_start);
        wall.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall_start)
                .count());
    }
    if (errors_shown != (edits + 2) / 3) {
        std::fprintf(stderr, "the server showed %d errors for %d edits\n", errors_shown, edits);
        return 1;
    }
    std::printf("edits=%d wall_p50=%.3f wall_p95=%.3f cpu_p50=%.3f cpu_p95=%.3f\n", edits,
                percentile(wall, 0.5), percentile(wall, 0.95), percentile(cpu, 0.5),
                percentile(cpu, 0.95));
    return 0;
}
