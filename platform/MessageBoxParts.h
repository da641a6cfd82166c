#pragma once
// The pieces of the message box shared by its layout, painting and window.
#include <string>

#include "platform/Canvas.h"
#include "platform/Font.h"
#include "platform/MessageBox.h"

namespace platform::messagebox {

// The box's fonts, made from the interface font's face.
class CBoxFonts {
public:
    CBoxFonts();
    ~CBoxFonts();
    CBoxFonts(const CBoxFonts&) = delete;
    CBoxFonts& operator=(const CBoxFonts&) = delete;
    FontHandle Text() const { return m_hText; }
    FontHandle Caption() const { return m_hCaption; }
    FontHandle Button() const { return m_hButton; }

private:
    FontHandle m_hText = nullptr;
    FontHandle m_hCaption = nullptr;
    FontHandle m_hButton = nullptr;
};

// The language whose captions the box shows.
int ResolveLanguage(const MessageBoxParams& params);
// The text as the box draws it: CR LF and lone CR become LF.
std::wstring NormalizedText(const std::wstring& strText);

MessageBoxLayout Layout(const MessageBoxParams& params, const CBoxFonts& fonts);

// What the pointer and keyboard have done to the box.
struct BoxState {
    int nFocus = 0;       // the button with the focus mark
    int nHover = -1;      // the button under the pointer
    int nPressed = -1;    // the button held down
    bool bHoverClose = false;
    bool bPressedClose = false;
    bool bActive = true;
};

void Paint(CBitmap& bitmap, const MessageBoxParams& params, const MessageBoxLayout& layout, const CBoxFonts& fonts,
           const BoxState& state);
// The icon, drawn smooth into rc of the canvas.
void PaintIcon(CCanvas& canvas, MessageBoxIcon icon, const RECT& rc);

}  // namespace platform::messagebox
