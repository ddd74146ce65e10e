// Run with its output into a file or a pipe, the program writes no escape
// sequences, only the last screen as plain text in the locale's set.

#include <gtest/gtest.h>

#include <sstream>

#include "e2e_support.h"

namespace {

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(PlainOutput, TheLastScreenRowByRowWithoutTrailingBlanks) {
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        PipeRun run = runWithPipe(edition.program, dir.path(), "Jezus\rwynik\rt\r");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "no escape sequence";
        EXPECT_EQ(run.output.find('\r'), std::string::npos);
        std::vector<std::string> lines = linesOf(run.output);
        ASSERT_EQ(lines.size(), 21u) << run.output;
        EXPECT_EQ(lines[0], "Jakiego wyrazenia szukac :  Jezus");
        EXPECT_EQ(lines[1], "Podaj nazwe pliku wynikowego : wynik");
        EXPECT_EQ(lines[9], "Ksiega : Obj");
        EXPECT_EQ(lines[10], "Slowo to wystepuje w NT " + std::to_string(countInBooks(sampleDir(), "Jezus")) + " razy");
        // The Enter typed at the final wait is echoed as a line end; the "t"
        // before it stands on row 12.
        EXPECT_EQ(lines[11], "t");
        EXPECT_EQ(lines[20], edition.editionText);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].empty()) {
                EXPECT_NE(lines[i].back(), ' ') << "row " << i + 1;
            }
        }
        EXPECT_EQ(run.output.back(), '\n');
    }
}

// The Polish letters come out in the locale's character set: UTF-8 when the
// locale names none beyond ASCII, ISO-8859-2 under such a locale.
TEST(PlainOutput, LettersInTheLocalesCharacterSet) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::optional<std::string>>> environment;
        std::string keys;
        std::string firstLine;
    };
    std::vector<Case> cases = {
        {"C.UTF-8", {}, "mi\xc5\x82o\xc5\x9b\xc4\x87", "Jakiego wyrazenia szukac :  mi\xc5\x82o\xc5\x9b\xc4\x87"},
        {"LC_ALL=C", {{"LC_ALL", "C"}}, "mi\xc5\x82o\xc5\x9b\xc4\x87",
         "Jakiego wyrazenia szukac :  mi\xc5\x82o\xc5\x9b\xc4\x87"},
    };
    ScratchDir localeDir;
    auto locales = generatedLocale(localeDir, "pl_PL.ISO-8859-2", "pl_PL", "ISO-8859-2");
    localeDir.writeFile("lsan.supp", "leak:__argz_add_sep\n");
    if (locales) {
        cases.push_back({"ISO-8859-2",
                         {{"LOCPATH", locales->string()},
                          {"LC_ALL", "pl_PL.ISO-8859-2"},
                          {"LSAN_OPTIONS", "suppressions=" + localeDir.at("lsan.supp")}},
                         "mi\xb3o\xb6\xe6",
                         "Jakiego wyrazenia szukac :  mi\xb3o\xb6\xe6"});
    } else {
        std::cout << "[ SKIPPED ] the ISO-8859-2 case: cannot generate pl_PL.ISO-8859-2\n";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        ChildSetup setup;
        setup.environment = c.environment;
        PipeRun run = runWithPipe(shortEdition().program, dir.path(), c.keys + "\rwynik\r\r",
                                  TerminalHarness::defaultTimeout, setup);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(linesOf(run.output).at(0), c.firstLine);
        std::string list = readBytes(dir.path() / "slownik/dat/wynik.dat");
        EXPECT_EQ(list.substr(0, list.find("\r\n")), "mi\x88o\x98\x86");
    }
}

// Standard output on a full device: the last screen, the run's one write to
// it, fails. The error stop's line cannot be shown there either, so the
// status tells: 101, as for a full disk. Standard error (the pipe) stays
// empty, and the result files were whole before the screen was written.
TEST(PlainOutput, ALastScreenOnAFullDeviceEndsWith101) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const EditionInfo& edition : bothEditions()) {
        SCOPED_TRACE(edition.name);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        const std::filesystem::path wrapper = dir.path() / "full.sh";
        writeBytes(wrapper, "#!/bin/sh\nexec '" + std::filesystem::absolute(edition.program).string() +
                                "' >/dev/full\n");
        std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
        PipeRun run = runWithPipe(wrapper, dir.path(), "Jezus\rwynik\r\r");
        EXPECT_EQ(run.status, 101) << run.output;
        EXPECT_EQ(run.output, "");
        std::string error;
        const std::vector<ReferenceBlock> blocks =
            readReferenceList(readBytes(dir.path() / "slownik/dat/wynik.dat"), error);
        EXPECT_EQ(error, "");
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(static_cast<long>(blocks[0].references.size()), countInBooks(sampleDir(), "Jezus"));
    }
}

}  // namespace
