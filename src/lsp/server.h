#pragma once
// The language server: the protocol's requests and notifications, answered from the runs
// of the assembler over the workspace. Messages come in one at a time as JSON texts and go
// out through a function, so that a test or a benchmark can drive the server in process.
//
// Layers (tests/layers_test.cmake): the language server is a program of its own above the
// run sequence, whose options and steps it shares with the command line.

#include "lsp/project.h"
#include "lsp/protocol.h"

#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace quendrix::lsp {

class Server {
  public:
    // Takes the body of each message the server sends.
    using Send = std::function<void(const std::string& body)>;
    explicit Server(Send send) : send_(std::move(send)) {}

    // One message as it came (any bytes: what is not a message gets an error answer).
    void handle(const std::string& body);
    // A frame that held no message.
    void bad_frame(MessageReader::Result::Kind kind);

    bool exited() const { return exited_; }
    // After `exit` or the end of the input: 0 when `shutdown` came first.
    int exit_status() const { return shutdown_ ? 0 : 1; }

  private:
    void request(const json& id, const std::string& method, const json& params);
    void answer_request(const json& id, const std::string& method, const json& params);
    void notification(const std::string& method, const json& params);
    json answer(const std::string& method, const json& params);
    void reply(const json& id, json result);
    void error(const json& id, int code, const std::string& message);
    void notify(const std::string& method, json params);
    void take_settings(const json& settings);
    // Assembles again and publishes what changed.
    void refresh();
    // The same after a change of one open file: only the runs that read it.
    void changed(const std::string& path);
    void publish();

    Send send_;
    Project project_;
    bool initialized_ = false;
    bool shutdown_ = false;
    bool exited_ = false;
    bool watch_files_ = false;                     // the editor can watch files for the server
    std::map<std::string, std::string> published_; // URI -> the diagnostics last sent
    std::string unplaced_;                         // messages last shown without a file
};

// Sets up the process's memory for a server that assembles again and again (call first).
void prepare_memory();

// Reads framed messages from a stream and hands them to the server until `exit` or the end
// of the stream.
void serve(Server& server, std::FILE* in);

} // namespace quendrix::lsp
