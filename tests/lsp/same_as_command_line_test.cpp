// The language server's runs give the command line's bytes and messages: the examples'
// images against their golden images, and damaged sources against a run of the command
// line on the same files.

#include "driver/run.h"
#include "lsp/analysis.h"
#include "lsp/workspace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace quendrix::lsp {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps line-end bytes as they are. A file that can't be opened gives an empty string,
// the same as an empty file.
std::string read_bytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The run keeps its output in memory, so the image is collected from there byte by byte and can be
// compared with a file's content.
std::string image_of(const Analysis& analysis) {
    std::string bytes;
    for (std::uint64_t i = 0; i < analysis.ctx->output.size(); ++i)
        bytes += static_cast<char>(analysis.ctx->output.at(i));
    return bytes;
}

// A run of the server's kind on a main file of a folder, the folder being the workspace's.
std::unique_ptr<Analysis> analyse(Workspace& workspace, const fs::path& folder,
                                  const std::string& main,
                                  const std::vector<std::string>& options) {
    // The main file comes in as a bare name, so the folder is set before resolve turns it into the
    // name the run reads. The workspace itself is then the run's source of files.
    workspace.set_folder(folder.string());
    workspace.set_settings({});
    return Analysis::run(workspace, workspace.resolve(main), options);
}

// Restores the current folder, which the workspace's settings move.
struct KeepFolder {
    // The folder is noted when the object is made, so it must be declared before the first run.
    // The destructor goes back there even when an assertion leaves the test early.
    fs::path folder = fs::current_path();
    ~KeepFolder() { fs::current_path(folder); }
};

TEST(SameAsCommandLine, TheExamplesGiveTheirGoldenImages) {
    KeepFolder keep;
    const fs::path examples = EXAMPLES_DIR;
    struct Case {
        const char* source;
        const char* image;
        std::vector<std::string> options;
    };
    // patch.s is given the golden rom.bin and not a freshly built one, so a failure in rom.s does
    // not spread to it.
    const Case cases[] = {
        {"hello.s", "hello.bin", {}},
        {"memcopy.s", "memcopy.bin", {}},
        {"rom.s", "rom.bin", {}},
        {"patch.s", "patched.bin", {"/H", (examples / "golden" / "rom.bin").string()}},
        {"vb/hello.s", "vb_hello.vb", {}},
    };
    for (const Case& c : cases) {
        Workspace workspace;
        const fs::path source = examples / c.source;
        std::unique_ptr<Analysis> analysis =
            analyse(workspace, source.parent_path(), source.filename().string(), c.options);
        // The text after the check is evaluated only when the check fails, so the first message is
        // read only when there is one.
        EXPECT_TRUE(analysis->messages.empty()) << c.source << ": " << analysis->messages[0].text;
        EXPECT_EQ(image_of(*analysis), read_bytes(examples / "golden" / c.image)) << c.source;
    }
}

TEST(SameAsCommandLine, DamagedSourcesGiveTheSameMessagesAndBytes) {
    KeepFolder keep;
    struct Case {
        const char* title;
        std::map<std::string, std::string> files;
        std::vector<std::string> options;
    };
    // No expected text is written here: whatever the command line reports for a case is what the
    // server's run must report.
    const Case cases[] = {
        {"statement messages, an unknown statement and the fixup pass",
         {{"main.s", "START:\n    MOV R1\n    nopp\n    BR LATER\n    JR FAR\n"
                     "!INCLUDE \"inc.s\"\nSTART:\n    MOVEA UNDEF, R0, R5\n"},
          {"inc.s", "LATER:\n    ?DB 300\n    !INCLUDE \"gone.s\"\n"}},
         {}},
        {"options, one of them unknown, and a Virtual Boy instruction without /V",
         {{"main.s", "!IF DEBUG\n    XB R5\n!ENDIF\n    ?DW LEVEL\n"}},
         {"/E", "DEBUG", "/X", "/I", "LEVEL", "7"}},
        {"a fatal statement error stops the run where it stands",
         {{"main.s", "    NOP\n!ENDIF\n    NOP\n"}},
         {}},
    };
    const fs::path folder = fs::temp_directory_path() / "quendrix-lsp-same-test";
    for (const Case& c : cases) {
        // The folder's name is fixed, so files left by the case before or by a broken-off run are
        // cleared first.
        fs::remove_all(folder);
        fs::create_directories(folder);
        for (const auto& [name, text] : c.files)
            std::ofstream(folder / name, std::ios::binary) << text;

        // The command line, in its folder.
        fs::current_path(folder);
        std::vector<std::string> arguments = {"quendrix", "main.s", "out.bin"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        // The pointers lead into the strings of arguments, so that list must be complete before
        // the first one is taken; growing it later could move the strings.
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        quendrix::run(static_cast<int>(argv.size()), argv.data(), out, err);
        // The stream was just written to, so it must be repositioned before it is read.
        std::rewind(err);
        std::string expected;
        // The character is kept as an int so that a byte FFh is not mistaken for EOF.
        for (int ch; (ch = std::fgetc(err)) != EOF;)
            expected += static_cast<char>(ch);
        std::fclose(out);
        std::fclose(err);
        const std::string expected_image = read_bytes(folder / "out.bin");
        // The image is removed once it is read, so an out.bin found after the server's run could
        // only be the server's.
        fs::remove(folder / "out.bin");

        // The server's run, its messages written as the command line writes them.
        Workspace workspace;
        std::unique_ptr<Analysis> analysis = analyse(workspace, folder, "main.s", c.options);
        std::string messages;
        for (const MessageRecord& message : analysis->messages) {
            if (message.located) {
                const LineRecord& line = analysis->lines[message.line];
                // The server knows the main file by its resolved name, while the command line was
                // given main.s, so file 0 is written in the short form.
                const std::string name =
                    line.file == 0 ? "main.s" : analysis->files[line.file].name;
                messages += name + ", line " + std::to_string(line.line) + ": ";
            }
            messages += message.text + "\n";
        }
        EXPECT_EQ(messages, expected) << c.title;
        EXPECT_EQ(image_of(*analysis), expected_image) << c.title;
        EXPECT_FALSE(fs::exists(folder / "out.bin")) << "the server writes no file";
    }
    // Leaves the folder before deleting it, as some systems refuse to remove the current one. The
    // guard's destructor would come too late for that.
    fs::current_path(keep.folder);
    fs::remove_all(folder);
}

} // namespace
} // namespace quendrix::lsp
