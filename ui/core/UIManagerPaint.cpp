// Layout at paint time and double-buffered painting of the invalid area.
#include <algorithm>

#include "ui/core/RenderEngine.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr uint32_t kDirtyOutlineColor = 0xFFDC0000;

// Visitor for FindInTree: adds a control that needs an update to the vector passed through pData
// and answers it; a control that needs none yields nullptr and is not recorded.
CControlUI* CollectNeedingUpdate(CControlUI* pControl, void* pData)
{
    if (!pControl->NeedsUpdate()) {
        return nullptr;
    }
    static_cast<std::vector<CControlUI*>*>(pData)->push_back(pControl);
    return pControl;
}

// Moves each side inward by the matching inset field, e.g. {0,0,100,80} shrunk by {4,4,4,4} gives
// {4,4,96,76}.
RECT ShrinkBy(const RECT& rc, const RECT& rcInset)
{
    return RECT{rc.left + rcInset.left, rc.top + rcInset.top, rc.right - rcInset.right, rc.bottom - rcInset.bottom};
}

// An empty operand is ignored, so a dirty rectangle reset to {} does not pull the union out to the
// origin.
RECT Union(const RECT& a, const RECT& b)
{
    if (IsRectEmpty(a)) return b;
    if (IsRectEmpty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

}  // namespace

SIZE CUIManager::GetClientSize() const
{
    if (m_pHost == nullptr) {
        return SIZE{};
    }
    const RECT rc = m_pHost->GetClientArea();
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// Negative edges are clamped to 0, and an inverted rectangle collapses to empty, e.g. {-5,10,3,8}
// becomes {0,10,3,10}. Layered windows only accumulate the area for a later Paint. While Paint is
// laying out, the area grows the paint in progress instead of asking the host for another pass.
void CUIManager::InvalidateArea(const RECT& rcArea)
{
    RECT rc = rcArea;
    rc.left = std::max(rc.left, 0);
    rc.top = std::max(rc.top, 0);
    rc.right = std::max(rc.right, rc.left);
    rc.bottom = std::max(rc.bottom, rc.top);
    if (IsLayered()) {
        m_rcLayeredDirty = Union(m_rcLayeredDirty, rc);
        return;
    }
    if (m_bCollectingPaintArea) {
        m_rcCollectedPaint = Union(m_rcCollectedPaint, rc);
        return;
    }
    if (m_pHost != nullptr && !IsRectEmpty(rc)) {
        m_pHost->Invalidate(rc);
    }
}

void CUIManager::InvalidateAll()
{
    if (m_pHost != nullptr) {
        InvalidateArea(m_pHost->GetClientArea());
    }
}

// The bitmap is recreated only when the client size changes; the answer is false when creation
// fails, and callers then draw nothing.
bool CUIManager::EnsureOffscreen(SIZE szClient)
{
    if (m_pOffscreen != nullptr &&
        (m_pOffscreen->Width() != szClient.cx || m_pOffscreen->Height() != szClient.cy)) {
        m_pOffscreen.reset();
    }
    if (m_pOffscreen == nullptr) {
        m_pOffscreen = platform::CBitmap::Create(szClient.cx, szClient.cy);
    }
    return m_pOffscreen != nullptr;
}

// With no root there is nothing to render, so the visible part of the update is filled with opaque
// black and presented.
void CUIManager::PaintWithoutRoot(const RECT& rcUpdate)
{
    const SIZE szClient = GetClientSize();
    RECT rcPaint;
    if (!IntersectRect(rcPaint, rcUpdate, RECT{0, 0, szClient.cx, szClient.cy}) || !EnsureOffscreen(szClient)) {
        return;
    }
    platform::CCanvas canvas(*m_pOffscreen);
    canvas.FillRect(rcPaint, kOpaqueBlack);
    m_pHost->Present(*m_pOffscreen, rcPaint);
}

void CUIManager::LayOutPending(const RECT& rcClient)
{
    // Cleared before layout, so anything that sets it again while this paint runs makes Paint end
    // with InvalidateAll and another pass.
    m_bUpdateNeeded = false;
    if (IsRectEmpty(rcClient) || m_pRoot == nullptr) {
        return;
    }
    // A root needing layout drops both cached bitmaps so they are rebuilt at the new size; the
    // root is placed in the client area, inset for layered windows.
    if (m_pRoot->NeedsUpdate()) {
        m_pOffscreen.reset();
        m_pBackground.reset();
        m_pRoot->PlaceAt(IsLayered() ? ShrinkBy(rcClient, m_rcLayeredInset) : rcClient, true);
        return;
    }
    // Otherwise only the visible controls flagged for update are placed again, each in its own
    // rectangle; floating controls use their relative one.
    std::vector<CControlUI*> found;
    m_pRoot->FindInTree(CollectNeedingUpdate, &found, kFindSelfFirst | kFindVisible | kFindUpdateTest);
    for (CControlUI* pControl : found) {
        pControl->PlaceAt(pControl->IsFloat() ? pControl->GetRelativeRect() : pControl->GetRect(), true);
    }
}

void CUIManager::Paint(const RECT& rcUpdate)
{
    if (m_pHost == nullptr) {
        return;
    }
    if (m_pRoot == nullptr) {
        PaintWithoutRoot(rcUpdate);
        return;
    }
    const RECT rcClient = m_pHost->GetClientArea();
    RECT rcPaint{};
    // Layered windows ignore rcUpdate and paint what InvalidateArea accumulated, capped to the
    // client's right and bottom; the record is reset so each area is painted once.
    if (IsLayered()) {
        rcPaint = m_rcLayeredDirty;
        rcPaint.right = std::min(rcPaint.right, rcClient.right);
        rcPaint.bottom = std::min(rcPaint.bottom, rcClient.bottom);
        m_rcLayeredDirty = RECT{};
    } else {
        rcPaint = rcUpdate;
    }
    if (IsRectEmpty(rcPaint)) {
        return;
    }
    if (m_bFocusNeeded) {
        FocusNext(true);
    }
    m_bPainting = true;
    if (m_bUpdateNeeded) {
        // Layered invalidations already go to m_rcLayeredDirty, so collecting is only turned on
        // for ordinary windows.
        m_bCollectingPaintArea = !IsLayered();
        m_rcCollectedPaint = RECT{};
        LayOutPending(rcClient);
        m_bCollectingPaintArea = false;
        RECT rcGrown{};
        if (IntersectRect(rcGrown, Union(rcPaint, m_rcCollectedPaint), rcClient)) {
            rcPaint = rcGrown;
        }
        if (m_bFirstLayout && m_pRoot != nullptr) {
            m_bFirstLayout = false;
            // Sent synchronously, once per attached root, after the first layout.
            RaiseNotify(m_pRoot, L"windowinit", 0, 0, false, true);
        }
        // A layered window whose shape changed during layout is repainted whole on the next pass
        // instead of now.
        if (IsLayered() && IsLayeredChanged()) {
            InvalidateAll();
            m_bPainting = false;
            return;
        }
    } else if (IsLayered() && IsLayeredChanged() && m_pRoot != nullptr) {
        // The old image is cleared before the root is placed in the inset area again.
        if (m_pOffscreen != nullptr) {
            platform::CCanvas clear(*m_pOffscreen);
            clear.Clear(rcClient);
        }
        m_pRoot->PlaceAt(ShrinkBy(rcClient, m_rcLayeredInset), true);
    }
    const SIZE szClient{rcClient.right - rcClient.left, rcClient.bottom - rcClient.top};
    if (m_pRoot != nullptr && EnsureOffscreen(szClient)) {
        platform::CCanvas canvas(*m_pOffscreen);
        // Everything drawn stays inside the paint rectangle, so that pixels outside it are
        // never painted twice (translucent layers would blend again).
        canvas.IntersectClipRect(rcPaint);
        // Without a layered image the old pixels, alpha included, would show through, so the area
        // is cleared first.
        if (IsLayered() && GetLayeredImage().strDrawString.IsEmpty()) {
            canvas.Clear(rcPaint);
        }
        m_pRoot->Render(canvas, rcPaint, nullptr);
        // Copied because a callback may add or remove post-paint controls; one removed by an
        // earlier callback is skipped.
        const std::vector<CControlUI*> postPaint = m_postPaint;
        for (CControlUI* pControl : postPaint) {
            if (std::find(m_postPaint.begin(), m_postPaint.end(), pControl) != m_postPaint.end()) {
                pControl->AfterPaint(canvas, rcPaint);
            }
        }
        if (IsLayered()) {
            ApplyLayeredBackground(rcClient, rcPaint);
            m_pHost->PresentLayered(*m_pOffscreen, GetOpacity());
        } else {
            if (IsShowDirty()) {
                canvas.StrokeRect(rcPaint, 1, kDirtyOutlineColor, PS_SOLID);
            }
            m_pHost->Present(*m_pOffscreen, rcPaint);
        }
    }
    m_bPainting = false;
    m_bLayeredChanged = false;
    if (m_bUpdateNeeded) {
        InvalidateAll();
    }
}

void CUIManager::ApplyLayeredBackground(const RECT& rcClient, const RECT& rcPaint)
{
    // Runs only when the layered image has a draw string.
    ImageDrawDesc& image = GetLayeredImage();
    if (image.strDrawString.IsEmpty()) {
        return;
    }
    const SIZE szClient{rcClient.right - rcClient.left, rcClient.bottom - rcClient.top};
    // The background bitmap is rebuilt when the size or the layered state changes; the image is
    // drawn clipped to the inset area.
    if (m_pBackground == nullptr || m_pBackground->Width() != szClient.cx ||
        m_pBackground->Height() != szClient.cy || IsLayeredChanged()) {
        m_pBackground = platform::CBitmap::Create(szClient.cx, szClient.cy);
        if (m_pBackground == nullptr) {
            return;
        }
        platform::CCanvas canvas(*m_pBackground);
        const RECT rcImage = ShrinkBy(rcClient, m_rcLayeredInset);
        platform::ClipRecord clip;
        CRenderKit::ClipToRect(canvas, rcImage, clip);
        CRenderKit::DrawImageDesc(&canvas, this, rcImage, rcImage, image);
        CRenderKit::RestoreClip(canvas, clip);
    }
    // Only an image with alpha shapes the window; otherwise the offscreen pixels are left as
    // rendered.
    if (image.pImage == nullptr || !image.pImage->bHasAlpha) {
        return;
    }
    RECT rc;
    if (!IntersectRect(rc, rcPaint, rcClient)) {
        return;
    }
    m_pOffscreen->BeginPixelAccess();
    m_pBackground->BeginPixelAccess();
    const int nStride = m_pOffscreen->StridePixels();
    const int nBackStride = m_pBackground->StridePixels();
    uint32_t* pPixels = m_pOffscreen->Pixels();
    const uint32_t* pBack = m_pBackground->Pixels();
    // Each offscreen pixel takes the background's alpha and has its colour premultiplied by it,
    // e.g. red 200 under alpha 128 gives 200*128/255 = 100.
    for (int y = rc.top; y < rc.bottom; ++y) {
        for (int x = rc.left; x < rc.right; ++x) {
            uint32_t& dwPixel = pPixels[y * nStride + x];
            const uint32_t nAlpha = pBack[y * nBackStride + x] >> 24;
            const uint32_t r = ((dwPixel >> 16) & 0xFF) * nAlpha / 255;
            const uint32_t g = ((dwPixel >> 8) & 0xFF) * nAlpha / 255;
            const uint32_t b = (dwPixel & 0xFF) * nAlpha / 255;
            dwPixel = (nAlpha << 24) | (r << 16) | (g << 8) | b;
        }
    }
    m_pBackground->EndPixelAccess();
    m_pOffscreen->EndPixelAccess();
}
