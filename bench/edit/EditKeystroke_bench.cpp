// One keystroke in the text field's open editor: a character typed and taken back again, each
// with its "textchanged", caret placement and the editor's repaint, on a window host without a
// display. Long paths scroll; Arabic text is shaped whole on every step.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "tests/support/FakeWindowHost.h"
#include "ui/controls/UIEdit.h"
#include "ui/controls/UIVerticalLayout.h"
#include "ui/core/UIManager.h"

namespace {

// Forwards each host message to the manager. The manager's answer tells the fake host whether the
// message was handled.
class CSink : public platform::IWindowHostSink {
public:
    explicit CSink(CUIManager& manager) : m_manager(manager) {}
    bool OnHostMessage(const platform::HostMessage& msg, intptr_t& lResult) override {
        return m_manager.HandleWindowMessage(msg, lResult);
    }

private:
    CUIManager& m_manager;
};

// Builds a one-field page and focuses the field. Each iteration then types one character and
// erases it with backspace, painting after each keystroke, so the text has the same length at the
// start of every iteration.
void TypeAndTakeBack(benchmark::State& state, const std::wstring& strText, bool bRtl)
{
    // Keeps the run on the fake host without a display, as the header describes.
    unsetenv("DISPLAY");
    testsupport::CFakeWindowHost host(650, 360);
    CUIManager manager;
    CSink sink(manager);
    host.SetSink(&sink);
    manager.BindWindow(&host, L"bench");
    auto* pRoot = new CVerticalLayoutUI;
    auto* pEdit = new CEditUI;
    pEdit->SetFixedHeight(32);
    pEdit->SetFixedWidth(400);
    pEdit->SetMaxChar(1000);
    pEdit->SetText(strText.c_str());
    // Right-to-left reading with right alignment, for the Arabic case.
    if (bRtl) pEdit->SetTextStyle(pEdit->GetTextStyle() | DT_RTLREADING | DT_RIGHT);
    pRoot->Add(pEdit);
    manager.AttachRoot(pRoot);
    host.Invalidate(host.GetClientArea());
    host.Pump();
    manager.FocusControl(pEdit);
    // Focusing the field opens its editor as a child of the fake host, and the keystrokes go to
    // that child.
    testsupport::CFakeWindowHost* pChild = host.LastChild();
    // Paints once before timing, so the first measured iteration does not pay for the editor's
    // initial paint.
    pChild->PaintPending();
    for (auto _ : state) {
        pChild->Char(bRtl ? U'\u0628' : U'x');
        pChild->PaintPending();
        pChild->KeyDown(platform::kKeyBack);
        pChild->PaintPending();
    }
    // Two keystrokes per iteration: the character and the backspace.
    state.SetItemsProcessed(state.iterations() * 2);
}

void BM_EditKeystrokeShortPath(benchmark::State& state) { TypeAndTakeBack(state, L"/opt/vellumpod", false); }
void BM_EditKeystrokeLongPath(benchmark::State& state)
{
    std::wstring strPath;
    // Builds twelve segments, from "/folder0" to "/folder11". That is 10 × 8 + 2 × 9 = 98
    // characters, enough to make the text scroll in the 400-pixel field.
    for (int i = 0; i < 12; ++i) strPath += L"/folder" + std::to_wstring(i);
    TypeAndTakeBack(state, strPath, false);
}
void BM_EditKeystrokeArabic(benchmark::State& state)
{
    TypeAndTakeBack(state, L"\x0645\x062C\x0644\x062F \x0627\x0644\x062A\x062B\x0628\x064A\x062A \x0627\x0644\x062C\x062F\x064A\x062F", true);
}

}  // namespace

BENCHMARK(BM_EditKeystrokeShortPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditKeystrokeLongPath)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EditKeystrokeArabic)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
