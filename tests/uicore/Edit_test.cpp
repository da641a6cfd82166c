// The text field through the fake window host: opening and closing its editor, typing, the
// limit, read-only, password and digits-only modes, selection by keyboard and mouse, the
// clipboard (kept inside the program without a display), notifications, right-to-left caret
// movement, and fields disabled, hidden or deleted while their editor is open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Clipboard.h"
#include "platform/TextLayout.h"
#include "tests/uicore/ManagerFixture.h"
#include "ui/controls/UIEdit.h"
#include "ui/controls/UIEditWnd.h"
#include "ui/controls/UILabel.h"
#include "ui/core/SkinBuilder.h"

namespace {

using testsupport::CFakeWindowHost;
using uitest::CNotifyLog;

// Maps each character below 0x80 to the same byte and any other character to '?'. That is enough
// for the ASCII text in the log lines.
std::string Utf8(const std::wstring& str)
{
    std::string out;
    for (wchar_t ch : str) out += ch < 0x80 ? static_cast<char>(ch) : '?';
    return out;
}

// Each test builds a root holding the edit field and a tab-stop probe named "other", which can
// take the focus away. The notification listener stays registered from construction to
// destruction.
class EditTest : public uitest::ManagerTest {
protected:
    EditTest() : notes(&log)
    {
        // No desktop: the clipboard stays within the program.
        unsetenv("DISPLAY");
        manager.AddListener(&notes);
        pEdit->SetName(L"edit");
        pEdit->SetFixedWidth(200);
        pEdit->SetFixedHeight(32);
        pOther->SetName(L"other");
        pOther->SetFixedHeight(30);
        pRoot->Add(pEdit);
        pRoot->Add(pOther);
    }
    ~EditTest() override { manager.RemoveListener(&notes); }

    // Clears the focus and the log after attaching, so no editor is open and counts see only what
    // the test itself does.
    void Start()
    {
        Attach(pRoot);
        manager.FocusControl(nullptr, false);
        log.clear();
    }
    // Focusing the field opens its editor. Returns the editor, or null if none opened.
    CEditWnd* Open()
    {
        manager.FocusControl(pEdit);
        return pEdit->GetEditor();
    }
    // The editor's own window is the host's most recent child.
    CFakeWindowHost* Child() { return host.LastChild(); }
    // The child is looked up again for each character, because a handler may close the editor
    // partway through the text.
    void Type(const std::wstring& strText)
    {
        for (wchar_t ch : strText) {
            if (Child() != nullptr) Child()->Char(static_cast<char32_t>(ch));
        }
    }
    // The editor may close while handling the key; the state is set on the window it has.
    void Key(uint32_t nKey, uint32_t dwState = 0)
    {
        Child()->SetKeyState(dwState);
        Child()->KeyDown(nKey);
        // The state is cleared afterwards, so modifier keys do not carry over to later keys.
        if (Child() != nullptr) Child()->SetKeyState(0);
    }
    // Counts log lines that match exactly, such as "notify edit textchanged".
    int Count(const std::string& strLine) const
    {
        return static_cast<int>(std::count(log.begin(), log.end(), strLine));
    }
    std::wstring Text() const { return std::wstring(pEdit->GetText().View()); }

    CVerticalLayoutUI* pRoot = new CVerticalLayoutUI;
    CEditUI* pEdit = new CEditUI;
    uitest::CProbeUI* pOther = new uitest::CProbeUI(nullptr, L"other", kBehaviourTabStop);
    CNotifyLog notes;
};

TEST_F(EditTest, FocusOpensTheEditorWithTheCaretAtTheEnd)
{
    pEdit->SetText(L"hello");
    Start();
    ASSERT_EQ(pEdit->GetEditor(), nullptr);
    CEditWnd* pEditor = Open();
    ASSERT_NE(pEditor, nullptr);
    // The caret starts at 5, the length of "hello", with nothing selected.
    EXPECT_EQ(pEditor->Buffer().Caret(), 5);
    EXPECT_FALSE(pEditor->Buffer().HasSelection());
    ASSERT_NE(Child(), nullptr);
    EXPECT_TRUE(Child()->Focused());
    EXPECT_NE(pEdit->GetHostedWindow(), 0u);
    EXPECT_TRUE(pEdit->IsFocused());
    EXPECT_TRUE(Child()->Timers().count(CEditWnd::kCaretTimerId));
}

TEST_F(EditTest, EditorStandsOverTheTextAreaCentredOnTheFont)
{
    Start();
    Open();
    const int nFont = manager.GetFontRecord(-1)->tm.nHeight;
    const RECT rcItem = pEdit->GetRect();
    // Padding 4,3,4,3 leaves 26 pixels; the font's height is centred in them.
    const int nTop = rcItem.top + 3 + (26 - nFont) / 2;
    EXPECT_EQ(Child()->PlaceInParent(), (RECT{rcItem.left + 4, nTop, rcItem.right - 4, nTop + nFont}));
}

TEST_F(EditTest, AutoSelectAllSelectsEverythingAndClicksDoNotMoveTheCaret)
{
    pEdit->SetText(L"/opt/product");
    pEdit->ApplyAttribute(L"autoselall", L"true");
    Start();
    CEditWnd* pEditor = Open();
    EXPECT_EQ(pEditor->Buffer().SelStart(), 0);
    // 12 is the length of "/opt/product", so the whole text is selected. A click inside the field
    // afterwards keeps the 12-character selection.
    EXPECT_EQ(pEditor->Buffer().SelEnd(), 12);
    host.ButtonDown(20, 15);
    host.ButtonUp(20, 15);
    EXPECT_EQ(pEditor->Buffer().SelEnd() - pEditor->Buffer().SelStart(), 12);
}

TEST_F(EditTest, TypingReportsEveryChangeAndTheTextFollowsAtOnce)
{
    Start();
    Open();
    // The handler records the text as it stands when the notification arrives. "text a" and "text
    // ab" show that the text is updated before each notification.
    notes.onNotify = [&](NotifyEvent& msg) {
        if (msg.strType == L"textchanged") log.push_back("text " + Utf8(Text()));
    };
    Type(L"ab");
    EXPECT_EQ(Text(), L"ab");
    EXPECT_EQ(Count("notify edit textchanged"), 2);
    EXPECT_EQ(Count("text a"), 1);
    EXPECT_EQ(Count("text ab"), 1);
}

TEST_F(EditTest, EnterReportsReturnAndAddsNothing)
{
    pEdit->SetText(L"x");
    Start();
    Open();
    Key(platform::kKeyReturn);
    // Return raises "return". The following '\r' character is dropped, so the text stays "x".
    Child()->Char(U'\r');
    EXPECT_EQ(Count("notify edit return"), 1);
    EXPECT_EQ(Text(), L"x");
    EXPECT_EQ(Count("notify edit textchanged"), 0);
}

TEST_F(EditTest, TheLimitHoldsForTypingAndPasting)
{
    pEdit->ApplyAttribute(L"maxchar", L"5");
    Start();
    Open();
    // Typing seven characters keeps only the first five. Select-all and Back then empty the field,
    // and pasting ten digits keeps five.
    Type(L"abcdefg");
    EXPECT_EQ(Text(), L"abcde");
    Key('A', platform::kKeyStateControl);
    Key(platform::kKeyBack);
    platform::OfferClipboardText(platform::ClipboardSelection::kClipboard, L"0123456789");
    Key('V', platform::kKeyStateControl);
    EXPECT_EQ(Text(), L"01234");
}

TEST_F(EditTest, PastedTextLosesLineBreaksAndControlCharacters)
{
    Start();
    Open();
    // CR, LF, tab, 0x01, 0x7F, 0x85 and U+2028 are all dropped, and the whole paste raises one
    // textchanged.
    platform::OfferClipboardText(platform::ClipboardSelection::kClipboard,
                                 std::wstring(L"/opt/\r\nnew\tdir\x01\x7F\x85\x2028!"));
    Key('V', platform::kKeyStateControl);
    EXPECT_EQ(Text(), L"/opt/newdir!");
    EXPECT_EQ(Count("notify edit textchanged"), 1);
}

TEST_F(EditTest, ReadOnlyRefusesChangesButCopies)
{
    pEdit->SetText(L"fixed");
    pEdit->ApplyAttribute(L"readonly", L"true");
    Start();
    Open();
    Type(L"zz");
    Key(platform::kKeyBack);
    Key('A', platform::kKeyStateControl);
    // Typing, Back and Cut change nothing. Copy still replaces the clipboard's "other" with
    // "fixed", and the later paste is refused.
    Key('X', platform::kKeyStateControl);
    platform::OfferClipboardText(platform::ClipboardSelection::kClipboard, L"other");
    Key('C', platform::kKeyStateControl);
    std::wstring strCopied;
    ASSERT_TRUE(platform::FetchClipboardText(platform::ClipboardSelection::kClipboard, strCopied));
    EXPECT_EQ(strCopied, L"fixed");
    Key('V', platform::kKeyStateControl);
    EXPECT_EQ(Text(), L"fixed");
    EXPECT_EQ(Count("notify edit textchanged"), 0);
}

TEST_F(EditTest, PasswordIsMaskedAndNeverCopied)
{
    pEdit->SetText(L"secret");
    pEdit->ApplyAttribute(L"password", L"true");
    Start();
    // The display text shows one '*' for each of the six characters.
    EXPECT_EQ(std::wstring(pEdit->DisplayText().View()), L"******");
    Open();
    Key('A', platform::kKeyStateControl);
    platform::OfferClipboardText(platform::ClipboardSelection::kClipboard, L"before");
    Key('C', platform::kKeyStateControl);
    Key('X', platform::kKeyStateControl);
    std::wstring strClipboard;
    platform::FetchClipboardText(platform::ClipboardSelection::kClipboard, strClipboard);
    // Copy and Cut leave the clipboard as it was, and Cut does not delete the selection either.
    EXPECT_EQ(strClipboard, L"before");
    EXPECT_EQ(Text(), L"secret");
}

TEST_F(EditTest, NumberOnlyRefusesOtherCharacters)
{
    pEdit->ApplyAttribute(L"numberonly", L"true");
    EXPECT_EQ(pEdit->GetWindowStyle(), CEditUI::kNumberOnlyStyle);
    Start();
    Open();
    // Letters and '-' are dropped; only digits are kept.
    Type(L"1a2-3");
    EXPECT_EQ(Text(), L"123");
}

TEST_F(EditTest, KeyboardMovesAndSelects)
{
    pEdit->SetText(L"one two three");
    Start();
    CEditWnd* pEditor = Open();
    const CLineEditBuffer& buffer = pEditor->Buffer();
    // The caret starts at 13. Ctrl+Left moves to 8, the start of "three", and Ctrl+Shift+Left
    // extends the selection back to 4.
    Key(platform::kKeyLeft, platform::kKeyStateControl);
    EXPECT_EQ(buffer.Caret(), 8);
    Key(platform::kKeyLeft, platform::kKeyStateControl | platform::kKeyStateShift);
    EXPECT_EQ(buffer.SelectedText(), L"two ");
    // Home moves to 0 and clears the selection. Ctrl+Right then goes to 4, the start of "two".
    Key(platform::kKeyHome);
    EXPECT_EQ(buffer.Caret(), 0);
    EXPECT_FALSE(buffer.HasSelection());
    Key(platform::kKeyRight, platform::kKeyStateControl);
    EXPECT_EQ(buffer.Caret(), 4);
    Key(platform::kKeyRight, platform::kKeyStateShift);
    Key(platform::kKeyRight, platform::kKeyStateShift);
    EXPECT_EQ(buffer.SelectedText(), L"tw");
    // The selection anchor stays at 4, so Shift+End selects 4..13.
    Key(platform::kKeyEnd, platform::kKeyStateShift);
    EXPECT_EQ(buffer.SelectedText(), L"two three");
    Key(platform::kKeyDelete);
    EXPECT_EQ(Text(), L"one ");
    // With the caret at 4 after "one ", Ctrl+Back deletes the whole word and its trailing space.
    Key(platform::kKeyBack, platform::kKeyStateControl);
    EXPECT_EQ(Text(), L"");
    Type(L"ab");
    Key(platform::kKeyLeft);
    Key(platform::kKeyDelete);
    EXPECT_EQ(Text(), L"a");
    Key('A', platform::kKeyStateControl);
    EXPECT_EQ(buffer.SelectedText(), L"a");
}

TEST_F(EditTest, MouseClickDragAndDoubleClickSelect)
{
    pEdit->SetText(L"alpha beta");
    Start();
    CEditWnd* pEditor = Open();
    platform::FontHandle hFont = manager.GetFont(-1);
    // Gives the x within the editor window of the caret before character nIndex, using the same
    // font the editor draws with.
    const auto xOf = [&](int nIndex) { return platform::TextLineCaretX(hFont, L"alpha beta", 10, nIndex, false); };
    CFakeWindowHost* pChild = Child();
    pChild->ButtonDown(xOf(2), 5);
    pChild->ButtonUp(xOf(2), 5);
    EXPECT_EQ(pEditor->Buffer().Caret(), 2);
    pChild->ButtonDown(xOf(1), 5);
    pChild->MouseMove(xOf(4), 5);
    pChild->ButtonUp(xOf(4), 5);
    EXPECT_EQ(pEditor->Buffer().SelectedText(), L"lph");
    // Double-clicking halfway between characters 7 and 8 lands inside "beta" and selects that
    // word.
    pChild->DoubleClick((xOf(7) + xOf(8)) / 2, 5);
    EXPECT_EQ(pEditor->Buffer().SelectedText(), L"beta");
    // A press on the control itself reaches the editor too.
    const RECT rcEditor = pEdit->ComputeEditorRect();
    // The control's coordinates are the editor rectangle plus the caret x. Dragging from 3 to 5
    // selects "ha" through the main window.
    host.MouseMove(rcEditor.left + xOf(3), rcEditor.top + 2);
    host.ButtonDown(rcEditor.left + xOf(3), rcEditor.top + 2);
    host.MouseMove(rcEditor.left + xOf(5), rcEditor.top + 2);
    host.ButtonUp(rcEditor.left + xOf(5), rcEditor.top + 2);
    EXPECT_EQ(pEditor->Buffer().SelectedText(), L"ha");
    // Selecting offers the primary selection.
    std::wstring strPrimary;
    ASSERT_TRUE(platform::FetchClipboardText(platform::ClipboardSelection::kPrimary, strPrimary));
    EXPECT_EQ(strPrimary, L"ha");
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard)
{
    pEdit->SetText(L"cut me");
    Start();
    Open();
    // Ctrl+Shift+Left from the end at 6 selects "me", from 4 to 6, and Cut takes it.
    Key(platform::kKeyLeft, platform::kKeyStateShift | platform::kKeyStateControl);
    Key('X', platform::kKeyStateControl);
    EXPECT_EQ(Text(), L"cut ");
    Key(platform::kKeyHome);
    Key('V', platform::kKeyStateControl);
    EXPECT_EQ(Text(), L"mecut ");
    // Shift+Insert pastes again at the caret, which stays at 2 after the first paste.
    Key(platform::kKeyInsert, platform::kKeyStateShift);
    EXPECT_EQ(Text(), L"memecut ");
}

TEST_F(EditTest, MiddleButtonPastesThePrimarySelectionWhereItPoints)
{
    pEdit->SetText(L"ab");
    Start();
    Open();
    platform::OfferClipboardText(platform::ClipboardSelection::kPrimary, L"X\n");
    // A middle press at x 0 is delivered straight to the editor window. The pointed position is
    // index 0, and the newline in "X\n" is dropped.
    platform::HostMessage press = platform::MakeMouseMessage(platform::kMsgMButtonDown, POINT{0, 3}, POINT{0, 3}, 0);
    Child()->Deliver(press);
    EXPECT_EQ(Text(), L"Xab");
}

TEST_F(EditTest, RightToLeftArrowsMoveTheWayTheReaderSees)
{
    const std::wstring strArabic = L"\x0633\x0644\x0627\x0645";  // four letters
    pEdit->SetText(strArabic.c_str());
    pEdit->SetTextStyle(pEdit->GetTextStyle() | DT_RTLREADING | DT_RIGHT);
    Start();
    CEditWnd* pEditor = Open();
    platform::FontHandle hFont = manager.GetFont(-1);
    // The logical start stands at the right, the end at the left.
    EXPECT_GT(platform::TextLineCaretX(hFont, strArabic.c_str(), 4, 0, true),
              platform::TextLineCaretX(hFont, strArabic.c_str(), 4, 4, true));
    // The caret opens at the logical end, 4, which stands at the left. Right moves toward the
    // start at the right, to 3.
    EXPECT_EQ(pEditor->Buffer().Caret(), 4);
    Key(platform::kKeyRight);
    EXPECT_EQ(pEditor->Buffer().Caret(), 3);
    Key(platform::kKeyLeft);
    EXPECT_EQ(pEditor->Buffer().Caret(), 4);
    // Home goes to the logical start, 0, and Left then moves one step toward the end, to 1, where
    // the typed letter is inserted.
    Key(platform::kKeyHome);
    Key(platform::kKeyLeft);
    EXPECT_EQ(pEditor->Buffer().Caret(), 1);
    Type(L"\x0628");
    EXPECT_EQ(Text(), L"\x0633\x0628\x0644\x0627\x0645");
}

TEST_F(EditTest, CharactersOutsideTheBasicPlaneAreOneCharacter)
{
    Start();
    Open();
    // U+1F600 is held in a single wchar_t, so two Lefts from the end reach 0.
    Child()->Char(U'\U0001F600');
    Child()->Char(U'x');
    EXPECT_EQ(Text(), std::wstring(1, static_cast<wchar_t>(0x1F600)) + L"x");
    Key(platform::kKeyLeft);
    Key(platform::kKeyLeft);
    EXPECT_EQ(pEdit->GetEditor()->Buffer().Caret(), 0);
}

TEST_F(EditTest, LosingTheKeyboardFocusClosesTheEditorAndKeepsTheText)
{
    Start();
    Open();
    Type(L"kept");
    // A kill-focus message naming the host window closes the editor and its window, keeps the
    // typed text and clears the hosted window.
    Child()->Deliver(platform::MakeFocusMessage(platform::kMsgKillFocus, host.GetId()));
    EXPECT_EQ(pEdit->GetEditor(), nullptr);
    EXPECT_EQ(host.Children().size(), 0u);
    EXPECT_EQ(Text(), L"kept");
    EXPECT_EQ(pEdit->GetHostedWindow(), 0u);
}

TEST_F(EditTest, FocusOnAnotherControlClosesTheEditor)
{
    Start();
    Open();
    manager.FocusControl(pOther);
    EXPECT_EQ(pEdit->GetEditor(), nullptr);
    EXPECT_EQ(host.Children().size(), 0u);
}

TEST_F(EditTest, ClickWhileFocusedWithoutEditorOpensOne)
{
    Start();
    // After the kill-focus message the control keeps the manager's focus but has no editor, and a
    // click inside it opens a new one.
    Open();
    Child()->Deliver(platform::MakeFocusMessage(platform::kMsgKillFocus, host.GetId()));
    ASSERT_EQ(pEdit->GetEditor(), nullptr);
    ASSERT_TRUE(pEdit->IsFocused());
    host.MouseMove(50, 15);
    host.ButtonDown(50, 15);
    host.ButtonUp(50, 15);
    EXPECT_NE(pEdit->GetEditor(), nullptr);
}

TEST_F(EditTest, SettingTheTextWhileOpenReachesTheEditor)
{
    Start();
    CEditWnd* pEditor = Open();
    // SetText while the editor is open also replaces the editor's buffer and raises one
    // textchanged.
    pEdit->SetText(L"new");
    EXPECT_EQ(pEditor->Buffer().Text(), L"new");
    EXPECT_EQ(Count("notify edit textchanged"), 1);
}

TEST_F(EditTest, TextChangedHandlerThatSetsTheTextDoesNotRecurse)
{
    Start();
    Open();
    int nCalls = 0;
    notes.onNotify = [&](NotifyEvent& msg) {
        if (msg.strType != L"textchanged") return;
        ++nCalls;
        // Upper-cases what was typed, as a handler might.
        CUIString strText = pEdit->GetText();
        strText.MakeUpper();
        pEdit->SetText(strText);
    };
    Type(L"ab");
    // Two calls, one for each typed character, show that the SetText inside the handler raises no
    // further textchanged. The buffer is also "AB", so "b" went in after the upper-cased "A".
    EXPECT_EQ(nCalls, 2);
    EXPECT_EQ(Text(), L"AB");
    EXPECT_EQ(pEdit->GetEditor()->Buffer().Text(), L"AB");
}

TEST_F(EditTest, ReturnHandlerThatDeletesTheFieldIsSafe)
{
    Start();
    Open();
    notes.onNotify = [&](NotifyEvent& msg) {
        // The field is removed from inside its own "return" notification. After Pump its editor
        // window is gone, and so is its name in the manager's index.
        if (msg.strType == L"return") pRoot->Remove(pEdit);
    };
    Key(platform::kKeyReturn);
    host.Pump();  // the removed field is disposed after the message
    EXPECT_EQ(host.Children().size(), 0u);
    EXPECT_EQ(manager.FindByName(L"edit"), nullptr);
}

TEST_F(EditTest, HandlersThatCloseTheEditorFromInsideItAreSafe)
{
    Start();
    Open();
    notes.onNotify = [&](NotifyEvent& msg) {
        // Hiding the field inside "return" or disabling it inside "textchanged" closes the editor
        // while it is handling input. The text typed before the close is kept.
        if (msg.strType == L"return") pEdit->SetVisible(false);
        if (msg.strType == L"textchanged") pEdit->SetEnabled(false);
    };
    Key(platform::kKeyReturn);
    EXPECT_EQ(host.Children().size(), 0u);
    pEdit->SetVisible(true);
    Open();
    ASSERT_EQ(host.Children().size(), 1u);
    Type(L"a");
    EXPECT_EQ(host.Children().size(), 0u);
    EXPECT_EQ(Text(), L"a");
}

struct CloseCase {
    const char* pName;
    void (*pAction)(CEditUI& edit, CVerticalLayoutUI& root);
};

// Names are used as test-name suffixes, so they must consist only of letters and digits.
const CloseCase kCloseCases[] = {
    {"disabled", [](CEditUI& edit, CVerticalLayoutUI&) { edit.SetEnabled(false); }},
    {"hidden", [](CEditUI& edit, CVerticalLayoutUI&) { edit.SetVisible(false); }},
    {"parentHidden", [](CEditUI&, CVerticalLayoutUI& root) { root.SetVisible(false); }},
    {"deleted", [](CEditUI& edit, CVerticalLayoutUI& root) { root.Remove(&edit); }},
};

class EditClosing : public EditTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(EditClosing, TheEditorClosesFirst)
{
    pEdit->SetText(L"text");
    Start();
    Open();
    ASSERT_EQ(host.Children().size(), 1u);
    GetParam().pAction(*pEdit, *pRoot);
    host.Pump();  // a removed field is disposed after the message
    EXPECT_EQ(host.Children().size(), 0u);
    // In the "deleted" case the field may already be destroyed after Pump, so pEdit is not read.
    if (std::string(GetParam().pName) != "deleted") {
        EXPECT_EQ(pEdit->GetEditor(), nullptr);
        EXPECT_EQ(pEdit->GetHostedWindow(), 0u);
        EXPECT_EQ(Text(), L"text");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, EditClosing, ::testing::ValuesIn(kCloseCases),
                         [](const auto& info) { return std::string(info.param.pName); });

TEST_F(EditTest, MovingTheFieldMovesTheEditorAndOutOfViewHidesIt)
{
    Start();
    Open();
    pEdit->PlaceAt(RECT{10, 100, 210, 132});
    const RECT rcEditor = pEdit->ComputeEditorRect();
    EXPECT_EQ(Child()->PlaceInParent(), rcEditor);
    EXPECT_TRUE(Child()->IsVisible());
    // Placing the field at y 500, outside the root's content area, hides the editor window instead
    // of moving it there.
    pEdit->PlaceAt(RECT{10, 500, 210, 532});  // below the root's content area
    EXPECT_FALSE(Child()->IsVisible());
}

TEST_F(EditTest, CaretBlinksWithTheTimer)
{
    Start();
    CEditWnd* pEditor = Open();
    EXPECT_TRUE(pEditor->IsCaretShown());
    // Each firing of the caret timer toggles the caret.
    Child()->FireTimer(CEditWnd::kCaretTimerId);
    EXPECT_FALSE(pEditor->IsCaretShown());
    Child()->FireTimer(CEditWnd::kCaretTimerId);
    EXPECT_TRUE(pEditor->IsCaretShown());
}

TEST_F(EditTest, StatesFollowHoverFocusAndEnabling)
{
    Start();
    host.MouseMove(50, 15);
    EXPECT_EQ(pEdit->GetButtonState() & CEditUI::kStateHot, CEditUI::kStateHot);
    host.SetPointer(true, POINT{50, 15});
    host.Deliver(platform::MakeAppMessage(platform::kMsgSetCursor, host.GetId(), platform::kHitClient));
    EXPECT_EQ(host.Cursor(), platform::HostCursor::kIBeam);
    host.MouseMove(50, 200);
    EXPECT_EQ(pEdit->GetButtonState() & CEditUI::kStateHot, 0u);
    // While the field is disabled it has no behaviour flags. Enabling it brings back both the tab
    // stop and the set-cursor flag.
    pEdit->SetEnabled(false);
    EXPECT_EQ(pEdit->GetBehaviourFlags(), 0u);
    pEdit->SetEnabled(true);
    EXPECT_EQ(pEdit->GetBehaviourFlags(), kBehaviourTabStop | kBehaviourSetCursor);
}

TEST(EditSkin, TagMakesAnEditWithItsAttributes)
{
    CSkinBuilder builder;
    CControlUI* pControl = builder.Create(
        L"<Window><Edit name=\"path\" maxchar=\"12\" readonly=\"true\" password=\"true\" numberonly=\"true\" "
        L"autoselall=\"true\" nativebkcolor=\"#FF102030\"/></Window>");
    ASSERT_NE(pControl, nullptr);
    auto* pBuilt = static_cast<CEditUI*>(pControl->CastByName(L"Edit"));
    ASSERT_NE(pBuilt, nullptr);
    EXPECT_EQ(pBuilt->GetMaxChar(), 12u);
    EXPECT_TRUE(pBuilt->IsReadOnly());
    EXPECT_TRUE(pBuilt->IsPasswordMode());
    EXPECT_TRUE(pBuilt->IsNumberOnly());
    EXPECT_TRUE(pBuilt->IsAutoSelAll());
    EXPECT_EQ(pBuilt->GetNativeEditBkColor(), 0xFF102030u);
    // The text padding 4,3,4,3 is present even though the tag sets no padding.
    EXPECT_EQ(pBuilt->GetTextPadding(), (RECT{4, 3, 4, 3}));
    pControl->Dispose();
}

struct CleanCase {
    const char* pName;
    const wchar_t* pInput;
    bool bDigits;
    const wchar_t* pKept;
};

// C0 and C1 controls, DEL, line breaks and the U+2028/U+2029 separators are dropped. In digit mode
// the space is dropped too. Arabic letters are kept.
const CleanCase kCleanCases[] = {
    {"plain", L"abc", false, L"abc"},
    {"lineBreaks", L"a\r\nb\nc\rd", false, L"abcd"},
    {"controls", L"a\tb\x1B" L"c\x7F" L"d\x9F", false, L"abcd"},
    {"separators", L"a\x2028" L"b\x2029" L"c", false, L"abc"},
    {"digits", L"1a2 3", true, L"123"},
    {"arabic", L"\x0633\x0644", false, L"\x0633\x0644"},
};

class EditInputCleaning : public ::testing::TestWithParam<CleanCase> {};

TEST_P(EditInputCleaning, KeepsOnlyWhatALineMayHold)
{
    EXPECT_EQ(CLineEditBuffer::CleanInput(GetParam().pInput, GetParam().bDigits), GetParam().pKept);
}

INSTANTIATE_TEST_SUITE_P(Cases, EditInputCleaning, ::testing::ValuesIn(kCleanCases),
                         [](const auto& info) { return std::string(info.param.pName); });

TEST(EditBuffer, TheLimitCountsWhatTheSelectionFreesAndNeverCutsExistingText)
{
    CLineEditBuffer buffer;
    buffer.SetLimit(4);
    // Text set from outside may exceed the limit, and it is not cut.
    buffer.SetText(L"abcdef");  // set from outside: kept whole
    EXPECT_FALSE(buffer.Insert(L"x"));
    buffer.Select(0, 3);
    // With 0..3 selected, "xyz" replaces three characters, so the length stays at 6 and the insert
    // is accepted. The bare "x" above would have made 7.
    EXPECT_TRUE(buffer.Insert(L"xyz"));
    EXPECT_EQ(buffer.Text(), L"xdef");
    // A limit of 0 is stored as kNoLimit.
    buffer.SetLimit(0);
    EXPECT_EQ(buffer.Limit(), CLineEditBuffer::kNoLimit);
}

}  // namespace
