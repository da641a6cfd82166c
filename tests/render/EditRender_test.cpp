// Off-screen renders of the text field in each state, left to right and right to left
// (Arabic), with its open editor drawn where its child window stands, compared with reviewed
// references.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/render/RenderTestSupport.h"
#include "tests/uicore/ManagerFixture.h"
#include "ui/controls/UIEdit.h"
#include "ui/controls/UIEditWnd.h"

namespace {

// Cells are 220 pixels wide, 40 more than in the label sheets, to fit the field's text.
constexpr int kCellWidth = 220;
constexpr int kCellHeight = 40;
constexpr int kMargin = 4;

using testsupport::CFakeWindowHost;
using StateAction = std::function<void(CFakeWindowHost&, CUIManager&, CEditUI&)>;

struct EditState {
    const char* pName;
    const wchar_t* pAttributes;
    StateAction action;
};

void Nothing(CFakeWindowHost&, CUIManager&, CEditUI&) {}
void Hover(CFakeWindowHost& host, CUIManager&, CEditUI&) { host.MouseMove(kCellWidth / 2, kCellHeight / 2); }
// Focus goes through the manager. Judging by RenderCell, this is what opens the editor child
// window that is later copied onto the cell.
void Focus(CFakeWindowHost&, CUIManager& manager, CEditUI& edit) { manager.FocusControl(&edit); }
void FocusAndSelectWord(CFakeWindowHost& host, CUIManager& manager, CEditUI& edit)
{
    Focus(host, manager, edit);
    // The last word: a word step back from the end with Shift held.
    CFakeWindowHost* pChild = host.LastChild();
    pChild->SetKeyState(platform::kKeyStateShift | platform::kKeyStateControl);
    // The key that moves back a word is mirrored in right-to-left text, so Right is sent there and
    // Left otherwise.
    pChild->KeyDown(edit.GetTextStyle() & DT_RTLREADING ? platform::kKeyRight : platform::kKeyLeft);
    // The modifiers are released, so no later key or paint sees Shift and Control still held.
    pChild->SetKeyState(0);
}
void Disable(CFakeWindowHost&, CUIManager&, CEditUI& edit) { edit.SetEnabled(false); }

// The field alone in a small window on white; an open editor is copied to where it stands.
std::unique_ptr<platform::CBitmap> RenderCell(const EditState& state, bool bRtl)
{
    CFakeWindowHost host(kCellWidth, kCellHeight);
    auto pManager = std::make_unique<CUIManager>();
    uitest::CManagerSink sink(*pManager);
    host.SetSink(&sink);
    pManager->BindWindow(&host, L"cell");
    pManager->AddFont(0, L"DejaVu Sans", 14, false, false, false, false);
    auto* pRoot = new CVerticalLayoutUI;
    pRoot->SetBkColor(0xFFFFFFFF);
    pRoot->SetInset(RECT{kMargin, kMargin, kMargin, kMargin});
    auto* pEdit = new CEditUI;
    pEdit->SetText(bRtl ? L"مجلد التثبيت الجديد" : L"/opt/example folder");
    pEdit->ApplyAttribute(L"font", L"0");
    pEdit->ApplyAttributeList(state.pAttributes);
    // Right-to-left fields are always right-aligned, unlike the label sheets, which swap whatever
    // alignment a row set.
    if (bRtl) pEdit->SetTextStyle(pEdit->GetTextStyle() | DT_RTLREADING | DT_RIGHT);
    pRoot->Add(pEdit);
    pManager->AttachRoot(pRoot);
    host.Invalidate(host.GetClientArea());
    host.Pump();
    pManager->FocusControl(nullptr, false);  // the first paint focuses the first tab stop
    host.Pump();
    state.action(host, *pManager, *pEdit);
    host.Pump();
    auto pCopy = rendertest::MakeBitmap(kCellWidth, kCellHeight);
    platform::CCanvas canvas(*pCopy);
    const RECT rcAll{0, 0, kCellWidth, kCellHeight};
    // A plain copy with no smoothing, cell for cell, since source and target are the same size.
    canvas.DrawBitmap(host.Screen(), rcAll, rcAll, false, 255);
    // A child exists only in the states that focused the field. Other rows copy the host's screen
    // alone.
    if (CFakeWindowHost* pChild = host.LastChild()) {
        pChild->PaintPending();
        // The child's place is given in the parent's coordinates, and its own screen is drawn
        // there from its top-left corner at the same size.
        const RECT rcChild = pChild->PlaceInParent();
        canvas.DrawBitmap(pChild->Screen(), RECT{0, 0, RectWidth(rcChild), RectHeight(rcChild)}, rcChild, false,
                          255);
    }
    // The manager goes first, while the host and its child windows still exist.
    pManager.reset();
    return pCopy;
}

std::unique_ptr<platform::CBitmap> RenderSheet(const std::vector<EditState>& states)
{
    const int nRows = static_cast<int>(states.size());
    auto pSheet = rendertest::MakeBitmap(kCellWidth * 2, kCellHeight * nRows);
    platform::CCanvas sheet(*pSheet);
    for (int nRow = 0; nRow < nRows; ++nRow) {
        for (int nColumn = 0; nColumn < 2; ++nColumn) {
            // Column 1 is the right-to-left one.
            auto pCell = RenderCell(states[static_cast<size_t>(nRow)], nColumn == 1);
            const RECT rcDest{nColumn * kCellWidth, nRow * kCellHeight, (nColumn + 1) * kCellWidth,
                              (nRow + 1) * kCellHeight};
            sheet.DrawBitmap(*pCell, RECT{0, 0, kCellWidth, kCellHeight}, rcDest, false, 255);
        }
    }
    return pSheet;
}

class EditRender : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // DISPLAY is removed for the whole test process before any cell renders, and it is not
        // restored afterwards.
        unsetenv("DISPLAY");
        rendertest::UseRepositoryFonts();
    }
};

constexpr const wchar_t* kFieldLook =
    L"bordersize=\"1\" bordercolor=\"#FFA0A0A0\" focusbordercolor=\"#FF1976D2\" textcolor=\"#FF202020\" "
    L"disabledtextcolor=\"#FFA0A0A0\" normalimage=\"color='#FFFFFFFF'\" hotimage=\"color='#FFF1F7FD'\" "
    L"focusedimage=\"color='#FFFFFFFF'\" disabledimage=\"color='#FFF0F0F0'\"";
// The password look has no hot, focused or disabled images, so only the normal and focused
// password rows use it.
constexpr const wchar_t* kPasswordLook =
    L"password=\"true\" bordersize=\"1\" bordercolor=\"#FFA0A0A0\" focusbordercolor=\"#FF1976D2\" "
    L"textcolor=\"#FF202020\" normalimage=\"color='#FFFFFFFF'\"";

TEST_F(EditRender, FieldStates)
{
    // Both focused rows open the editor; the selection row also marks the last word before the
    // paint.
    const std::vector<EditState> states{{"normal", kFieldLook, Nothing},
                                        {"hot", kFieldLook, Hover},
                                        {"focusedWithCaret", kFieldLook, Focus},
                                        {"focusedWithSelection", kFieldLook, FocusAndSelectWord},
                                        {"disabled", kFieldLook, Disable},
                                        {"password", kPasswordLook, Nothing},
                                        {"passwordFocused", kPasswordLook, Focus}};
    auto pSheet = RenderSheet(states);
    EXPECT_TRUE(rendertest::MatchesReference(*pSheet, "edit_states"));
}

}  // namespace
