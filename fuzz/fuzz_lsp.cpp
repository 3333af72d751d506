// Fuzz target: the language server on a stream of framed messages, as an editor would
// send them on standard input. Whatever the bytes, the server must not crash, must answer
// with well-formed JSON-RPC messages only, and must leave the current folder as it found
// it for the next input.

#include "lsp/protocol.h"
#include "lsp/server.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quendrix::lsp;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    // fmemopen refuses an empty buffer.
    static const std::uint8_t NOTHING = '\n';
    std::FILE* in =
        fmemopen(const_cast<std::uint8_t*>(size ? data : &NOTHING), size ? size : 1, "rb");
    if (in == nullptr)
        return 0;
    Server server([](const std::string& body) {
        const nlohmann::json message = nlohmann::json::parse(body, nullptr, false);
        if (message.is_discarded() || !message.is_object() ||
            message.value("jsonrpc", "") != "2.0" ||
            !(message.contains("result") || message.contains("error") ||
              message.contains("method"))) {
            std::fprintf(stderr, "not a JSON-RPC message: %s\n", body.c_str());
            std::abort();
        }
    });
    serve(server, in);
    std::fclose(in);
    std::filesystem::current_path(folder, error);
    return 0;
}
