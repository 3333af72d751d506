// The language server in process: its answers to bad input, the diagnostics it publishes
// as files change, and its answers about names, all on sources held in open documents.

#include "core/messages.h"
#include "lsp/server.h"
#include "lsp/workspace.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace quendrix::lsp {
namespace {

using nlohmann::json;

// The folder is not meant to exist, so a file that no open document holds can't be read from disk
// either. That gives the tests for missing files their failure.
const std::string ROOT = "file:///nonexistent-quendrix-test";
const std::string MAIN = ROOT + "/main.s";
const std::string INC = ROOT + "/inc.s";

// Plays the editor's part. The server's output comes in through a callback, which keeps each
// message of the current exchange in sent_ and the latest list for each URI in diagnostics_. The
// callback holds a pointer to this object, so a session must stay where it was built.
class Session {
  public:
    Session()
        : server_([this](const std::string& body) {
              // sent_ and diagnostics_ are declared after server_ and so are built after it: the
              // callback can work only once the server's constructor has returned. A body that is
              // not valid JSON makes the parse throw.
              sent_.push_back(json::parse(body));
              const json& message = sent_.back();
              // A response has no method, so the lookup falls back to an empty string. A newer
              // list for a URI replaces the older one, as the protocol has it.
              if (message.value("method", "") == "textDocument/publishDiagnostics")
                  diagnostics_[message["params"]["uri"]] = message["params"]["diagnostics"];
          }) {}
    // The diagnostics last published for a URI (null for none yet).
    json diagnostics(const std::string& uri) const {
        // Null and an empty list differ on purpose: null means nothing was published, an empty
        // list that earlier diagnostics were cleared.
        auto it = diagnostics_.find(uri);
        return it == diagnostics_.end() ? json() : it->second;
    }

    // Sends a message body as it stands; returns what the server sent for it.
    std::vector<json> raw(const std::string& body) {
        // Only the current exchange is kept here, while the published diagnostics stay across
        // calls. The result is complete only because the server sends its answers before handle
        // returns.
        sent_.clear();
        server_.handle(body);
        return sent_;
    }
    std::vector<json> send(const json& message) { return raw(message.dump()); }
    // Gives each request a fresh id and picks the message that carries it, passing over
    // notifications sent in the same exchange. Without an answer it returns null.
    json request(const std::string& method, json params) {
        for (const json& message : send({{"jsonrpc", "2.0"},
                                         {"id", ++id_},
                                         {"method", method},
                                         {"params", std::move(params)}}))
            if (message.contains("id") && message["id"] == id_)
                return message;
        return nullptr;
    }
    std::vector<json> notify(const std::string& method, json params) {
        return send({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
    }
    // The options go in as initializationOptions, with the settings' names at the top level. A
    // test with a folder of its own sends the request itself, since the root here is fixed.
    void initialize(json options = json::object()) {
        request("initialize", {{"rootUri", ROOT},
                               {"capabilities", json::object()},
                               {"initializationOptions", std::move(options)}});
    }
    std::vector<json> open(const std::string& uri, const std::string& text) {
        return notify("textDocument/didOpen",
                      {{"textDocument", {{"uri", uri}, {"version", 1}, {"text", text}}}});
    }
    // A change without a range replaces the whole document. One version counter serves every
    // document, starting from the 1 that open sends, so a document's versions rise but may skip
    // numbers.
    std::vector<json> change(const std::string& uri, const std::string& text) {
        json params = {{"textDocument", {{"uri", uri}, {"version", ++version_}}}};
        params["contentChanges"] = json::array({{{"text", text}}});
        return notify("textDocument/didChange", std::move(params));
    }
    // Lines and characters count from zero, as in the protocol. Only the result is returned, and
    // an error answer has none and comes back as null, so a test that wants the error code calls
    // request instead.
    json at(const std::string& method, const std::string& uri, int line, int character,
            json more = json::object()) {
        more["textDocument"] = {{"uri", uri}};
        more["position"] = {{"line", line}, {"character", character}};
        return request(method, std::move(more))["result"];
    }
    Server& server() { return server_; }

  private:
    Server server_;
    std::vector<json> sent_;
    std::map<std::string, json> diagnostics_;
    int id_ = 0;
    int version_ = 1;
};

// A range within one line, its end just past the last character: range(1, 4, 7) covers FOO in "
// FOO R1" on the second line.
json range(int line, int begin, int end) {
    return {{"start", {{"line", line}, {"character", begin}}},
            {"end", {{"line", line}, {"character", end}}}};
}

TEST(Server, AnswersBadInputWithAnErrorAndGoesOn) {
    struct Case {
        const char* title;
        std::string body;
        int code; // 0: no answer at all
    };
    Session session;
    // These must be sent before initialize. A request then gets an error, while a notification,
    // which has no id to answer to, is dropped in silence.
    const Case before[] = {
        {"a request before initialize", R"({"jsonrpc":"2.0","id":1,"method":"textDocument/hover"})",
         -32002},
        {"a notification before initialize", R"({"jsonrpc":"2.0","method":"textDocument/didOpen"})",
         0},
    };
    // The case with an object as id names shutdown, and must be refused before the method is acted
    // on: a server that had shut down would answer the next requests with -32600 instead of the
    // codes expected here.
    const Case after[] = {
        {"malformed JSON", R"({"jsonrpc":"2.0","id":)", -32700},
        {"bytes that are not UTF-8", "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"x\xff\"}", -32700},
        {"JSON that is no message", "[1, 2]", -32600},
        {"an id that is an object", R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})", -32600},
        {"an unknown method", R"({"jsonrpc":"2.0","id":3,"method":"no/such"})", -32601},
        {"an unknown notification", R"({"jsonrpc":"2.0","method":"no/such"})", 0},
        {"a response from the editor", R"({"jsonrpc":"2.0","id":9,"result":null})", 0},
        {"parameters of the wrong kind",
         R"({"jsonrpc":"2.0","id":4,"method":"textDocument/hover","params":[]})", -32602},
        {"a position of the wrong kind",
         R"({"jsonrpc":"2.0","id":5,"method":"textDocument/hover","params":{"textDocument":)"
         R"({"uri":"file:///x.s"},"position":{"line":"one","character":0}}})",
         -32602},
        {"a URI that is no file",
         R"({"jsonrpc":"2.0","id":6,"method":"textDocument/definition","params":{"textDocument":)"
         R"({"uri":"untitled:1"},"position":{"line":0,"character":0}}})",
         -32602},
    };
    // Sends the body unchanged, since some bodies are not JSON at all and could not pass through
    // send. An error case must give exactly one message, so a stray second answer fails as well.
    auto check = [&](const Case& c) {
        const std::vector<json> answers = session.raw(c.body);
        if (c.code == 0) {
            EXPECT_TRUE(answers.empty()) << c.title;
            return;
        }
        ASSERT_EQ(answers.size(), 1u) << c.title;
        EXPECT_EQ(answers[0]["error"]["code"], c.code) << c.title;
    };
    for (const Case& c : before)
        check(c);
    // Without this every request in the second table would get -32002.
    session.initialize();
    for (const Case& c : after)
        check(c);
    // Positions past the end of a file are no error: there is nothing there.
    session.open(MAIN, " NOP\n");
    // Both kinds of overshoot are tried: a line past the last one, and a character past the end of
    // a line that exists.
    EXPECT_TRUE(session.at("textDocument/hover", MAIN, 100, 100).is_null());
    EXPECT_TRUE(session.at("textDocument/definition", MAIN, 0, 1000).is_null());
    // After shutdown, requests are refused and exit ends the server with status 0.
    EXPECT_TRUE(session.request("shutdown", nullptr)["result"].is_null());
    EXPECT_EQ(session.request("textDocument/hover", json::object())["error"]["code"], -32600);
    // Shutdown only makes the server refuse work; it is the exit notification that ends it. Status
    // 0 depends on the shutdown having come first.
    EXPECT_FALSE(session.server().exited());
    session.notify("exit", nullptr);
    EXPECT_TRUE(session.server().exited());
    EXPECT_EQ(session.server().exit_status(), 0);
}

TEST(Server, FindsTheNextMessageAfterABadFrame) {
    struct Case {
        const char* title;
        std::string bytes;
        std::vector<const char*> errors; // the texts of the error answers, in order
    };
    // Its first 10 bytes are {"jsonrpc" and so no complete JSON. Should the server take the rest
    // for a message, an answer would break the expected count.
    const std::string cut = R"({"jsonrpc":"2.0","id":5,"method":"shutdown"})";
    // A frame with no usable length gives one error, however long the body behind it is, and each
    // bad header gives its own. The 10000 braces make sure that the search for the next header
    // copes with a long run without a line end.
    const Case cases[] = {
        {"a Content-Length that is no number",
         "Content-Length: two\r\n\r\n{}",
         {msg::LSP_NO_CONTENT_LENGTH}},
        {"no Content-Length",
         "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}",
         {msg::LSP_NO_CONTENT_LENGTH}},
        {"two bad headers in a row",
         "Content-Length: x\r\n\r\nContent-Length:\r\n\r\n{}",
         {msg::LSP_NO_CONTENT_LENGTH, msg::LSP_NO_CONTENT_LENGTH}},
        {"a bad header with a body longer than any header line",
         "Content-Length: two\r\n\r\n" + std::string(10000, '{'),
         {msg::LSP_NO_CONTENT_LENGTH}},
        // The request is cut at its length: the cut JSON is answered, its rest skipped.
        {"a Content-Length shorter than the body",
         "Content-Length: 10\r\n\r\n" + cut,
         {msg::LSP_PARSE_ERROR}},
        {"a Content-Length shorter than a body of lines",
         "Content-Length: 1\r\n\r\n{\r\n  \"id\": 5,\r\n  \"method\": \"shutdown\"\r\n}\r\n",
         {msg::LSP_PARSE_ERROR}},
    };
    const std::string initialize =
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})";
    const std::string good = R"({"jsonrpc":"2.0","id":9,"method":"shutdown"})";
    for (const Case& c : cases) {
        std::vector<json> answers;
        Server server([&](const std::string& body) {
            json message = json::parse(body);
            // Drops the answer to initialize, which has id 1, and notifications, which have none.
            // Error answers to a bad frame carry a null id; that differs from 1, so they are kept.
            if (message.contains("id") && message["id"] != 1)
                answers.push_back(std::move(message));
        });
        // The bad bytes stand between two good messages with nothing to part them, so the server
        // has to find the start of the second by itself. The exit at the end makes serve return
        // with a status to check.
        std::string stream = framed(initialize) + c.bytes + framed(good);
        stream += framed(R"({"jsonrpc":"2.0","method":"exit"})");
        std::FILE* file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fwrite(stream.data(), 1, stream.size(), file);
        // serve reads from the current position, which is behind the bytes just written.
        std::rewind(file);
        serve(server, file);
        std::fclose(file);

        // The lookups below need one answer for each error and one for the good request. On
        // another count the case is reported and skipped, and the remaining cases still run, which
        // a fatal assertion would prevent.
        if (answers.size() != c.errors.size() + 1) {
            ADD_FAILURE() << c.title << ": " << json(answers);
            continue;
        }
        for (std::size_t i = 0; i < c.errors.size(); ++i) {
            // The id is null because the server could not read one from the broken frame.
            EXPECT_TRUE(answers[i]["id"].is_null()) << c.title;
            EXPECT_EQ(answers[i]["error"]["code"], -32700) << c.title;
            EXPECT_EQ(answers[i]["error"]["message"], c.errors[i]) << c.title;
        }
        // The shutdown behind the bad bytes is answered in the normal way and comes last, which
        // shows that the server found its way back to the frames.
        EXPECT_EQ(answers.back(), json({{"jsonrpc", "2.0"}, {"id", 9}, {"result", nullptr}}))
            << c.title;
        EXPECT_TRUE(server.exited()) << c.title;
        EXPECT_EQ(server.exit_status(), 0) << c.title;
    }
}

TEST(Server, PublishesDiagnosticsAtTheirWordsAndClearsThemWhenFixed) {
    Session session;
    session.initialize();
    // When inc.s is opened, no open file includes it and it is run by itself. Opening main.s then
    // makes it part of that file's run, and the lists checked below come from there.
    session.open(INC, "HELPER:\n    FOO R1\n    MOVEA MISSING, R0, R5\n");
    session.open(MAIN, "!INCLUDE \"inc.s\"\nSTART:\n"
                       "    BR LATER\n    JR HELPER\nSTART:\n");
    // inc.s is included by main.s: one run, whose messages land in both files.
    const json inc = session.diagnostics(INC);
    // The columns follow from the text: in "    MOVEA MISSING" the name starts after 4 blanks and
    // 6 characters, at 10, and its 7 letters end at 17.
    ASSERT_EQ(inc.size(), 2u) << inc;
    EXPECT_EQ(inc[0]["message"], "Unknown instruction or directive FOO");
    EXPECT_EQ(inc[0]["range"], range(1, 4, 7));
    EXPECT_EQ(inc[0]["source"], "quendrix");
    EXPECT_EQ(inc[1]["message"], "Unknown identifier");
    EXPECT_EQ(inc[1]["range"], range(2, 10, 17));
    EXPECT_EQ(inc[1]["relatedInformation"][0]["message"], "MISSING is not defined");

    const json main = session.diagnostics(MAIN);
    ASSERT_EQ(main.size(), 2u) << main;
    EXPECT_EQ(main[0]["message"], "Duplicate identifier");
    EXPECT_EQ(main[0]["range"], range(4, 0, 5));
    EXPECT_EQ(main[0]["relatedInformation"][0]["message"], "START is first defined here");
    EXPECT_EQ(main[0]["relatedInformation"][0]["location"],
              json({{"uri", MAIN}, {"range", range(1, 0, 5)}}));
    // The fixup pass's message, at the line of the reference.
    EXPECT_EQ(main[1]["message"], "At PC = 0h: Unknown identifier LATER");
    EXPECT_EQ(main[1]["range"], range(2, 7, 12));

    // Fixed errors are cleared with an empty list; a file that leaves the run too.
    session.change(MAIN, "START:\n    NOP\n");
    // Compared with an empty array and not by size, since null, for a list that was not published,
    // has size 0 too.
    EXPECT_EQ(session.diagnostics(MAIN), json::array());
    EXPECT_EQ(session.diagnostics(INC).size(), 2u) << "inc.s is a main file of its own now";
    session.change(INC, "HELPER:\n    NOP\n");
    EXPECT_EQ(session.diagnostics(INC), json::array());
    // Closed and included by no open file, it leaves the runs: its list is emptied.
    session.change(INC, "    FOO\n");
    // Gives inc.s a diagnostic again, so that the empty list after closing it can only come from
    // the closing.
    EXPECT_EQ(session.diagnostics(INC).size(), 1u);
    session.notify("textDocument/didClose", {{"textDocument", {{"uri", INC}}}});
    EXPECT_EQ(session.diagnostics(INC), json::array());
}

TEST(Server, PutsADiagnosticAtTheWordItIsAbout) {
    struct Case {
        const char* source;
        const char* message;
        int line, begin, end;
    };
    // The ranges leave out what is around the word: the colon of a label, the quotes of a file
    // name, the blanks and the comment. Unknown words appear in capitals in the message, but only
    // their ASCII letters change. With the 4-byte character the word runs from 2 to 2 + 3 + 2 = 7,
    // where counting bytes would give 9; with the 2-byte one it ends at 5 and not 6.
    const Case cases[] = {
        {"    MOVEA 2 + UNDEF, R0, R5\n", "Unknown identifier", 0, 14, 19},
        {"A:\nA:\n", "Duplicate identifier", 1, 0, 1},
        {"  nopp R1\n", "Unknown instruction or directive NOPP", 0, 2, 6},
        // A statement word reaches the first blank or tab, whatever bytes it holds; its
        // columns count UTF-16 units ("\xF0\x9F\x98\x80" is 4 bytes and 2 units, "\xC3\xA9" 2 and
        // 1).
        {"  add\xF0\x9F\x98\x80 -1, r10\n", "Unknown instruction or directive ADD\xF0\x9F\x98\x80",
         0, 2, 7},
        {"\tmov\xC3\xA9\tr1\n", "Unknown instruction or directive MOV\xC3\xA9", 0, 1, 5},
        {"    XB R5\n", "Virtual Boy instruction and no V option", 0, 4, 6},
        {".LOCAL:\n", "Can't use a local identifier at this point", 0, 0, 6},
        {"  !CONST 5X , 1\n", "Invalid identifier", 0, 9, 11},
        {"!INCLUDE \"missing.s\" ; not there\n", "Can't open missing.s for inclusion", 0, 10, 19},
        // A message about the whole statement: from its first character to its last.
        {"  MOV R1 ; one operand\n", "Wrong number of operands", 0, 2, 8},
        {"    JR FAR\n", "At PC = 0h: Unknown identifier FAR", 0, 7, 10},
    };
    for (const Case& c : cases) {
        // Each source gets its own server, so no diagnostics of the case before can be mistaken
        // for this one's.
        Session session;
        session.initialize();
        session.open(MAIN, c.source);
        const json diagnostics = session.diagnostics(MAIN);
        // The count is fatal for the whole test, since the checks below it index the first
        // diagnostic.
        ASSERT_EQ(diagnostics.size(), 1u) << c.source << diagnostics;
        EXPECT_EQ(diagnostics[0]["message"], c.message) << c.source;
        EXPECT_EQ(diagnostics[0]["range"], range(c.line, c.begin, c.end)) << c.source;
    }
}

TEST(Server, ReadsIncludedFilesFromDiskAgainWhenTheyChangeOrVanish) {
    namespace fs = std::filesystem;
    // A real folder is needed here: inc.s is not opened as a document, so the server has to read
    // it from disk.
    const fs::path folder = fs::temp_directory_path() / "quendrix-lsp-disk-test";
    const fs::path current = fs::current_path(); // the server moves into its include folder
    fs::remove_all(folder);
    fs::create_directories(folder);
    auto write = [&](const char* text) {
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before the server is told about it.
        std::ofstream(folder / "inc.s", std::ios::binary) << text;
    };
    write("    FOO\n");
    // The path is normalised before it becomes a URI, as the diagnostics are looked up by the
    // exact string that the server publishes.
    const std::string root = uri_of_path(normal_path(folder.string()));
    const std::string main = root + "/main.s";
    const std::string inc = root + "/inc.s";
    Session session;
    session.request("initialize", {{"rootUri", root}, {"capabilities", json::object()}});
    session.open(main, "!INCLUDE \"inc.s\"\n");
    ASSERT_EQ(session.diagnostics(inc).size(), 1u);
    EXPECT_EQ(session.diagnostics(inc)[0]["message"], "Unknown instruction or directive FOO");

    write("    NOP\n");
    // The editor's notice is what makes the server look at the disk again; type 2 stands for a
    // changed file and type 3, further down, for a deleted one.
    session.notify("workspace/didChangeWatchedFiles", {{"changes", {{{"uri", inc}, {"type", 2}}}}});
    EXPECT_EQ(session.diagnostics(inc), json::array());

    fs::remove(folder / "inc.s");
    session.notify("workspace/didChangeWatchedFiles", {{"changes", {{{"uri", inc}, {"type", 3}}}}});
    // The failure now belongs to the !INCLUDE line, so it moves to main.s, and the list of inc.s
    // must be emptied or the editor would go on showing an old one.
    ASSERT_EQ(session.diagnostics(main).size(), 1u);
    EXPECT_EQ(session.diagnostics(main)[0]["message"], "Can't open inc.s for inclusion");
    EXPECT_EQ(session.diagnostics(inc), json::array()) << "inc.s has left the run";
    // Goes back before the folder is deleted, since a current folder can't be removed on some
    // systems.
    fs::current_path(current);
    fs::remove_all(folder);
}

TEST(Server, TheSettingsChooseTheMainFileAndTheOptions) {
    Session session;
    // At initialize the settings stand by themselves; in the configuration notice below they are
    // wrapped in a "quendrix" section. Both forms must be understood.
    session.initialize({{"mainFile", "main.s"}});
    session.open(MAIN, "    XB R5\n");
    const json before = session.diagnostics(MAIN);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0]["message"], "Virtual Boy instruction and no V option");
    session.notify("workspace/didChangeConfiguration",
                   {{"settings", {{"quendrix", {{"mainFile", "main.s"}, {"options", "/V"}}}}}});
    // The document was not touched in between, so the new options alone must start a new run. With
    // /V the XB is accepted and the list becomes empty.
    EXPECT_EQ(session.diagnostics(MAIN), json::array());
}

TEST(Server, AnswersAboutNamesAcrossIncludedFiles) {
    Session session;
    session.initialize();
    session.open(INC, "!CONST SIZE, 20\nHELPER:\n    NOP\n");
    // The numbers at the right are the zero-based lines that the requests below use.
    session.open(MAIN, "!INCLUDE \"inc.s\"\n"     // 0
                       "START:\n"                 // 1
                       "    MOVEA SIZE, R0, R5\n" // 2
                       ".LOOP:\n"                 // 3
                       "    ADD -1, R5\n"         // 4
                       "    BNE .LOOP\n"          // 5
                       "    JAL HELPER\n"         // 6
                       "!IF SIZE\n"               // 7
                       "    ?DW SIZE, LATE\n"     // 8
                       "!ENDIF\n"                 // 9
                       "LATE:\n");                // 10

    // SIZE = 20 = 14h, defined in inc.s. The NOP of inc.s is at 0, so the MOVEA is at 2:
    // opcode 101000, reg2 00101, reg1 00000 = A0A0h, then the immediate 0014h.
    const json hover = session.at("textDocument/hover", MAIN, 2, 11);
    EXPECT_EQ(
        hover["contents"]["value"],
        "**SIZE** = `0x14` (20)\n\nDefined at `inc.s`, line 1\n\n---\n\n`0x2`: `A0 A0 14 00`");
    EXPECT_EQ(hover["range"], range(2, 10, 14));

    // The request is made in main.s and the answer points into inc.s, at the label without its
    // colon.
    EXPECT_EQ(session.at("textDocument/definition", MAIN, 6, 10),
              json({{"uri", INC}, {"range", range(1, 0, 6)}}));

    // Asked from the branch and with the declaration included, so the label's own line comes first
    // and then the use. Both ranges cover the name as written, dot included.
    const json references = session.at("textDocument/references", MAIN, 5, 9,
                                       {{"context", {{"includeDeclaration", true}}}});
    EXPECT_EQ(references, json({{{"uri", MAIN}, {"range", range(3, 0, 5)}},
                                {{"uri", MAIN}, {"range", range(5, 8, 13)}}}));

    const json rename = session.at("textDocument/rename", MAIN, 2, 11, {{"newName", "LENGTH"}});
    EXPECT_EQ(rename["changes"][INC], json({{{"range", range(0, 7, 11)}, {"newText", "LENGTH"}}}));
    EXPECT_EQ(rename["changes"][MAIN].size(), 3u) << rename;
    // A local label can't take a name without a dot, so the rename is refused with an error. It
    // goes through request because at would return only a null result.
    EXPECT_EQ(session.request("textDocument/rename", {{"textDocument", {{"uri", MAIN}}},
                                                      {"position", {{"line", 5}, {"character", 9}}},
                                                      {"newName", "NOT_LOCAL"}})["error"]["code"],
              -32803);

    // The local label sits under its label; SIZE, HELPER are inc.s's.
    const json symbols = session.request("textDocument/documentSymbol",
                                         {{"textDocument", {{"uri", MAIN}}}})["result"];
    // Only names defined in main.s count: START and LATE at the top, with .LOOP as a child of
    // START.
    ASSERT_EQ(symbols.size(), 2u) << symbols;
    EXPECT_EQ(symbols[0]["name"], "START");
    EXPECT_EQ(symbols[0]["children"][0]["name"], ".LOOP");
    EXPECT_EQ(symbols[1]["name"], "LATE");

    // Names defined before the line are offered, the local one as written; LATE is not.
    std::vector<std::string> labels;
    for (const json& item : session.at("textDocument/completion", MAIN, 6, 8))
        labels.push_back(item["label"]);
    auto offered = [&](const char* label) {
        return std::find(labels.begin(), labels.end(), label) != labels.end();
    };
    EXPECT_TRUE(offered("SIZE") && offered("HELPER") && offered(".LOOP") && offered("R31") &&
                offered("PSW") && offered("SP"));
    EXPECT_FALSE(offered("LATE"));

    EXPECT_EQ(
        session.request("textDocument/foldingRange", {{"textDocument", {{"uri", MAIN}}}})["result"],
        json({{{"startLine", 7}, {"endLine", 8}}}));
    // Character 16 is the start of R0, behind the first comma. Parameters count from zero, so the
    // active one is 1, reg1.
    const json signature = session.at("textDocument/signatureHelp", MAIN, 2, 16);
    EXPECT_EQ(signature["signatures"][0]["label"], "MOVEA imm16, reg1, reg2");
    EXPECT_EQ(signature["activeParameter"], 1);
}

} // namespace
} // namespace quendrix::lsp
