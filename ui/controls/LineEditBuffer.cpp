/*
 * Keeps one line of wide text with a caret and an anchor, both held within 0 to Length() by Clamp.
 * Every edit works on the selection between them. Insert filters its input through CleanInput and
 * cuts it to the limit. The deletions move the anchor, by one character or by the word search, and
 * then share DeleteSelection.
 */
#include "ui/controls/LineEditBuffer.h"

#include <algorithm>
#include <cwctype>

namespace {

// Rejects C0 and C1 control codes, DEL, the line and paragraph separators, surrogate code units
// and values beyond U+10FFFF.
bool IsLineBreakOrControl(wchar_t ch)
{
    const auto cp = static_cast<uint32_t>(ch);
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || cp == 0x85 ||
           (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
}

}  // namespace

int CLineEditBuffer::Clamp(int nIndex) const { return std::clamp(nIndex, 0, Length()); }

void CLineEditBuffer::SetText(std::wstring_view text)
{
    m_strText.assign(text.begin(), text.end());
    m_nCaret = m_nAnchor = Length();
}

std::wstring CLineEditBuffer::SelectedText() const
{
    return m_strText.substr(static_cast<size_t>(SelStart()), static_cast<size_t>(SelEnd() - SelStart()));
}

void CLineEditBuffer::Select(int nAnchor, int nCaret)
{
    m_nAnchor = Clamp(nAnchor);
    m_nCaret = Clamp(nCaret);
}

void CLineEditBuffer::MoveCaret(int nIndex, bool bExtend)
{
    m_nCaret = Clamp(nIndex);
    if (!bExtend) m_nAnchor = m_nCaret;
}

std::wstring CLineEditBuffer::CleanInput(std::wstring_view text, bool bNumberOnly)
{
    std::wstring strClean;
    strClean.reserve(text.size());
    for (wchar_t ch : text) {
        if (IsLineBreakOrControl(ch)) continue;
        if (bNumberOnly && (ch < L'0' || ch > L'9')) continue;
        strClean.push_back(ch);
    }
    return strClean;
}

bool CLineEditBuffer::Insert(std::wstring_view text)
{
    std::wstring strClean = CleanInput(text, m_bNumberOnly);
    // Characters outside the selection stay and the selection is replaced. With a limit of 10 and
    // a text 8 long with 3 selected, 5 are kept and the room is 5, so pasting "1234567" inserts
    // "12345".
    const int nKept = Length() - (SelEnd() - SelStart());
    // Signed 64-bit math lets a text that SetText made longer than the limit give zero room
    // instead of wrapping.
    const int64_t nRoom = std::max<int64_t>(0, static_cast<int64_t>(m_nLimit) - nKept);
    if (static_cast<int64_t>(strClean.size()) > nRoom) strClean.resize(static_cast<size_t>(nRoom));
    // An input that cleans down to nothing leaves the selection in place.
    if (strClean.empty()) return false;
    const int nStart = SelStart();
    m_strText.replace(static_cast<size_t>(nStart), static_cast<size_t>(SelEnd() - nStart), strClean);
    m_nCaret = m_nAnchor = nStart + static_cast<int>(strClean.size());
    return true;
}

bool CLineEditBuffer::DeleteSelection()
{
    if (!HasSelection()) return false;
    const int nStart = SelStart();
    m_strText.erase(static_cast<size_t>(nStart), static_cast<size_t>(SelEnd() - nStart));
    m_nCaret = m_nAnchor = nStart;
    return true;
}

bool CLineEditBuffer::DeleteBackward(bool bWord)
{
    if (HasSelection()) return DeleteSelection();
    if (m_nCaret == 0) return false;
    // With the anchor moved back, DeleteSelection removes the span up to the caret. In "ab cd"
    // with the caret at 5, a word delete sets the anchor to 3 and removes "cd".
    m_nAnchor = bWord ? PreviousWordStart(m_nCaret) : m_nCaret - 1;
    return DeleteSelection();
}

bool CLineEditBuffer::DeleteForward(bool bWord)
{
    if (HasSelection()) return DeleteSelection();
    if (m_nCaret == Length()) return false;
    // NextWordStart also passes the blanks after the word, so a forward word delete removes them
    // too.
    m_nAnchor = bWord ? NextWordStart(m_nCaret) : m_nCaret + 1;
    return DeleteSelection();
}

bool CLineEditBuffer::IsWordCharacter(wchar_t ch)
{
    // In ASCII, letters, digits and underscore count. Beyond ASCII every character counts except
    // controls, the listed spaces and the Arabic marks.
    if (ch < 0x80) return std::iswalnum(static_cast<wint_t>(ch)) != 0 || ch == L'_';
    return !IsLineBreakOrControl(ch) && ch != 0x00A0 && !(ch >= 0x2000 && ch <= 0x200A) && ch != 0x3000 &&
           ch != 0x060C && ch != 0x061B && ch != 0x061F;  // Arabic comma, semicolon, question mark
}

// Skips blanks and punctuation backward, then the word before them.
int CLineEditBuffer::PreviousWordStart(int nIndex) const
{
    int i = Clamp(nIndex);
    while (i > 0 && !IsWordCharacter(m_strText[static_cast<size_t>(i - 1)])) --i;
    while (i > 0 && IsWordCharacter(m_strText[static_cast<size_t>(i - 1)])) --i;
    return i;
}

int CLineEditBuffer::NextWordStart(int nIndex) const
{
    int i = Clamp(nIndex);
    const int n = Length();
    while (i < n && IsWordCharacter(m_strText[static_cast<size_t>(i)])) ++i;
    while (i < n && !IsWordCharacter(m_strText[static_cast<size_t>(i)])) ++i;
    return i;
}

void CLineEditBuffer::SelectWordAt(int nIndex)
{
    const int n = Length();
    if (n == 0) {
        Select(0, 0);
        return;
    }
    // An index at or past the end selects the run that holds the last character.
    const int nAt = std::min(Clamp(nIndex), n - 1);
    const bool bWord = IsWordCharacter(m_strText[static_cast<size_t>(nAt)]);
    int nStart = nAt;
    int nEnd = nAt;
    while (nStart > 0 && IsWordCharacter(m_strText[static_cast<size_t>(nStart - 1)]) == bWord) --nStart;
    while (nEnd < n && IsWordCharacter(m_strText[static_cast<size_t>(nEnd)]) == bWord) ++nEnd;
    Select(nStart, nEnd);
}
