// The rows below a forms search's count: where they stand, what comes
// first when rows run short, and the cut where the forms do not fit.

#include "search/forms_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<FoundForms> forms(int count) {
    std::vector<FoundForms> found;
    for (int i = 0; i < count; ++i) found.push_back({"forma" + std::to_string(i), 1000 - i, false});
    return found;
}

std::string shown(const std::vector<ScreenRow>& rows) {
    std::string text;
    for (const ScreenRow& row : rows) text += std::to_string(row.row) + ": " + row.text + "\n";
    return text;
}

TEST(FormsScreen, TheFormsFoundStandFromTheSecondRowBelowTheCount) {
    FormsSummary summary;
    summary.found = {{"wiary", 88, false}, {"wiar\xA9", 51, false}, {"wiara", 40, false}};
    EXPECT_EQ(shown(formsRows(summary, 11)), "13: wiary 88, wiar\xA9 51, wiara 40\n");
    EXPECT_EQ(shown(formsRows(summary, 16)), "18: wiary 88, wiar\xA9 51, wiara 40\n");
    EXPECT_EQ(shown(formsRows(summary, 19)), "") << "no row left above row 21";
    EXPECT_EQ(shown(formsRows(FormsSummary{}, 11)), "") << "nothing found, nothing shown";
}

// The forms wrap after their commas from row to row, past row 15 when the
// count stands on row 11, and the last row ends with "..." when forms are
// left: every form shown once, in order, each whole.
TEST(FormsScreen, FormsThatDoNotFitAreCutWithDots) {
    FormsSummary summary;
    summary.found = forms(200);
    for (int countRow : {11, 16}) {
        SCOPED_TRACE(countRow);
        const std::vector<ScreenRow> rows = formsRows(summary, countRow);
        const std::vector<int> expected = countRow == 11 ? std::vector<int>{13, 14, 16, 17, 18, 19, 20}
                                                         : std::vector<int>{18, 19, 20};
        ASSERT_EQ(rows.size(), expected.size()) << shown(rows);
        std::string all;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].row, expected[i]);
            EXPECT_LE(rows[i].text.size(), 80u) << rows[i].text;
            // A full row: the next form would not have fitted.
            EXPECT_GT(rows[i].text.size(), 80u - std::string(", forma199 801").size()) << rows[i].text;
            if (i + 1 < rows.size()) {
                EXPECT_EQ(rows[i].text.back(), ',') << rows[i].text;
            }
            all += (all.empty() ? "" : " ") + rows[i].text;
        }
        ASSERT_TRUE(all.ends_with(", ...")) << all;
        std::string listed;
        int next = 0;
        for (; listed.size() + 5 < all.size(); ++next)
            listed += "forma" + std::to_string(next) + " " + std::to_string(1000 - next) + ", ";
        EXPECT_EQ(all, listed + "...");
        EXPECT_GT(next, countRow == 11 ? 30 : 12);
    }
    // Forms that just fit take no dots.
    summary.found = forms(5);
    EXPECT_EQ(formsRows(summary, 16).back().text.find("..."), std::string::npos);
}

TEST(FormsScreen, TheKeyAndTheUnknownWordsComeFirstAndTheLeftOutLast) {
    FormsSummary summary;
    summary.found = {{"rzecz*", 30, true}, {"rzeczy", 20, false}};
    summary.unknown = {"Xyz"};
    summary.leftOut = {"rzeknij", "rzecz"};
    EXPECT_EQ(shown(formsRows(summary, 11)),
              "13: * forma takze innego wyrazu\n"
              "14: Wyraz nieznany: Xyz\n"
              "16: rzecz* 30, rzeczy 20\n"
              "17: pominiete: rzeknij, rzecz\n");
    // Rows run short: the key, then the unknown words, then the forms; the
    // forms left out only when a row is left after the forms' first.
    EXPECT_EQ(shown(formsRows(summary, 17)),
              "19: * forma takze innego wyrazu\n"
              "20: Wyraz nieznany: Xyz\n");
    EXPECT_EQ(shown(formsRows(summary, 18)), "20: * forma takze innego wyrazu\n");
    summary.unknown.clear();
    summary.found[0].homograph = false;
    EXPECT_EQ(shown(formsRows(summary, 18)), "20: rzecz* 30, rzeczy 20\n");
    summary.unknown = {"Xyz", "Abc"};
    summary.found.clear();
    EXPECT_EQ(shown(formsRows(summary, 17)),
              "19: Wyrazy nieznane: Xyz, Abc\n"
              "20: pominiete: rzeknij, rzecz\n");
    summary.leftOut.assign(30, "pominieta");
    const std::string row = formsRows(summary, 11).back().text;
    EXPECT_EQ(row.size(), 80u);
    EXPECT_TRUE(row.ends_with("...")) << row;
}

}  // namespace
