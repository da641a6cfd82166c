#pragma once
// CButtonUI: a label that tracks hot, pushed and captured states, draws an image and a text
// colour for each, can cross-fade between its normal and hot images, and raises "click"
// when activated by the mouse or by Space or Enter while focused.
#include <cstdint>
#include <memory>

#include "ui/controls/UILabel.h"

class CButtonUI : public CLabelUI {
public:
    static constexpr uint32_t kStateFocused = 0x01;
    static constexpr uint32_t kStateSelected = 0x02;
    static constexpr uint32_t kStateDisabled = 0x04;
    static constexpr uint32_t kStateHot = 0x08;
    static constexpr uint32_t kStatePushed = 0x10;
    static constexpr uint32_t kStateCaptured = 0x40;
    static constexpr uint32_t kFadeTimerId = 11;
    static constexpr uint32_t kFadeTimerMs = 30;

    CButtonUI();
    ~CButtonUI() override;

    const wchar_t* GetTypeName() const override;
    void* CastByName(const wchar_t* pName) override;
    uint32_t GetBehaviourFlags() const override;
    bool CanActivate() override;
    void SetEnabled(bool bEnabled = true) override;
    void HandleEvent(UIEvent& event) override;
    void ApplyAttribute(const wchar_t* pName, const wchar_t* pValue) override;
    SIZE MeasureSize(SIZE szAvailable) override;
    void OnInitialize() override;
    void PaintStateImage(platform::CCanvas& canvas) override;
    void PaintText(platform::CCanvas& canvas) override;

    uint32_t GetButtonState() const { return m_uButtonState; }
    uint8_t GetFadeAlpha() const { return m_nFadeAlpha; }
    uint8_t GetFadeStep() const { return m_nFadeStep; }
    void SetFadeStep(uint8_t nStep) { m_nFadeStep = nStep; }
    void SetNormalImage(const wchar_t* pImage) { SetImage(m_diNormal, pImage); }
    void SetHotImage(const wchar_t* pImage) { SetImage(m_diHot, pImage); }
    void SetHotForeImage(const wchar_t* pImage) { SetImage(m_diHotFore, pImage); }
    void SetPushedImage(const wchar_t* pImage) { SetImage(m_diPushed, pImage); }
    void SetPushedForeImage(const wchar_t* pImage) { SetImage(m_diPushedFore, pImage); }
    void SetFocusedImage(const wchar_t* pImage) { SetImage(m_diFocused, pImage); }
    void SetDisabledImage(const wchar_t* pImage) { SetImage(m_diDisabled, pImage); }
    void SetForeImage(const wchar_t* pImage) { SetImage(m_diFore, pImage); }
    void SetFiveStatusImage(const wchar_t* pImage);
    const ImageDrawDesc& GetNormalImage() const { return m_diNormal; }
    const ImageDrawDesc& GetPushedImage() const { return m_diPushed; }
    const ImageDrawDesc& GetHotImage() const { return m_diHot; }
    const ImageDrawDesc& GetFocusedImage() const { return m_diFocused; }
    const ImageDrawDesc& GetDisabledImage() const { return m_diDisabled; }
    void SetHotBkColor(uint32_t dwColor) { m_dwHotBkColor = dwColor; }
    void SetHotTextColor(uint32_t dwColor) { m_dwHotTextColor = dwColor; }
    void SetPushedTextColor(uint32_t dwColor) { m_dwPushedTextColor = dwColor; }
    void SetFocusedTextColor(uint32_t dwColor) { m_dwFocusedTextColor = dwColor; }

protected:
    void SetImage(ImageDrawDesc& desc, const wchar_t* pImage);
    bool DrawWithFade(platform::CCanvas& canvas, ImageDrawDesc& desc, uint8_t nFade);
    // The text in the given colour, plain or formatted, inside the text padding.
    void DrawButtonText(platform::CCanvas& canvas, uint32_t dwColor);
    // A dotted frame inside the rectangle while focused, unless a focused image shows focus.
    void PaintFocusMark(platform::CCanvas& canvas, uint32_t dwColor);
    void RefreshStateBits();
    uint32_t StateTextColor() const;
    // Raises "click" and, for options, changes the selection. False when the control went
    // away meanwhile (a handler closed the window or deleted it): touch nothing then.
    bool Activate();
    // Shared with handlers' aftermath: false once this control has been destroyed.
    std::shared_ptr<bool> AliveToken() const { return m_pAlive; }

    uint32_t m_uButtonState = 0;
    uint32_t m_dwHotBkColor = 0;
    uint32_t m_dwHotTextColor = 0;
    uint32_t m_dwPushedTextColor = 0;
    uint32_t m_dwFocusedTextColor = 0;
    uint8_t m_nFadeAlpha = 255;
    uint8_t m_nFadeStep = 0;
    ImageDrawDesc m_diNormal;
    ImageDrawDesc m_diHot;
    ImageDrawDesc m_diHotFore;
    ImageDrawDesc m_diPushed;
    ImageDrawDesc m_diPushedFore;
    ImageDrawDesc m_diFocused;
    ImageDrawDesc m_diDisabled;

private:
    void HandleMouseEnter(UIEvent& event);
    void HandleMouseLeave(UIEvent& event);
    void HandleFadeTick();
    void StartFade();
    void CutFifths();

    bool m_bFifthsPending = false;

    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
};
