#pragma once
// The editor's side of the files: the open documents with their unsaved text, the settings
// (main file, options, include folder), and the paths and URIs of files.

#include "lsp/analysis.h"
#include "lsp/source_text.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quendrix::lsp {

struct Settings {
    std::string main_file;      // empty: every open file that no other file includes
    std::string options;        // in the command line's own form
    std::string include_folder; // empty: the workspace folder
};

// The options of the command line in an options setting: words split at blanks, a double
// quoted part kept whole.
std::vector<std::string> split_options(std::string_view text);

// A path from a file URI; none for another kind of URI.
std::optional<std::string> path_of_uri(std::string_view uri);
std::string uri_of_path(const std::string& path);
// The absolute, normalised form of a path.
std::string absolute_path(const std::string& path);
// The same as it names a file in comparisons (without case on Windows).
std::string normal_path(const std::string& path);

struct Document {
    std::string uri; // as the editor sent it
    SharedText text;
    long long version = 0;
    std::uint64_t opened = 0; // the order of opening
};

class Workspace : public SourceLookup {
  public:
    void set_folder(const std::string& path) { folder_ = absolute_path(path); }
    const std::string& folder() const { return folder_; }
    void set_settings(Settings settings);
    const Settings& settings() const { return settings_; }
    // The folder that included names are found from.
    std::string include_folder() const;

    // Opens a document at the path of its URI; the others take its normal path.
    void open(const std::string& path, std::string uri, std::string text, long long version);
    void change(const std::string& path, std::string text, long long version);
    void close(const std::string& path);
    const Document* document(const std::string& path) const;
    const std::map<std::string, Document>& documents() const { return documents_; }

    // The path of a name as the run gives it: absolute, or from the include folder.
    std::string resolve(const std::string& name) const;
    // The main file of the setting, or none when each open file may be one.
    std::optional<std::string> main_setting() const;
    // The URI of a path: the editor's own for an open document.
    std::string uri_of(const std::string& path) const;
    // A path as the file system spells it, for the user (paths compare in normal_path).
    std::string display_path(const std::string& path) const;

    // SourceLookup: an open document's text, else the file on disk.
    SharedText read(const std::string& name, std::string& path) override;
    // Reads every file on disk again at the next run, whatever its time and size.
    void forget_disk_files();

  private:
    // The normal path of an absolute path; the spelling is kept where the two differ.
    std::string remembered(const std::string& absolute) const;

    std::string folder_;
    Settings settings_;
    std::map<std::string, Document> documents_; // by normal_path
    struct DiskFile {
        std::filesystem::file_time_type time;
        std::uintmax_t size;
        SharedText text;
    };
    std::map<std::string, DiskFile> disk_; // the files on disk that runs read, by path
    std::uint64_t opened_ = 0;
    mutable std::map<std::string, std::string> originals_; // normal path -> its spelling
};

} // namespace quendrix::lsp
