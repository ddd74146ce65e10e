/*
 * Captures standard error while the arguments are parsed and run, then hands it back with the
 * status.
 */
#include "tests/import/import_run.h"

#include <gtest/gtest.h>

#include "import/import_command.h"

ImportRun runWith(MemoryFileSystem& files, const std::vector<std::string>& arguments) {
    ::testing::internal::CaptureStderr();
    const int status = runImport(parseImportCommand(arguments), files, 0);
    return {status, ::testing::internal::GetCapturedStderr()};
}
