// What the README promises a newcomer: the first search it names finds what
// it says in the sample, and its pipe example runs again and again.

#include <gtest/gtest.h>

#include <regex>

#include "e2e_support.h"
#include "tests/support/dictionary.h"

namespace {

std::string readme() { return readBytes(std::filesystem::path(NTSEARCH_SOURCE_DIR) / "README.md"); }

// The printf argument of a shell command: \r and \n decoded.
std::string printfKeys(const std::string& format) {
    std::string keys;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '\\' && i + 1 < format.size()) {
            char next = format[++i];
            keys += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
        } else {
            keys += format[i];
        }
    }
    return keys;
}

TEST(Readme, FirstSearchShowsTheCountItNames) {
    const std::string text = readme();
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text, found,
                                  std::regex("type `([^`]+)`, Enter, `([a-z]+)`, Enter: [^`]*row ([0-9]+) shows\\s+"
                                             "`Slowo to wystepuje w NT ([0-9]+) razy`")))
        << "the README names no first search";
    const std::string phrase = found[1], name = found[2];
    const int row = std::stoi(found[3]);
    const long count = std::stol(found[4]);
    EXPECT_GT(count, 0);

    SampleSession session(extendedEdition());
    TerminalHarness& terminal = session.terminal;
    ASSERT_TRUE(reachesPhrasePrompt(terminal));
    terminal.type(phrase + "\r");
    ASSERT_TRUE(terminal.waitForTextAt(2, 1, namePrompt)) << terminal.screenText();
    terminal.type(name + "\r");
    ASSERT_TRUE(terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) << terminal.screenText();
    EXPECT_EQ(shownCount(terminal), count);
    EXPECT_EQ(summaryRow(terminal), row);
    terminal.type("\r");
    EXPECT_EQ(terminal.waitExit(), 0);
    EXPECT_TRUE(session.dir.hasFile("slownik/dat/" + name + ".dat"));
    EXPECT_TRUE(session.dir.hasFile("slownik/wrs/" + name + ".wrs"));
}

// The forms search the README shows on the sample, whose index the build
// made with its dictionary: the count and the rows below it that it names.
TEST(Readme, TheFormsExampleShowsWhatItSays) {
    if (!std::filesystem::exists(sampleDir() / "slownik" / "formy.txt")) GTEST_SKIP() << dictionaryNotBuilt();
    const std::string text = readme();
    std::smatch found;
    ASSERT_TRUE(std::regex_search(
        text, found,
        std::regex("`cd build/sample && \\.\\./ntsearch --forms` and type `([^`]+)`, Enter, `([a-z]+)`,\\s+Enter: "
                   "row ([0-9]+) shows `Slowo to wystepuje w NT ([0-9]+) razy`[^`]*```\\n([^`]*)```")))
        << "the README shows no forms search";
    const std::string phrase = found[1], name = found[2], rows = found[5];
    const int row = std::stoi(found[3]);

    ScratchDir dir;
    // A copy that keeps the books' times, so that the index still matches.
    std::filesystem::copy(sampleDir(), dir.path(), std::filesystem::copy_options::recursive);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sampleDir()))
        std::filesystem::last_write_time(dir.path() / std::filesystem::relative(entry.path(), sampleDir()),
                                         std::filesystem::last_write_time(entry.path()));
    ChildSetup setup;
    setup.arguments = {"--forms"};
    TerminalHarness terminal(extendedEdition().program, dir.path(), setup);
    ASSERT_TRUE(reachesPhrasePrompt(terminal));
    terminal.type(phrase + "\r");
    ASSERT_TRUE(terminal.waitForTextAt(2, 1, namePrompt)) << terminal.screenText();
    terminal.type(name + "\r");
    ASSERT_TRUE(terminal.waitUntil([&] { return shownCount(terminal).has_value(); })) << terminal.screenText();
    EXPECT_EQ(shownCount(terminal), std::stol(found[4]));
    EXPECT_EQ(summaryRow(terminal), row);
    int shown = row + 2;
    for (std::size_t at = 0; at < rows.size(); ++shown) {
        const std::size_t end = rows.find('\n', at);
        std::string onScreen = terminal.rowText(shown);
        onScreen.erase(onScreen.find_last_not_of(' ') + 1);
        EXPECT_EQ(onScreen, rows.substr(at, end - at)) << terminal.screenText();
        at = end + 1;
    }
    terminal.type("\r");
    EXPECT_EQ(terminal.waitExit(), 0);
}

// The words the README suggests are all in the sample.
TEST(Readme, SuggestedWordsAreInTheSample) {
    const std::string text = readme();
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text, found, std::regex("try also ((`[^`]+`(, | or )?)+)")));
    std::string list = found[1];
    std::regex word("`([^`]+)`");
    int words = 0;
    for (auto it = std::sregex_iterator(list.begin(), list.end(), word); it != std::sregex_iterator(); ++it) {
        std::string utf8 = (*it)[1];
        SCOPED_TRACE(utf8);
        ++words;
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        SearchRun run = runSearch(shortEdition(), dir.path(), utf8, "wynik");
        EXPECT_EQ(run.status, 0);
        EXPECT_GT(run.count.value_or(0), 0);
    }
    EXPECT_GE(words, 2);
}

// Run twice in the same place, the example answers the existing-file
// question the second time and ends with status 0 both times.
TEST(Readme, PipeExampleRunsTwice) {
    const std::string text = readme();
    std::smatch found;
    ASSERT_TRUE(std::regex_search(text, found, std::regex("\nprintf '([^']*)' \\| (ntsearch[-a-z]*)\n")));
    const std::string keys = printfKeys(found[1]);
    const EditionInfo& edition = found[2] == "ntsearch-short" ? shortEdition() : extendedEdition();

    ScratchDir dir;
    prepareWorkDir(dir.path(), sampleDir());
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        PipeRun result = runWithPipe(edition.program, dir.path(), keys);
        EXPECT_EQ(result.status, 0) << result.output;
    }
    std::string error;
    std::vector<ReferenceBlock> blocks = readReferenceList(readBytes(dir.path() / "slownik/dat/wynik.dat"), error);
    EXPECT_EQ(error, "");
    EXPECT_EQ(blocks.size(), 3u) << "each run adds its block";
}

// The README's commands for reading the result files, run where a search
// for a word with Polish letters has written them, give the word back in
// UTF-8: the reference list's phrase line and the context file's verses.
TEST(Readme, ResultFilesReadBackInUtf8) {
    const std::string text = readme();
    const std::regex command("\n(iconv [^\n|]*slownik/(dat|wrs)/([a-z]+)\\.(dat|wrs)) \\| less(?=\n)");
    std::vector<std::string> kinds;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), command); it != std::sregex_iterator(); ++it) {
        const std::string line = (*it)[1], kind = (*it)[2], name = (*it)[3];
        SCOPED_TRACE(line);
        kinds.push_back(kind);
        ScratchDir dir;
        prepareWorkDir(dir.path(), sampleDir());
        const std::string word = "łaska";
        SearchRun search = runSearch(extendedEdition(), dir.path(), word, name);
        ASSERT_EQ(search.status, 0);
        ASSERT_GT(search.count.value_or(0), 0);
        ChildSetup shell;
        shell.arguments = {"-c", line};
        PipeRun read = runWithPipe("/bin/sh", dir.path(), "", TerminalHarness::defaultTimeout, shell);
        EXPECT_EQ(read.status, 0) << read.output;
        // The phrase line, and in the context file the verses that hold it as well.
        const std::size_t least = kind == "dat" ? 1 : 2;
        std::size_t found = 0;
        for (std::size_t at = read.output.find(word); at != std::string::npos; at = read.output.find(word, at + 1)) ++found;
        EXPECT_GE(found, least) << read.output;
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"dat", "wrs"})) << "a command for each result file";
}

}  // namespace
