#pragma once
// The sample program's window: the sample skin compiled in as "ZIPRES" 104, a caption with the
// minimise and close buttons, labels that show the clicks, the last key and the message box's
// answer, and a name field. Each thing it reacts to is also written to standard output as one line, so that a
// script (or a curious developer) can follow along.
#include "ui/core/WindowImplBase.h"

class CSampleWindow : public WindowImplBase {
public:
    static constexpr const wchar_t* kTitle = L"Norvane sample window";

    explicit CSampleWindow(bool bRightToLeft) : m_bRightToLeft(bRightToLeft) {}

    const NotifyMap* GetNotifyMap() const override;

protected:
    const wchar_t* ClassName() const override { return L"NorvaneSampleWindow"; }
    CUIString SkinFolder() const override { return CUIString(); }
    CUIString SkinFile() const override;
    SkinSourceType SkinSourceKind() const override { return kSkinFromZipResource; }
    int SkinResourceId() const override { return 104; }
    void OnSkinReady() override;
    void OnButtonClick(NotifyEvent& msg) override;
    intptr_t OnDefaultKey(uint32_t nKey) override;
    intptr_t OnWmChar(const platform::HostMessage& msg, bool& bHandled) override;
    intptr_t OnWmSize(const platform::HostMessage& msg, bool& bHandled) override;

private:
    void OnCount(NotifyEvent& msg);
    void OnMessageButton(NotifyEvent& msg);
    void OnRememberChanged(NotifyEvent& msg);
    void OnNameChanged(NotifyEvent& msg);
    void OnNameReturn(NotifyEvent& msg);
    void SetLabel(const wchar_t* pName, const wchar_t* pText);

    bool m_bRightToLeft;
    int m_nClicks = 0;
};
