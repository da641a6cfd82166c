// Layout and full repaint of a control tree shaped like the installer's home page (about 40
// controls: caption bar with system buttons, banner, option row, licence row, path row and the
// install row), driven through a paint manager on a window host without a display.
// Targets: layout under 0.2 ms, full repaint of 650 by 360 under 2 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/FakeWindowHost.h"
#include "tests/support/Sandbox.h"
#include "ui/controls/UIHorizontalLayout.h"
#include "ui/controls/UIVerticalLayout.h"
#include "ui/core/RenderEngine.h"
#include "ui/core/UIManager.h"

namespace {

// A text-bearing control, standing in for the labels and buttons of the real skin.
class CBenchLabelUI : public CControlUI {
public:
    // Keeps the font index, colour and draw style. PaintText draws m_strText inside m_rcItem with
    // DrawPlainText. A font of -1 is the default used by Label.
    CBenchLabelUI(const wchar_t* pText, int nFont, uint32_t dwColor, uint32_t uStyle)
        : m_nFont(nFont), m_dwColor(dwColor), m_uStyle(uStyle) {
        m_strText = pText;
    }
    void PaintText(platform::CCanvas& canvas) override {
        RECT rc = m_rcItem;
        CRenderKit::DrawPlainText(&canvas, m_pManager, rc, m_strText, m_dwColor, m_nFont, m_uStyle);
    }

private:
    int m_nFont;
    uint32_t m_dwColor;
    uint32_t m_uStyle;
};

// Forwards each host message to the manager's HandleWindowMessage, which reports whether the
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

// Writes a filled PNG into the folder, with an outline of width nBorder only when nBorder is above
// 0. The skin's image names then resolve through the resource path.
void SaveImage(const std::string& strFolder, const char* pName, int nWidth, int nHeight, uint32_t dwColor,
               int nBorder)
{
    auto pBitmap = platform::CBitmap::Create(nWidth, nHeight);
    platform::CCanvas canvas(*pBitmap);
    canvas.FillRect(RECT{0, 0, nWidth, nHeight}, dwColor);
    if (nBorder > 0) {
        canvas.StrokeRect(RECT{0, 0, nWidth, nHeight}, nBorder, 0xFF203040, PS_SOLID);
    }
    pBitmap->SavePng(strFolder + "/" + pName);
}

CControlUI* Spacer()
{
    return new CControlUI;
}

// A size of 0 or less leaves that side unset, so the layout chooses it.
CControlUI* Fixed(CControlUI* pControl, int cx, int cy)
{
    if (cx > 0) pControl->SetFixedWidth(cx);
    if (cy > 0) pControl->SetFixedHeight(cy);
    return pControl;
}

CControlUI* Image(const wchar_t* pImage, int cx, int cy)
{
    auto* pControl = new CControlUI;
    pControl->SetBkImage(pImage);
    return Fixed(pControl, cx, cy);
}

CControlUI* Label(const wchar_t* pText, int cx, int cy, int nFont = -1, uint32_t dwColor = 0xFF333333,
                  uint32_t uStyle = DT_SINGLELINE | DT_VCENTER)
{
    return Fixed(new CBenchLabelUI(pText, nFont, dwColor, uStyle), cx, cy);
}

// Uses font 1, which CHomePage adds as the 16-point bold face, with white centred text over the
// background image.
CControlUI* Button(const wchar_t* pText, const wchar_t* pImage, int cx, int cy)
{
    auto* pButton = new CBenchLabelUI(pText, 1, 0xFFFFFFFF, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    pButton->SetBkImage(pImage);
    return Fixed(pButton, cx, cy);
}

// Fixes only the height. Children are added in list order, which sets their left-to-right order.
CHorizontalLayoutUI* Row(int cy, std::initializer_list<CControlUI*> children)
{
    auto* pRow = new CHorizontalLayoutUI;
    pRow->SetFixedHeight(cy);
    for (CControlUI* pChild : children) pRow->Add(pChild);
    return pRow;
}

// About forty controls in the shape of the installer's first page.
CControlUI* BuildHomePage()
{
    auto* pRoot = new CVerticalLayoutUI;
    pRoot->SetBkImage(L"bk.png");

    // Caption row 30 high: logo, title, a spacer and two system buttons. The second button adds a
    // fade attribute to the same image.
    auto* pCaption = Row(30, {Image(L"logo.png", 24, 24), Label(L"Norvane Vellumpod Setup", 300, 0, -1, 0xFFFFFFFF),
                              Spacer(), Button(L"", L"file='btn_sys.png' corner='6,6,6,6'", 28, 28),
                              Button(L"", L"file='btn_sys.png' corner='6,6,6,6' fade='200'", 28, 28)});
    pCaption->SetBkColor(0xFF1C3F7A);
    pCaption->SetBkColor2(0xFF2F62B8);
    pCaption->SetInset(RECT{8, 2, 2, 0});
    pCaption->SetChildPadding(4);
    pRoot->Add(pCaption);

    auto* pBody = new CVerticalLayoutUI;
    // Width 0 leaves the banner's width to the body layout; only its height is fixed.
    pBody->Add(Image(L"banner.png", 0, 180));

    auto* pOptions = Row(30, {Spacer(), Image(L"check.png", 16, 16), Label(L"Create a desktop shortcut", 180, 0),
                              Image(L"check.png", 16, 16), Label(L"Start after installing", 160, 0), Spacer()});
    pOptions->SetChildVAlign(DT_VCENTER);
    pBody->Add(pOptions);

    auto* pPath = Row(32, {Label(L"Install to:", 98, 0, -1, 0xFF333333, DT_SINGLELINE | DT_VCENTER | DT_RIGHT),
                           Label(L"/opt/Norvane/Vellumpod", 360, 28, -1, 0xFF000000,
                                 DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS),
                           Button(L"Browse", L"file='btn_install.png' corner='10,10,10,10'", 80, 28), Spacer()});
    pPath->SetInset(RECT{20, 2, 20, 2});
    pPath->SetChildPadding(6);
    // Item 1 is the path label, the second child of the row, given the look of an edit box with a
    // one-pixel border.
    pPath->GetItemAt(1)->SetBkImage(L"file='edit_bk.png' corner='4,4,4,4'");
    pPath->GetItemAt(1)->SetBorderColor(0xFFA0A8B8);
    pPath->GetItemAt(1)->SetBorderSize(1);
    pBody->Add(pPath);

    auto* pDisk = Row(18, {Spacer(), Label(L"Space required: 420 MB", 200, 0, 2), Label(L"Available: 35 GB", 200, 0, 2),
                           Spacer()});
    pBody->Add(pDisk);

    auto* pLinks = Row(20, {Spacer(), Label(L"Privacy", 60, 0, 2, 0xFF0000FF), Label(L"Terms", 50, 0, 2, 0xFF0000FF),
                            Label(L"Help", 40, 0, 2, 0xFF0000FF), Fixed(Spacer(), 20, 0)});
    pLinks->SetChildPadding(8);
    pBody->Add(pLinks);

    auto* pBottom = Row(50, {Image(L"check.png", 16, 16), Label(L"I accept the licence agreement", 260, 0),
                             Spacer(), Button(L"Install now", L"file='btn_install.png' corner='10,10,10,10'", 168, 40),
                             Fixed(Spacer(), 20, 0)});
    pBottom->SetInset(RECT{20, 5, 0, 5});
    pBottom->SetChildVAlign(DT_VCENTER);
    pBottom->SetBkColor(0xC0FFFFFF);
    pBody->Add(pBottom);

    // Built and hidden, so it stays in the tree and in the control count without showing on the
    // page.
    auto* pProgress = Row(10, {Fixed(new CControlUI, 300, 0), Spacer()});
    pProgress->GetItemAt(0)->SetBkColor(0xFF2F80ED);
    pProgress->SetVisible(false);
    pBody->Add(pProgress);
    pRoot->Add(pBody);
    return pRoot;
}

// The callback returns nullptr for each control, meaning no match, so the walk visits the whole
// tree while counting through pData.
int CountControls(CControlUI* pControl)
{
    int nCount = 0;
    pControl->FindInTree([](CControlUI*, void* pData) -> CControlUI* {
        ++*static_cast<int*>(pData);
        return nullptr;
    }, &nCount, 0);
    return nCount;
}

// Member order matters. m_tempDir comes first so its path is ready in the constructor body, and
// m_manager is declared before m_sink so the sink's reference binds to a constructed manager.
class CHomePage {
public:
    // The images are written before SetResourcePath and before the tree is built, so every image
    // name the page uses exists when the page is loaded.
    CHomePage() : m_sink(m_manager) {
        m_strFolder = m_tempDir.Path();
        SaveImage(m_strFolder, "bk.png", 650, 360, 0xFFF4F6FA, 0);
        SaveImage(m_strFolder, "banner.png", 650, 180, 0xFF3060B0, 0);
        SaveImage(m_strFolder, "logo.png", 24, 24, 0xFFFFC000, 2);
        SaveImage(m_strFolder, "btn_install.png", 140, 40, 0xFF2F80ED, 8);
        SaveImage(m_strFolder, "btn_sys.png", 28, 28, 0xE0FFFFFF, 4);
        SaveImage(m_strFolder, "check.png", 16, 16, 0xC0308030, 3);
        SaveImage(m_strFolder, "edit_bk.png", 30, 30, 0xFFFFFFFF, 3);
        CUIManager::SetResourcePath(std::wstring(m_strFolder.begin(), m_strFolder.end()).c_str());
        m_host.SetSink(&m_sink);
        m_manager.BindWindow(&m_host, L"bench");
        // Font ids 1 and 2 match the nFont values passed by Button and by the small labels of the
        // disk and link rows.
        m_manager.AddFont(1, L"Segoe UI", 16, true, false, false, false);
        m_manager.AddFont(2, L"Segoe UI", 12, false, false, false, false);
        m_pRoot = BuildHomePage();
        m_manager.AttachRoot(m_pRoot);
        // The first full layout and paint happen here, so the benchmarks time only repeated work.
        m_manager.InvalidateAll();
        m_host.Pump();
    }
    // Detaches the root and pumps the host before the members are destroyed, while the manager and
    // host still exist.
    ~CHomePage() {
        m_manager.AttachRoot(nullptr);
        m_host.Pump();
    }
    CControlUI* Root() { return m_pRoot; }
    CUIManager& Manager() { return m_manager; }
    testsupport::CFakeWindowHost& Host() { return m_host; }

private:
    testsupport::CTempDir m_tempDir;
    std::string m_strFolder;
    testsupport::CFakeWindowHost m_host{650, 360};
    CUIManager m_manager;
    CSink m_sink;
    CControlUI* m_pRoot = nullptr;
};

// Times layout alone by placing the root into the full client rectangle on every iteration.
// ClobberMemory keeps the compiler from dropping the work.
void BM_LayoutHomePage(benchmark::State& state)
{
    CHomePage page;
    const RECT rcClient{0, 0, 650, 360};
    for (auto _ : state) {
        page.Root()->PlaceAt(rcClient, false);
        benchmark::ClobberMemory();
    }
    state.counters["controls"] = CountControls(page.Root());
}
BENCHMARK(BM_LayoutHomePage)->Unit(benchmark::kMicrosecond);

// Marks the whole 650 by 360 client area dirty and paints it. Reading the offscreen bitmap through
// DoNotOptimize keeps the paint from being dropped.
void BM_FullRepaintHomePage(benchmark::State& state)
{
    CHomePage page;
    for (auto _ : state) {
        page.Manager().InvalidateAll();
        page.Host().PaintPending();
        benchmark::DoNotOptimize(page.Manager().GetOffscreenBitmap());
    }
    state.counters["controls"] = CountControls(page.Root());
}
BENCHMARK(BM_FullRepaintHomePage)->Unit(benchmark::kMicrosecond);

// Marks the root for relayout and lets the host pump run both the layout and the repaint that
// follows, as after a resize.
void BM_RelayoutAndRepaintAfterResize(benchmark::State& state)
{
    CHomePage page;
    for (auto _ : state) {
        page.Root()->NeedRelayout();
        page.Host().Pump();
    }
}
BENCHMARK(BM_RelayoutAndRepaintAfterResize)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
