#pragma once
// The text of a single-line editor with its caret and selection, and the rules for what may
// enter it: a character limit, digits only, and no line breaks or control characters. The
// caret and the anchor are character positions in logical order; the selection lies between
// them.
#include <cstdint>
#include <string>
#include <string_view>

class CLineEditBuffer {
public:
    // What a limit of 0 means: as many characters as the editor can hold.
    static constexpr uint32_t kNoLimit = 0x7FFFFFFE;

    const std::wstring& Text() const { return m_strText; }
    int Length() const { return static_cast<int>(m_strText.size()); }
    // Replaces the whole text as it is (the limit holds for input only); the caret goes to the end.
    void SetText(std::wstring_view text);

    int Caret() const { return m_nCaret; }
    int Anchor() const { return m_nAnchor; }
    int SelStart() const { return m_nCaret < m_nAnchor ? m_nCaret : m_nAnchor; }
    int SelEnd() const { return m_nCaret < m_nAnchor ? m_nAnchor : m_nCaret; }
    bool HasSelection() const { return m_nCaret != m_nAnchor; }
    std::wstring SelectedText() const;
    // Both ends are clamped to the text.
    void Select(int nAnchor, int nCaret);
    void SelectAll() { Select(0, Length()); }
    // The caret moves there; with bExtend the anchor stays, else it follows.
    void MoveCaret(int nIndex, bool bExtend);

    uint32_t Limit() const { return m_nLimit; }
    void SetLimit(uint32_t nLimit) { m_nLimit = nLimit == 0 ? kNoLimit : nLimit; }
    bool IsNumberOnly() const { return m_bNumberOnly; }
    void SetNumberOnly(bool bNumberOnly) { m_bNumberOnly = bNumberOnly; }

    // Typed or pasted text replaces the selection: it loses line breaks and control
    // characters (and everything but digits when digits only), and is cut so that the text
    // stays within the limit. False when nothing changed.
    bool Insert(std::wstring_view text);
    // Deletes the selection, or else the character (or with bWord the word) before or after
    // the caret. False when nothing changed.
    bool DeleteBackward(bool bWord);
    bool DeleteForward(bool bWord);
    bool DeleteSelection();

    // Word boundaries: a word is a run of characters other than blanks and ASCII punctuation.
    int PreviousWordStart(int nIndex) const;
    int NextWordStart(int nIndex) const;
    // The word (or run of blanks and punctuation) that holds the character at nIndex.
    void SelectWordAt(int nIndex);

    // What Insert keeps of a text before the limit is applied.
    static std::wstring CleanInput(std::wstring_view text, bool bNumberOnly);
    static bool IsWordCharacter(wchar_t ch);

private:
    int Clamp(int nIndex) const;

    std::wstring m_strText;
    int m_nCaret = 0;
    int m_nAnchor = 0;
    uint32_t m_nLimit = kNoLimit;
    bool m_bNumberOnly = false;
};
