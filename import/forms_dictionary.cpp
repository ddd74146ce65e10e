/*
 * Finds the dictionary's path, probes the file and then loads it, keeping two outcomes apart.
 * Absence returns nothing and fills whyNone, so the caller can decide; a file that is present but
 * does not load throws ImportRefused with the advice text.
 */
#include "import/forms_dictionary.h"

#include <memory>

#include "forms/dictionary_files.h"
#include "import/verse_record.h"

const char* const dictionaryPackageAdvice =
    "the dictionary comes in the Debian package libmorfologik-stemming2-java (polish.dict and polish.info "
    "in morfologik-polish.jar), which tools/install-deps.sh build fetches for the build to take it out, "
    "and ntsearch's own package installs it; --dictionary FILE names one";

std::optional<Dictionary> loadFormsDictionary(FileServices& files, const std::string& named,
                                              const std::string& programDirectory, std::string& whyNone) {
    const std::optional<std::string> path = findDictionary(files, named, programDirectory);
    if (!path) {
        whyNone = "no Polish dictionary found (looked for " + std::string(buildTreeDictionary()) + " and " +
                  std::string(installedDictionary()) + ")";
        return std::nullopt;
    }
    // A named file that is not there is no dictionary; one that is there
    // and cannot be read is a fault of it.
    std::unique_ptr<ByteSource> probe;
    // Opened only to learn whether the file is missing. Another error is passed over here, with
    // probe possibly null, and left to readDictionary, which reads the path afresh and words the
    // fault in error.
    const DosError opened = files.openNative(*path, probe);
    if (meansMissing(opened)) {
        whyNone = "the dictionary " + *path + " does not exist";
        return std::nullopt;
    }
    if (probe) probe->close();
    std::string error;
    std::optional<Dictionary> dictionary = readDictionary(files, *path, error);
    if (!dictionary)
        throw ImportRefused{{}, error + ": the forms index needs a whole dictionary; " + dictionaryPackageAdvice};
    return dictionary;
}
