// quendrix-lsp: the language server over standard input and output.

#include "lsp/protocol.h"
#include "lsp/server.h"

#include <cstdio>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main() {
#ifdef _WIN32
    // The frames count bytes: no translation of line ends.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    using namespace quendrix::lsp;
    prepare_memory();
    Server server([](const std::string& body) {
        const std::string frame = framed(body);
        std::fwrite(frame.data(), 1, frame.size(), stdout);
        std::fflush(stdout);
    });
    serve(server, stdin);
    return server.exit_status();
}
