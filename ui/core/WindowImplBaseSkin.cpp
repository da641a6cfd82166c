// Creation of WindowImplBase: the manager is bound, the skin is loaded and its tree attached.
#include <cstdlib>
#include <cwchar>
#include <span>

#include "log/Log.h"
#include "platform/MessageBox.h"
#include "platform/Resources.h"
#include "ui/core/SkinBuilder.h"
#include "ui/core/UIControl.h"
#include "ui/core/WindowImplBase.h"

using namespace platform;

intptr_t WindowImplBase::OnWmCreate(const HostMessage&, bool&)
{
    SetStyle(WindowStyle() | kWindowStyleClipSiblings | kWindowStyleClipChildren);
    m_pm.BindWindow(GetHost(), ClassName());
    m_pm.AddPreFilter(this);

    if (CUIManager::GetResourcePath().IsEmpty()) {
        CUIString strPath = CUIManager::GetInstancePath();
        strPath += SkinFolder();
        CUIManager::SetResourcePath(strPath);
    } else {
        CUIManager::SetResourcePath(CUIString(CUIManager::GetResourcePath()));
    }

    if (!PrepareSkinSource() || !LoadSkin()) {
        return 0;
    }
    OnSkinReady();
    return 0;
}

bool WindowImplBase::PrepareSkinSource()
{
    switch (SkinSourceKind()) {
    case kSkinFromZipFile:
        CUIManager::SetResourceZipFile(SkinZipName(), true);
        return true;
    case kSkinFromZipResource: {
        // The embedded bytes live for the whole run, as the resource zip must.
        const std::span<const std::uint8_t> zip = FindResource(kResourceType_Zip, SkinResourceId());
        if (zip.empty()) {
            // Without its skin the window would stay an empty frame nobody can close.
            FailSkinLoad(L"the skin archive resource is missing or empty");
        }
        CUIManager::SetResourceZipData(zip.data(), zip.size());
        return true;
    }
    default:
        return true;
    }
}

bool WindowImplBase::LoadSkin()
{
    CSkinBuilder builder;
    CControlUI* pRoot = nullptr;
    const CUIString strSkinFile = SkinFile();
    if (SkinSourceKind() == kSkinFromResource) {
        const int nId = static_cast<int>(std::wcstol(strSkinFile, nullptr, 10));
        pRoot = builder.Create(nId, L"xml", this, &m_pm);
    } else {
        pRoot = builder.Create(strSkinFile, this, &m_pm);
    }
    if (pRoot == nullptr) {
        const CUIString& strError = builder.GetErrorMessage();
        FailSkinLoad(strError.IsEmpty() ? L"the skin builds no control" : strError.GetData());
    }
    m_pm.AttachRoot(pRoot);
    // Attaching lays nothing out by itself; the first paint must cover the whole window.
    m_pm.InvalidateAll();
    m_pm.AddListener(this);
    return true;
}

void WindowImplBase::FailSkinLoad(const wchar_t* pReason)
{
    LOG_INFOW(L"Skin %s could not be loaded: %s", SkinFile().GetData(), pReason);
    MessageBoxParams params;
    params.strText = kSkinFailureText;
    params.strCaption = kSkinFailureCaption;
    params.buttons = MessageBoxButtons::kOk;
    params.icon = MessageBoxIcon::kError;
    ShowMessageBox(params);
    std::exit(kSkinFailureExitCode);
}
