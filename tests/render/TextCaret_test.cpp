// Caret geometry of one line: positions, hit testing, visual steps and selection spans, in
// left-to-right, right-to-left and mixed text, measured from the layout TextOut draws.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Canvas.h"
#include "platform/TextLayout.h"
#include "tests/render/RenderTestSupport.h"

namespace {

class TextCaret : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rendertest::UseRepositoryFonts(); }
    void SetUp() override { hFont = platform::CreateFontHandle(L"DejaVu Sans", 16, false, false, false); }
    void TearDown() override { platform::DeleteFontHandle(hFont); }

    int X(const std::wstring& str, int nIndex, bool bRtl = false) const {
        return platform::TextLineCaretX(hFont, str.c_str(), static_cast<int>(str.size()), nIndex, bRtl);
    }
    int At(const std::wstring& str, int x, bool bRtl = false) const {
        return platform::TextLineIndexAtX(hFont, str.c_str(), static_cast<int>(str.size()), x, bRtl);
    }
    int Step(const std::wstring& str, int nIndex, bool bToRight, bool bRtl = false) const {
        return platform::TextLineStepCaret(hFont, str.c_str(), static_cast<int>(str.size()), nIndex, bToRight, bRtl);
    }

    platform::FontHandle hFont = nullptr;
};

TEST_F(TextCaret, LeftToRightPositionsGrowAndMatchTheMeasuredWidth) {
    const std::wstring str = L"Install";
    int xPrevious = -1;
    for (int i = 0; i <= 7; ++i) {
        EXPECT_GT(X(str, i), xPrevious) << i;
        xPrevious = X(str, i);
    }
    EXPECT_EQ(X(str, 0), 0);
    EXPECT_EQ(X(str, 7), platform::MeasureTextLine(hFont, str.c_str(), 7).cx);
}

TEST_F(TextCaret, HitTestingFindsTheNearestPosition) {
    const std::wstring str = L"abcdef";
    for (int i = 0; i <= 6; ++i) EXPECT_EQ(At(str, X(str, i)), i) << i;
    EXPECT_EQ(At(str, -50), 0);
    EXPECT_EQ(At(str, 5000), 6);
    // Just right of the middle of a character is its far side.
    EXPECT_EQ(At(str, (X(str, 2) + X(str, 3)) / 2 + 1), 3);
    EXPECT_EQ(At(str, (X(str, 2) + X(str, 3)) / 2 - 1), 2);
    EXPECT_EQ(At(L"", 10), 0);
}

TEST_F(TextCaret, RightToLeftStartsAtTheRightAndStepsMirror) {
    const std::wstring str = L"\x0633\x0644\x0627\x0645";
    EXPECT_GT(X(str, 0, true), X(str, 4, true));
    EXPECT_EQ(X(str, 4, true), 0);
    // Moving right goes back towards the logical start.
    EXPECT_EQ(Step(str, 4, true, true), 3);
    EXPECT_EQ(Step(str, 3, false, true), 4);
    EXPECT_EQ(Step(str, 0, true, true), 0);  // already at the right end
    EXPECT_EQ(Step(str, 4, false, true), 4);  // already at the left end
}

TEST_F(TextCaret, StepsNeverSplitACombinedCharacter) {
    const std::wstring str = L"ae\x0301z";  // e with a combining acute accent
    EXPECT_EQ(Step(str, 1, true), 3);
    EXPECT_EQ(Step(str, 3, false), 1);
}

TEST_F(TextCaret, SelectionAcrossADirectionChangeHasTwoSpans) {
    const std::wstring str = L"ab \x0633\x0644\x0627 cd";
    const std::vector<platform::TextSpan> whole =
        platform::TextLineRangeSpans(hFont, str.c_str(), static_cast<int>(str.size()), 0, 9, false);
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].xLeft, 0);
    // From inside the Latin word into the middle of the Arabic one.
    const std::vector<platform::TextSpan> mixed =
        platform::TextLineRangeSpans(hFont, str.c_str(), static_cast<int>(str.size()), 1, 5, false);
    ASSERT_EQ(mixed.size(), 2u);
    EXPECT_LT(mixed[0].xRight, mixed[1].xLeft + 1);
    EXPECT_TRUE(platform::TextLineRangeSpans(hFont, str.c_str(), 9, 4, 4, false).empty());
}

}  // namespace
