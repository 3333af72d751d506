/*
 * Carries the JSON-RPC side of the language server: serve() reads frames, and handle() sorts each
 * body into requests, which are answered, and notifications, which are not. Requests go through
 * answer_request() to the feature functions, which work on project_. Notifications change the
 * workspace, after which refresh() or changed() runs the assembler again and publish() sends the
 * diagnostics that differ from those sent before. One message is handled to its end before the
 * next is read. Until initialize has come, other requests are refused and document notifications
 * dropped.
 */
#include "lsp/server.h"

#include "core/block_list.h"
#include "core/messages.h"
#include "lsp/features.h"

#include <cstdio>
#include <cstring>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace quendrix::lsp {

namespace {

// The protocol's error codes.
enum ErrorCode {
    PARSE_ERROR = -32700,
    INVALID_REQUEST = -32600,
    METHOD_NOT_FOUND = -32601,
    INVALID_PARAMS = -32602,
    INTERNAL_ERROR = -32603,
    SERVER_NOT_INITIALIZED = -32002,
    REQUEST_FAILED = -32803,
};

// With its strict default dump() would throw on a byte that is not UTF-8, and the whole message
// would be lost. The indent of -1 writes everything on one line.
std::string dumped(const json& value) {
    // Texts of the source may hold bytes that are not UTF-8: they go out replaced.
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A promise to the client: each provider named here needs its branch in answer() or
// answer_request(). The change value of 1 asks for the full text at every change, on which
// didChange relies when it takes only the last one.
json capabilities() {
    return {
        {"positionEncoding", "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 1}}},
        {"hoverProvider", true},
        {"definitionProvider", true},
        {"referencesProvider", true},
        {"renameProvider", {{"prepareProvider", true}}},
        {"documentSymbolProvider", true},
        {"workspaceSymbolProvider", true},
        {"completionProvider", {{"triggerCharacters", {"!", "?", "."}}}},
        {"foldingRangeProvider", true},
        {"signatureHelpProvider", {{"triggerCharacters", {" ", ","}}}},
    };
}

// The path of params.textDocument.uri; throws for a missing or foreign URI.
std::string document_path(const json& params) {
    // at() and get_ref() throw a json::exception for a missing or wrongly typed member. request()
    // turns that into an invalid-params error, notification() into a line on stderr.
    const std::string& uri = params.at("textDocument").at("uri").get_ref<const std::string&>();
    std::optional<std::string> path = path_of_uri(uri);
    if (!path)
        throw std::invalid_argument("not a file URI");
    return normal_path(*path);
}

Position position_of(const json& params) {
    const json& at = params.at("position");
    return {at.at("line").get<std::uint32_t>(), at.at("character").get<std::uint32_t>()};
}

// A value of another type counts as missing. find() gives end() for a json that is no object, so
// callers need not test that first.
std::string string_or_empty(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

} // namespace

void Server::reply(const json& id, json result) {
    send_(dumped({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}}));
}

void Server::error(const json& id, int code, const std::string& message) {
    send_(dumped(
        {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}}));
}

void Server::notify(const std::string& method, json params) {
    send_(dumped({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}}));
}

void Server::bad_frame(MessageReader::Result::Kind kind) {
    error(nullptr, PARSE_ERROR,
          kind == MessageReader::Result::TOO_LARGE ? msg::LSP_MESSAGE_TOO_LARGE
                                                   : msg::LSP_NO_CONTENT_LENGTH);
}

void Server::handle(const std::string& body) {
    // Parsed from the bytes themselves: faster than through the string's iterators.
    json message = json::parse(body.data(), body.data() + body.size(), nullptr, false);
    if (message.is_discarded()) {
        error(nullptr, PARSE_ERROR, msg::LSP_PARSE_ERROR);
        return;
    }
    // A batch, being an array, fails this test and is refused as an invalid request with a null
    // id.
    const bool has_method =
        message.is_object() && message.contains("method") && message["method"].is_string();
    const json id = message.is_object() && message.contains("id") ? message["id"] : json();
    const bool valid_id = id.is_null() || id.is_string() || id.is_number_integer();
    if (!has_method || !valid_id) {
        // A response to a request of ours carries no method: nothing to do.
        if (message.is_object() && !has_method && message.contains("id") &&
            (message.contains("result") || message.contains("error")))
            return;
        error(valid_id ? id : json(), INVALID_REQUEST, msg::LSP_INVALID_REQUEST);
        return;
    }
    const std::string method = message["method"];
    // This is static and params is a reference, so neither choice copies. The params may hold a
    // document's whole text; they stay inside message, which lives until handle() returns.
    static const json NO_PARAMS = json::object();
    const json& params = message.contains("params") ? message["params"] : NO_PARAMS;
    // The presence of the key decides, not its value: "id": null is still a request and is
    // answered with a null id.
    if (message.contains("id"))
        request(id, method, params);
    else
        notification(method, params);
}

void Server::request(const json& id, const std::string& method, const json& params) {
    // Whatever a request holds, it gets an answer: an error for what cannot be read.
    try {
        answer_request(id, method, params);
    } catch (const json::exception&) {
        error(id, INVALID_PARAMS, msg::LSP_INVALID_PARAMS);
    } catch (const std::invalid_argument&) {
        error(id, INVALID_PARAMS, msg::LSP_INVALID_PARAMS);
    } catch (const std::exception& failure) {
        // This handler comes last, because the two types above derive from std::exception and
        // would be caught here.
        error(id, INTERNAL_ERROR, failure.what());
    }
}

// The tests follow the session's order: initialize, then the refusals before it and after
// shutdown, then the work. Each path sends one answer, unless it throws before that, and then
// request() sends the error.
void Server::answer_request(const json& id, const std::string& method, const json& params) {
    if (method == "initialize") {
        initialized_ = true;
        // Files on disk that change are reported when the editor watches them for us.
        if (params.is_object()) {
            const json& capabilities = params.value("capabilities", json::object());
            const json::json_pointer watch("/workspace/didChangeWatchedFiles/dynamicRegistration");
            watch_files_ = capabilities.is_object() && capabilities.contains(watch) &&
                           capabilities[watch].is_boolean() && capabilities[watch].get<bool>();
        }
        std::string folder;
        // The folder comes from the first workspace folder, else rootUri, else rootPath, else the
        // current directory. A URI that gives no path goes on to rootPath.
        if (auto it = params.find("workspaceFolders");
            it != params.end() && it->is_array() && !it->empty() && (*it)[0].is_object())
            folder = string_or_empty((*it)[0], "uri");
        if (folder.empty() && params.is_object())
            folder = string_or_empty(params, "rootUri");
        if (std::optional<std::string> path = path_of_uri(folder))
            project_.workspace.set_folder(*path);
        else if (params.is_object() && !string_or_empty(params, "rootPath").empty())
            project_.workspace.set_folder(string_or_empty(params, "rootPath"));
        else
            project_.workspace.set_folder(".");
        // The settings are only stored. No run starts here; the first comes with a later
        // notification, when folder and settings are known.
        if (params.is_object() && params.contains("initializationOptions"))
            take_settings(params["initializationOptions"]);
        else
            take_settings(json::object());
        reply(id, {{"capabilities", capabilities()},
                   {"serverInfo", {{"name", "quendrix-lsp"}, {"version", QUENDRIX_VERSION}}}});
        return;
    }
    if (!initialized_) {
        error(id, SERVER_NOT_INITIALIZED, msg::LSP_NOT_INITIALIZED);
        return;
    }
    if (shutdown_) {
        error(id, INVALID_REQUEST, msg::LSP_SHUT_DOWN);
        return;
    }
    if (method == "shutdown") {
        shutdown_ = true;
        reply(id, nullptr);
        return;
    }
    if (method == "textDocument/rename") {
        const char* refused = nullptr;
        json edits = rename(project_, document_path(params), position_of(params),
                            params.at("newName").get<std::string>(), refused);
        if (refused != nullptr)
            error(id, REQUEST_FAILED, refused);
        else
            reply(id, std::move(edits));
        return;
    }
    // A discarded value means an unknown method. Null could not mark that, since it is a proper
    // result in the protocol.
    json result = answer(method, params);
    if (result.is_discarded()) {
        // The format's length counts its "%s", so there is room enough: a format of 20 characters
        // and a method of 5 reserve 25 bytes and use 23. The + 1 is for the closing zero; resize()
        // then cuts the rest.
        std::string text(std::strlen(msg::LSP_UNKNOWN_METHOD_FMT) + method.size(), '\0');
        text.resize(std::snprintf(text.data(), text.size() + 1, msg::LSP_UNKNOWN_METHOD_FMT,
                                  method.c_str()));
        error(id, METHOD_NOT_FOUND, text);
        return;
    }
    reply(id, std::move(result));
}

json Server::answer(const std::string& method, const json& params) {
    if (method == "textDocument/hover")
        return hover(project_, document_path(params), position_of(params));
    if (method == "textDocument/definition")
        return definition(project_, document_path(params), position_of(params));
    if (method == "textDocument/references") {
        bool with_declaration = true;
        if (auto context = params.find("context"); context != params.end())
            with_declaration = context->value("includeDeclaration", true);
        return references(project_, document_path(params), position_of(params), with_declaration);
    }
    if (method == "textDocument/prepareRename")
        return prepare_rename(project_, document_path(params), position_of(params));
    if (method == "textDocument/documentSymbol")
        return document_symbols(project_, document_path(params));
    if (method == "workspace/symbol")
        return workspace_symbols(project_, params.value("query", std::string()));
    if (method == "textDocument/completion")
        return completion(project_, document_path(params), position_of(params));
    if (method == "textDocument/foldingRange")
        return folding_ranges(project_, document_path(params));
    if (method == "textDocument/signatureHelp")
        return signature_help(project_, document_path(params), position_of(params));
    return json(json::value_t::discarded);
}

void Server::notification(const std::string& method, const json& params) {
    // Taken before any test of the state, so that a client can end the server at any time; serve()
    // stops after this message.
    if (method == "exit") {
        exited_ = true;
        return;
    }
    if (!initialized_ || shutdown_)
        return; // notifications before initialize are dropped
    // What goes out here is a request of the server's own. The client's reply has no method, and
    // handle() drops it.
    if (method == "initialized" && watch_files_) {
        // Every file may be a source: included files have no fixed extension.
        send_(dumped({{"jsonrpc", "2.0"},
                      {"id", "quendrix-watch"},
                      {"method", "client/registerCapability"},
                      {"params",
                       {{"registrations",
                         {{{"id", "quendrix-files"},
                           {"method", "workspace/didChangeWatchedFiles"},
                           {"registerOptions", {{"watchers", {{{"globPattern", "**/*"}}}}}}}}}}}}));
        return;
    }
    // This block reads params and updates the workspace; the runs come in the next one. If reading
    // fails, nothing is run.
    try {
        if (method == "textDocument/didOpen") {
            const json& document = params.at("textDocument");
            // Not document_path(), which would throw: a document with another kind of URI is
            // passed over without a line in the log.
            std::optional<std::string> path =
                path_of_uri(document.at("uri").get_ref<const std::string&>());
            if (!path)
                return;
            project_.workspace.open(*path, document.at("uri").get<std::string>(),
                                    document.at("text").get<std::string>(),
                                    document.value("version", 0LL));
        } else if (method == "textDocument/didChange") {
            const json& changes = params.at("contentChanges");
            if (!changes.is_array() || changes.empty())
                return;
            // Full synchronisation: the last change holds the whole text.
            project_.workspace.change(document_path(params),
                                      changes.back().at("text").get<std::string>(),
                                      params.at("textDocument").value("version", 0LL));
        } else if (method == "textDocument/didClose") {
            project_.workspace.close(document_path(params));
        } else if (method == "workspace/didChangeConfiguration") {
            // Only our own section: a client that sends other settings, or none, leaves
            // those of initialize in force.
            auto settings = params.find("settings");
            if (settings == params.end() || !settings->is_object() ||
                !settings->contains("quendrix"))
                return;
            take_settings((*settings)["quendrix"]);
        } else if (method == "workspace/didChangeWatchedFiles") {
            // A file may change within the resolution of its time: read them all again.
            project_.workspace.forget_disk_files();
        } else {
            return; // "initialized", "$/..." and the rest need nothing
        }
    } catch (const std::exception&) {
        // A notification has no answer: the editor's log shows what was dropped.
        std::fprintf(stderr, "quendrix-lsp: %s: %s\n", method.c_str(), msg::LSP_INVALID_PARAMS);
        return;
    }
    try {
        // A changed text touches only the runs that read it. Opening, closing, settings and files
        // on disk may change which files are main or what the runs read, so they run everything
        // again.
        if (method == "textDocument/didChange")
            changed(document_path(params));
        else
            refresh();
    } catch (const std::exception& failure) {
        // A path the file system refuses, or memory running out: the next change tries again.
        std::fprintf(stderr, "quendrix-lsp: %s: %s\n", method.c_str(), failure.what());
    }
}

// Replaces all three settings together: a missing key becomes empty, so {"options": "x"} also
// clears the main file. Anything but an object leaves the old settings in force.
void Server::take_settings(const json& given) {
    // The object itself, or under "quendrix" as in the editor's settings.
    const json* settings = &given;
    if (given.is_object() && given.contains("quendrix"))
        settings = &given["quendrix"];
    if (!settings->is_object())
        return;
    Settings taken;
    taken.main_file = string_or_empty(*settings, "mainFile");
    taken.options = string_or_empty(*settings, "options");
    taken.include_folder = string_or_empty(*settings, "includeFolder");
    project_.workspace.set_settings(std::move(taken));
}

void Server::refresh() {
    project_.refresh();
    publish();
}

void Server::changed(const std::string& path) {
    project_.refresh(&path);
    publish();
}

// published_ holds, by URI, the text of the list last sent. A list that stays the same is not sent
// again, even if the document has a new version; a file seen for the first time is sent its list
// even when empty.
void Server::publish() {
    std::map<std::string, std::string> now;
    for (auto& [path, list] : project_.diagnostics()) {
        const std::string uri = project_.workspace.uri_of(path);
        json params = {{"uri", uri}, {"diagnostics", std::move(list)}};
        if (const Document* open = project_.workspace.document(path))
            params["version"] = open->version;
        // Taken before params is moved into notify().
        std::string text = dumped(params["diagnostics"]);
        auto previous = published_.find(uri);
        if (previous == published_.end() || previous->second != text)
            notify("textDocument/publishDiagnostics", std::move(params));
        now[uri] = std::move(text);
    }
    // A file that has left the runs has its diagnostics cleared.
    for (const auto& [uri, text] : published_)
        if (!now.contains(uri) && text != "[]")
            notify("textDocument/publishDiagnostics",
                   {{"uri", uri}, {"diagnostics", json::array()}});
    // Done after the loop, which needs the old lists. Files that have left are not in `now`, so
    // they are cleared only once.
    published_ = std::move(now);

    // Messages with no file to show them in (a main file that cannot be read).
    std::string unplaced;
    for (const auto& analysis : project_.analyses)
        if (analysis->files.empty())
            for (const MessageRecord& message : analysis->messages)
                unplaced += message.text + "\n";
    // Shown only when the text differs from the last one, or each change would bring the same
    // message up again. An empty text is stored below as well, so an error that goes and returns
    // is shown again.
    if (!unplaced.empty() && unplaced != unplaced_)
        notify("window/showMessage", {{"type", 1}, {"message", msg::LSP_RUN_MESSAGES + unplaced}});
    unplaced_ = std::move(unplaced);
}

// Has to be called before the first run, as main() does. Setting the threshold by hand also stops
// the C library from moving it. With another C library this does nothing.
void prepare_memory() {
#ifdef __GLIBC__
    // Every run takes its stores' blocks of BLOCK_BYTES from calloc. With the C library's
    // threshold left to move, it soon serves them from reused memory that it must clear;
    // held below their size, every block is fresh mapped memory, already zero, whose pages
    // come in only as the run touches them.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(BLOCK_BYTES / 2));
#endif
}

// Returns when the stream ends, even in the middle of a message, or when exit has been handled;
// frames after exit are not read. A bad frame is answered and the loop goes on, since the reader
// finds its own way to the next message.
void serve(Server& server, std::FILE* in) {
    MessageReader reader(in);
    while (!server.exited()) {
        MessageReader::Result next = reader.next();
        if (next.kind == MessageReader::Result::END)
            return;
        if (next.kind == MessageReader::Result::MESSAGE)
            server.handle(next.body);
        else
            server.bad_frame(next.kind);
    }
}

} // namespace quendrix::lsp
