/*
 * Checks the message box's helpers without showing a box: button captions by language id, the
 * answers and cancel answer of each button set, and the geometry LayoutMessageBox computes for
 * left-to-right and right-to-left boxes.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/MessageBox.h"
#include "tests/x11host/XvfbSession.h"

using namespace platform;

namespace {

const bool g_bXvfb = xvfbtest::RegisterXvfb();

// Crosses each of the ten languages with each of the seven answers; all 70 lookups must give a
// caption.
TEST(MessageBoxCaptions, EveryPackLanguageHasEveryCaption) {
    const int languages[] = {1033, 1025, 1028, 1043, 1036, 1031, 1045, 2070, 3082, 1053};
    const int answers[] = {kMessageBoxOk,     kMessageBoxCancel, kMessageBoxAbort, kMessageBoxRetry,
                           kMessageBoxIgnore, kMessageBoxYes,    kMessageBoxNo};
    for (int nLanguage : languages) {
        for (int nAnswer : answers) {
            EXPECT_FALSE(MessageBoxButtonCaption(nLanguage, nAnswer).empty()) << nLanguage << " " << nAnswer;
        }
    }
}

// Row names say which language each id is. Ids outside the first test's list fall to a neighbour,
// such as British English to English and Egyptian Arabic to Arabic, and an unknown one falls to
// English.
TEST(MessageBoxCaptions, LanguagesAndTheirNeighbours) {
    struct Row {
        const char* pName;
        int nLanguage;
        int nAnswer;
        const wchar_t* pCaption;
    } rows[] = {
        {"english ok", 1033, kMessageBoxOk, L"OK"},
        {"british english", 2057, kMessageBoxCancel, L"Cancel"},
        {"arabic yes", 1025, kMessageBoxYes, L"نعم"},
        {"egyptian arabic no", 3073, kMessageBoxNo, L"لا"},
        {"taiwan ok", 1028, kMessageBoxOk, L"確定"},
        {"hong kong writes traditional", 3076, kMessageBoxRetry, L"重試"},
        {"singapore writes simplified", 4100, kMessageBoxRetry, L"重试"},
        {"dutch cancel", 1043, kMessageBoxCancel, L"Annuleren"},
        {"french retry", 1036, kMessageBoxRetry, L"Réessayer"},
        {"german ignore", 1031, kMessageBoxIgnore, L"Ignorieren"},
        {"polish retry", 1045, kMessageBoxRetry, L"Ponów próbę"},
        {"portugal abort", 2070, kMessageBoxAbort, L"Abortar"},
        {"brazil abort", 1046, kMessageBoxAbort, L"Anular"},
        {"spanish ok", 3082, kMessageBoxOk, L"Aceptar"},
        {"mexican spanish yes", 2058, kMessageBoxYes, L"Sí"},
        {"swedish no", 1053, kMessageBoxNo, L"Nej"},
        {"unknown language is english", 1049, kMessageBoxNo, L"No"},
        {"no answer no caption", 1033, 99, L""},
    };
    // An answer that no button set uses gives an empty caption.
    for (const Row& row : rows) {
        EXPECT_EQ(MessageBoxButtonCaption(row.nLanguage, row.nAnswer), row.pCaption) << row.pName;
    }
}

// nCancel 0 means the set has no answer that closing the box stands for; with a lone OK, OK is
// that answer.
TEST(MessageBoxAnswers, ButtonSetsAndTheirCancelAnswer) {
    struct Row {
        const char* pName;
        MessageBoxButtons buttons;
        std::vector<int> answers;
        int nCancel;
    } rows[] = {
        {"ok", MessageBoxButtons::kOk, {kMessageBoxOk}, kMessageBoxOk},
        {"ok cancel", MessageBoxButtons::kOkCancel, {kMessageBoxOk, kMessageBoxCancel}, kMessageBoxCancel},
        {"yes no", MessageBoxButtons::kYesNo, {kMessageBoxYes, kMessageBoxNo}, 0},
        {"abort retry ignore", MessageBoxButtons::kAbortRetryIgnore,
         {kMessageBoxAbort, kMessageBoxRetry, kMessageBoxIgnore}, 0},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(MessageBoxAnswers(row.buttons), row.answers) << row.pName;
        EXPECT_EQ(MessageBoxCancelAnswer(row.buttons), row.nCancel) << row.pName;
    }
}

// Two-line warning text; right-to-left boxes use 1025, the Arabic id from the caption tests, and
// others use 1033.
MessageBoxParams Params(MessageBoxButtons buttons, bool bRightToLeft) {
    MessageBoxParams params;
    params.strText = L"The download did not finish.\nTry again?";
    params.strCaption = L"Setup";
    params.buttons = buttons;
    params.icon = MessageBoxIcon::kWarning;
    params.bRightToLeft = bRightToLeft;
    params.nLanguageId = bRightToLeft ? 1025 : 1033;
    return params;
}

// Left to right, the buttons follow each other with gaps, and the last ends in the right quarter.
// For example, in a 400-pixel box the third button must end past 300.
TEST(MessageBoxLayout, ButtonsSitAtTheTrailingEdgeInReadingOrder) {
    const MessageBoxLayout ltr = LayoutMessageBox(Params(MessageBoxButtons::kAbortRetryIgnore, false));
    ASSERT_EQ(ltr.buttons.size(), 3u);
    EXPECT_LT(ltr.buttons[0].right, ltr.buttons[1].left);
    EXPECT_LT(ltr.buttons[1].right, ltr.buttons[2].left);
    EXPECT_GT(ltr.buttons[2].right, ltr.szWindow.cx * 3 / 4);
    EXPECT_LT(ltr.rcIcon.right, ltr.rcText.left);
    EXPECT_TRUE(IsRectEmpty(ltr.rcClose));  // no cancel-like answer, no close button

    const MessageBoxLayout rtl = LayoutMessageBox(Params(MessageBoxButtons::kAbortRetryIgnore, true));
    ASSERT_EQ(rtl.buttons.size(), 3u);
    // Mirrored: the first button is the rightmost, the last starts in the left quarter, and the
    // icon moves to the right of the text.
    EXPECT_GT(rtl.buttons[0].left, rtl.buttons[1].right);
    EXPECT_GT(rtl.buttons[1].left, rtl.buttons[2].right);
    EXPECT_LT(rtl.buttons[2].left, rtl.szWindow.cx / 4);
    EXPECT_GT(rtl.rcIcon.left, rtl.rcText.right);
}

TEST(MessageBoxLayout, CloseButtonOnlyWithACancelAnswerAndMirrored) {
    const MessageBoxLayout ltr = LayoutMessageBox(Params(MessageBoxButtons::kOkCancel, false));
    ASSERT_FALSE(IsRectEmpty(ltr.rcClose));
    // The close box sits one pixel in from the trailing edge: at cx - 1 on the right, or at 1 on
    // the left when mirrored.
    EXPECT_EQ(ltr.rcClose.right, ltr.szWindow.cx - 1);
    const MessageBoxLayout rtl = LayoutMessageBox(Params(MessageBoxButtons::kOkCancel, true));
    ASSERT_FALSE(IsRectEmpty(rtl.rcClose));
    EXPECT_EQ(rtl.rcClose.left, 1);
}

TEST(MessageBoxLayout, LongTextWrapsWithinTheBox) {
    MessageBoxParams params = Params(MessageBoxButtons::kOk, false);
    params.strText.clear();
    // 40 copies of "word " make 200 characters. The box may be at most 720 pixels wide, so the
    // text must wrap to more than 40 pixels of height, with the button band below it.
    for (int i = 0; i < 40; ++i) params.strText += L"word ";
    const MessageBoxLayout layout = LayoutMessageBox(params);
    EXPECT_LE(layout.szWindow.cx, 720);
    EXPECT_LE(layout.rcText.right, layout.szWindow.cx);
    EXPECT_GT(RectHeight(layout.rcText), 40);
    EXPECT_GT(layout.rcButtonBand.top, layout.rcText.bottom);
}

}  // namespace
