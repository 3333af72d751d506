/*
 * Turns URIs and names into paths and supplies the text behind them. Documents and cached disk
 * files are both keyed by the normal path, which remembered() produces while noting the original
 * spelling for display. A read resolves its name against the include folder, then tries the open
 * documents, the disk cache and the file itself, in that order. The workspace folder has to be set
 * before the settings, because relative settings are resolved against it and the process's current
 * folder is changed at that moment.
 */
#include "lsp/workspace.h"

#include "core/text.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace quendrix::lsp {

namespace fs = std::filesystem;

// Quotes are dropped and only switch blanks from separators to text, so -I "my dir" gives the two
// words -I and my dir, and a quoted part in mid-word joins its neighbours.
std::vector<std::string> split_options(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool in_word = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            // Marks a word even when nothing follows inside the quotes, so that "" yields an empty
            // word instead of vanishing.
            in_word = true;
        } else if (!quoted && (c == ' ' || c == '\t' || c == '\n' || c == '\r')) {
            if (in_word)
                words.push_back(std::move(word));
            // A moved-from string has no specified content, so it is emptied before the next word.
            word.clear();
            in_word = false;
        } else {
            word += c;
            in_word = true;
        }
    }
    if (in_word)
        words.push_back(std::move(word));
    return words;
}

namespace {

bool stays_in_uri(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '/';
}

// Paths are UTF-8 texts here, as the protocol carries them; the file system takes them as
// UTF-8 (on Windows, not in the system's code page).
fs::path to_path(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}
// The generic form has forward slashes on every platform, which the map keys and URIs rely on.
std::string text_of(const fs::path& path) {
    const std::u8string text = path.generic_u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

std::optional<std::string> path_of_uri(std::string_view uri) {
    constexpr std::string_view SCHEME = "file://";
    if (uri.size() < SCHEME.size())
        return std::nullopt;
    for (std::size_t i = 0; i < SCHEME.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(uri[i])) != SCHEME[i])
            return std::nullopt;
    uri.remove_prefix(SCHEME.size());
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    uri.remove_prefix(slash); // the host, "localhost" or none
    std::string path;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // "%20" becomes 2 * 16 + 0 = 32, a blank. A percent sign without two hex digits after it
        // is kept as it stands.
        if (uri[i] == '%' && i + 2 < uri.size() && hex_digit_value(uri[i + 1]) >= 0 &&
            hex_digit_value(uri[i + 2]) >= 0) {
            path +=
                static_cast<char>(hex_digit_value(uri[i + 1]) * 16 + hex_digit_value(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
#ifdef _WIN32
    // "/c:/folder" is the drive's path "c:/folder".
    if (path.size() >= 3 && path[0] == '/' && path[2] == ':')
        path.erase(0, 1);
#endif
    // An escaped "%00" can bring in a null byte, at which system calls would cut the path short.
    if (path.find('\0') != std::string::npos)
        return std::nullopt;
    return path;
}

std::string uri_of_path(const std::string& path) {
    std::string generic = text_of(to_path(path));
    std::string uri = "file://";
    // A path with a drive has no leading slash; without one added, its first part would stand in
    // the host's place.
    if (generic.empty() || generic[0] != '/')
        uri += '/';
    static constexpr char HEX[] = "0123456789ABCDEF";
    for (unsigned char c : generic) {
        if (stays_in_uri(c)) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += HEX[c >> 4];
            uri += HEX[c & 15];
        }
    }
    return uri;
}

std::string absolute_path(const std::string& path) {
    std::error_code error;
    // If the current folder can't be read, the path is normalised as given instead of throwing.
    fs::path absolute = fs::absolute(to_path(path), error);
    if (error)
        absolute = to_path(path);
    // Works on the text alone: "." and ".." are folded without touching the disk, so the file need
    // not exist and symbolic links are not followed.
    return text_of(absolute.lexically_normal());
}

std::string normal_path(const std::string& path) {
    std::string normal = absolute_path(path);
#ifdef _WIN32
    for (char& c : normal) // the file system compares names without case
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
#endif
    return normal;
}

void Workspace::set_settings(Settings settings) {
    settings_ = std::move(settings);
    // Raw inclusions and template ROMs are read from the current folder, as the command
    // line reads them from its own: make it the include folder.
    std::error_code error;
    // This affects the whole process. A failure is ignored and leaves the current folder as it
    // was.
    fs::current_path(to_path(include_folder()), error);
}

std::string Workspace::include_folder() const {
    if (settings_.include_folder.empty())
        return folder_;
    fs::path folder = to_path(settings_.include_folder);
    // With the folder "/w", the setting "inc" gives "/w/inc"; an absolute setting is used as it
    // is.
    if (folder.is_relative() && !folder_.empty())
        folder = to_path(folder_) / folder;
    return absolute_path(text_of(folder));
}

void Workspace::open(const std::string& path, std::string uri, std::string text,
                     long long version) {
    Document& document = documents_[remembered(absolute_path(path))];
    document.uri = std::move(uri);
    document.text = std::make_shared<SourceText>(std::move(text));
    document.version = version;
    // The counter only grows, so the order of opening holds after documents are closed; opening a
    // path again moves it to the end.
    document.opened = ++opened_;
}

void Workspace::change(const std::string& path, std::string text, long long version) {
    auto it = documents_.find(path);
    if (it == documents_.end())
        return;
    // A new text replaces the old one instead of being edited in place, so whoever still holds the
    // old pointer keeps an unchanged text.
    it->second.text = std::make_shared<SourceText>(std::move(text));
    it->second.version = version;
}

void Workspace::close(const std::string& path) {
    documents_.erase(path);
}

// The path must already be normal, as it is looked up unchanged. The pointer holds until the
// document is closed, since map entries do not move.
const Document* Workspace::document(const std::string& path) const {
    auto it = documents_.find(path);
    return it == documents_.end() ? nullptr : &it->second;
}

std::string Workspace::resolve(const std::string& name) const {
    const fs::path named = to_path(name);
    // Without an include folder, a relative name is taken from the process's current folder.
    if (named.is_absolute() || include_folder().empty())
        return remembered(absolute_path(name));
    return remembered(absolute_path(text_of(to_path(include_folder()) / named)));
}

std::optional<std::string> Workspace::main_setting() const {
    if (settings_.main_file.empty())
        return std::nullopt;
    fs::path main = to_path(settings_.main_file);
    // Relative to the workspace folder, unlike included names, which start from the include
    // folder.
    if (main.is_relative() && !folder_.empty())
        main = to_path(folder_) / main;
    return remembered(absolute_path(text_of(main)));
}

std::string Workspace::remembered(const std::string& absolute) const {
    std::string key = normal_path(absolute);
    // On Windows "C:/Src/A.asm" is stored under "c:/src/a.asm", and the latest spelling wins.
    // Where the two are equal nothing is stored, and display_path returns the key itself.
    if (key != absolute)
        originals_[key] = absolute;
    return key;
}

std::string Workspace::display_path(const std::string& path) const {
    auto original = originals_.find(path);
    return original == originals_.end() ? path : original->second;
}

std::string Workspace::uri_of(const std::string& path) const {
    if (const Document* open = document(path))
        return open->uri;
    return uri_of_path(display_path(path));
}

SharedText Workspace::read(const std::string& name, std::string& path) {
    // The caller gets the resolved path even when no text can be read.
    path = resolve(name);
    if (const Document* open = document(path))
        return open->text;
    std::error_code error;
    const fs::path file_path = to_path(path);
    if (!fs::is_regular_file(file_path, error))
        return nullptr;
    // A file on disk is read again when its time or size has changed since the last run.
    const fs::file_time_type time = fs::last_write_time(file_path, error);
    // Time and size are taken before the content, so a write that comes later shows up as a
    // difference at the next read. If either can't be had, the cache is neither used nor filled.
    const std::uintmax_t size = error ? 0 : fs::file_size(file_path, error);
    if (auto cached = disk_.find(path); !error && cached != disk_.end() &&
                                        cached->second.time == time && cached->second.size == size)
        return cached->second.text;
    std::ifstream file(file_path, std::ios::binary);
    if (!file)
        return nullptr;
    std::ostringstream bytes;
    bytes << file.rdbuf();
    if (file.bad())
        return nullptr;
    SharedText text = std::make_shared<SourceText>(std::move(bytes).str());
    // Caches only what matches the size noted before: if 100 bytes were announced and 120 were
    // read, the file changed meanwhile, and the text is returned but not kept.
    if (!error && text->text().size() == size)
        disk_[path] = {time, size, text};
    return text;
}

void Workspace::forget_disk_files() {
    // Texts already handed out live on through their shared pointers.
    disk_.clear();
}

} // namespace quendrix::lsp
