#include "SampleWindow.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "ui/controls/UIOption.h"
#include "ui/core/UIControl.h"

using namespace platform;

namespace {

void Say(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));

void Say(const char* pFormat, ...)
{
    va_list args;
    va_start(args, pFormat);
    std::vprintf(pFormat, args);
    va_end(args);
    std::putchar('\n');
    std::fflush(stdout);
}

std::wstring KeyText(char32_t ch)
{
    if (ch == U'\r') return L"Enter";
    if (ch == U'\t') return L"Tab";
    if (ch == U' ') return L"Space";
    if (ch < 0x20) return L"?";
    std::wstring str;
    if (ch > 0xFFFF && sizeof(wchar_t) == 2) {
        const char32_t c = ch - 0x10000;
        str += static_cast<wchar_t>(0xD800 + (c >> 10));
        str += static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
    } else {
        str += static_cast<wchar_t>(ch);
    }
    return str;
}

}  // namespace

const NotifyMap* CSampleWindow::GetNotifyMap() const
{
    static const NotifyMapEntry entries[] = {
        NotifyOnEvent<CSampleWindow, &CSampleWindow::OnCount>(L"click", L"btn_count"),
        NotifyOnEvent<CSampleWindow, &CSampleWindow::OnMessageButton>(L"click", L"btn_message"),
        NotifyOnEvent<CSampleWindow, &CSampleWindow::OnRememberChanged>(L"selectchanged", L"chk_remember"),
        NotifyOnEvent<CSampleWindow, &CSampleWindow::OnNameChanged>(L"textchanged", L"edit_name"),
        NotifyOnEvent<CSampleWindow, &CSampleWindow::OnNameReturn>(L"return", L"edit_name"),
        kNotifyMapEnd,
    };
    // The system buttons stay with the window base's table.
    static const NotifyMap map{&WindowImplBase::WindowNotifyMap(), entries};
    return &map;
}

CUIString CSampleWindow::SkinFile() const
{
    return CUIString(m_bRightToLeft ? L"sample_rtl.xml" : L"sample.xml");
}

void CSampleWindow::OnSkinReady()
{
    // The message button is the window's main action, as a dialog's default button is.
    if (CControlUI* pMessage = m_pm.FindByName(L"btn_message")) {
        m_pm.FocusNeeded(pMessage);
    }
    Say("skin ready");
}

void CSampleWindow::SetLabel(const wchar_t* pName, const wchar_t* pText)
{
    if (CControlUI* pLabel = m_pm.FindByName(pName)) {
        pLabel->SetText(pText);
    }
}

void CSampleWindow::OnCount(NotifyEvent&)
{
    ++m_nClicks;
    SetLabel(L"clicks", FormatWide(L"%d", m_nClicks).c_str());
    Say("click btn_count %d", m_nClicks);
}

void CSampleWindow::OnMessageButton(NotifyEvent&)
{
    MessageBoxParams params;
    params.strText = m_bRightToLeft ? L"هل تريد المتابعة؟" : L"Do you want to continue?";
    params.strCaption = CSampleWindow::kTitle;
    params.buttons = MessageBoxButtons::kYesNo;
    params.icon = MessageBoxIcon::kQuestion;
    params.bRightToLeft = m_bRightToLeft;
    params.pOwner = GetHost();
    Say("message box shown");
    const int nAnswer = ShowMessageBox(params);
    const bool bYes = nAnswer == kMessageBoxYes;
    SetLabel(L"answer", m_bRightToLeft ? (bYes ? L"نعم" : L"لا") : (bYes ? L"Yes" : L"No"));
    Say("answer %d", nAnswer);
}

void CSampleWindow::OnRememberChanged(NotifyEvent& msg)
{
    auto* pBox = static_cast<CCheckBoxUI*>(msg.pSender);
    Say("remember %d", pBox != nullptr && pBox->IsChecked() ? 1 : 0);
}

void CSampleWindow::OnNameChanged(NotifyEvent& msg)
{
    Say("edit text %s", msg.pSender != nullptr ? WideToUtf8(msg.pSender->GetText().View()).c_str() : "");
}

void CSampleWindow::OnNameReturn(NotifyEvent& msg)
{
    Say("edit return %s", msg.pSender != nullptr ? WideToUtf8(msg.pSender->GetText().View()).c_str() : "");
}

intptr_t CSampleWindow::OnDefaultKey(uint32_t nKey)
{
    if (nKey == kKeyReturn) {
        SetLabel(L"lastkey", L"Enter");
        Say("key enter");
    } else if (nKey == kKeyEscape) {
        Say("key escape");
    }
    return WindowImplBase::OnDefaultKey(nKey);
}

void CSampleWindow::OnButtonClick(NotifyEvent& msg)
{
    Say("click %s", WideToUtf8(GetNotifySenderName(msg)).c_str());
    WindowImplBase::OnButtonClick(msg);
}

intptr_t CSampleWindow::OnWmChar(const HostMessage& msg, bool& bHandled)
{
    if (msg.chChar >= 0x20) {
        SetLabel(L"lastkey", KeyText(msg.chChar).c_str());
        Say("char U+%04X", static_cast<unsigned>(msg.chChar));
    }
    bHandled = false;
    return 0;
}

intptr_t CSampleWindow::OnWmSize(const HostMessage& msg, bool& bHandled)
{
    if (msg.wParam == kSizeMinimized) {
        Say("minimized");
    }
    return WindowImplBase::OnWmSize(msg, bHandled);
}
