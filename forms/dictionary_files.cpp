/*
 * Locates the dictionary's .dict file, derives the .info path from it and loads both into memory.
 * findDictionary picks a path by trying to open candidates; readDictionary then reads the two
 * files through readWhole and hands the bytes to Dictionary::load. Failures come back as nullopt,
 * and readWhole turns a thrown read error into the same message as a failed open.
 */
#include "forms/dictionary_files.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "files/read_all.h"

namespace {

// Tests by opening, so a file that is there but cannot be opened counts as absent and the search
// moves on.
bool exists(FileServices& files, const std::string& path) {
    std::unique_ptr<ByteSource> source;
    if (files.openNative(path, source) != DosError::None) return false;
    source->close();
    return true;
}

// The whole file, or an error naming it.
std::optional<std::string> readWhole(FileServices& files, const std::string& path, std::string& error) {
    std::unique_ptr<ByteSource> source;
    DosError result = files.openNative(path, source);
    std::string bytes;
    if (result == DosError::None) {
        try {
            bytes = readAll(*source, path);
        } catch (const DosFailure& failure) {
            result = failure.error;
        }
        // The source is closed after a failed read too. A failing close matters only if the read
        // went well, so the first error is the one reported.
        const DosError closed = source->close();
        if (result == DosError::None) result = closed;
    }
    if (result != DosError::None) {
        error = path + " cannot be read (DOS error " + std::to_string(static_cast<int>(result)) + ")";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::string_view buildTreeDictionary() { return NTSEARCH_BUILD_DICTIONARY; }
std::string_view installedDictionary() { return NTSEARCH_INSTALLED_DICTIONARY; }

std::optional<std::string> findDictionary(FileServices& files, std::string_view explicitPath,
                                          std::string_view programDirectory) {
    if (!explicitPath.empty()) return std::string(explicitPath);
    std::string candidates[] = {
        std::string(buildTreeDictionary()),
        programDirectory.empty() ? std::string() : std::string(programDirectory) + "/" + NTSEARCH_DICTIONARY_FROM_PROGRAM,
        std::string(installedDictionary()),
    };
    // An empty candidate, such as the one left by an empty programDirectory, is skipped without a
    // call to the file services.
    for (const std::string& path : candidates)
        if (!path.empty() && exists(files, path)) return path;
    return std::nullopt;
}

std::string infoPathFor(std::string_view dictPath) {
    const std::size_t slash = dictPath.rfind('/');
    const std::size_t dot = dictPath.rfind('.');
    // A dot counts only after the last slash: "a/polish.dict" gives "a/polish.info", while
    // "a.d/polish" has no extension and gives "a.d/polish.info".
    const bool hasExtension = dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash);
    return std::string(hasExtension ? dictPath.substr(0, dot) : dictPath) + ".info";
}

std::optional<Dictionary> readDictionary(FileServices& files, const std::string& dictPath, std::string& error) {
    const std::string infoPath = infoPathFor(dictPath);
    std::optional<std::string> info = readWhole(files, infoPath, error);
    if (!info) return std::nullopt;
    std::optional<std::string> dict = readWhole(files, dictPath, error);
    if (!dict) return std::nullopt;
    // The paths serve as the names load puts before its errors, so a refusal points at the actual
    // file.
    return Dictionary::load(std::move(*dict), *info, error, dictPath, infoPath);
}
