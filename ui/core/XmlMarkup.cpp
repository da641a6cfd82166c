/*
 * Loads markup from a string, raw bytes, a file or the resource archive into one wide-character
 * buffer, then parses that buffer in place. The parser writes terminators into the text to end
 * names, attribute values and element data. It builds a flat vector of element records that point
 * to each other by index through parent, first-child and next-sibling links; index 0 is a
 * sentinel, so a link of 0 means none, and element 1 is the root. CXmlNode is an owner-and-index
 * handle that reads those records, and it finds attributes only when first asked, by walking the
 * start tag the parser left behind. A failed load releases both buffers and keeps the first error
 * message and where it happened.
 */
#include "ui/core/XmlMarkup.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Text.h"
#include "ui/controls/SkinArchive.h"
#include "ui/core/UIManager.h"

namespace {

// Used both as the first reservation for the element vector and as the fixed amount added on each
// growth in AppendElement.
constexpr std::size_t kFirstElementCapacity = 500;

// Any control character from 1 up to the space counts, but the terminator does not, so every skip
// loop stops at the end of the text.
bool IsWhitespace(wchar_t ch)
{
    return ch > L'\0' && ch <= L' ';
}

// Hyphens and dots are not name characters, so a name such as "a-b" stops at the hyphen.
bool IsNameCharacter(wchar_t ch)
{
    return ch == L'_' || ch == L':' || std::iswalnum(static_cast<wint_t>(ch));
}

// Writes at most nDestSize - 1 characters and always terminates, so nDestSize must be at least 1.
// A null source gives an empty string, and "hello" copied into a buffer of 4 gives "hel".
void CopyBounded(wchar_t* pDest, std::size_t nDestSize, const wchar_t* pSource)
{
    std::size_t nLength = 0;
    while (pSource != nullptr && pSource[nLength] != L'\0' && nLength + 1 < nDestSize) {
        pDest[nLength] = pSource[nLength];
        ++nLength;
    }
    pDest[nLength] = L'\0';
}

// Holds the text after the "&" including its ";", the length of that text, and the character it
// stands for.
struct EntityReference {
    const wchar_t* pName;
    std::size_t nLength;
    wchar_t ch;
};

// Only these five are decoded; numeric references such as "&#65;" fall through ResolveEntity and
// stay as written.
constexpr EntityReference kEntities[] = {
    {L"amp;", 4, L'&'},
    {L"lt;", 3, L'<'},
    {L"gt;", 3, L'>'},
    {L"quot;", 5, L'"'},
    {L"apos;", 5, L'\''},
};

// The locale's multibyte encoding stands for the system code page; bytes it cannot read
// are taken as Latin-1 so that nothing is lost silently.
std::wstring LocaleBytesToWide(const std::uint8_t* pData, std::size_t nSize)
{
    std::wstring text;
    std::mbstate_t state{};
    std::size_t nPos = 0;
    while (nPos < nSize) {
        wchar_t ch = 0;
        // Decodes with the current C locale, carrying the shift state from one character to the
        // next.
        const std::size_t nUsed = std::mbrtowc(&ch, reinterpret_cast<const char*>(pData + nPos), nSize - nPos, &state);
        // -1 means an invalid sequence and -2 means one cut off by the end of the data. The state
        // is reset and the single byte becomes the character of the same value.
        if (nUsed == static_cast<std::size_t>(-1) || nUsed == static_cast<std::size_t>(-2)) {
            state = std::mbstate_t{};
            text.push_back(static_cast<wchar_t>(pData[nPos]));
            ++nPos;
        } else {
            text.push_back(ch);
            // A return of 0 means a null character was decoded, so the loop steps one byte to keep
            // moving. The parser will treat that null as the end of the text.
            nPos += nUsed == 0 ? 1 : nUsed;
        }
    }
    return text;
}

}  // namespace

// Parses the text in place. Open elements are kept on an explicit stack rather than by
// recursion, so that deeply nested input cannot exhaust the thread's stack.
class CXmlMarkup::CParser {
public:
    // Expects the markup's text to be fully loaded and terminated, because every stored position
    // is an offset from m_pBase.
    explicit CParser(CXmlMarkup& markup) : m_markup(markup), m_pBase(markup.m_text.data()), m_p(m_pBase) {}

    bool Run()
    {
        m_markup.m_elements.clear();
        m_markup.m_elements.reserve(kFirstElementCapacity);
        // The sentinel record at index 0 lets 0 mean "no parent, child or sibling" in every link.
        m_markup.m_elements.push_back(XmlElement{});
        // m_lastChild keeps one entry per open element plus one for the top level, and records the
        // last element added at that level.
        m_lastChild.push_back(0);
        for (;;) {
            SkipWhitespace();
            if (AtEnd()) {
                // The text may end while the root, or nothing at all, is still open. For example,
                // "<a><b/>" succeeds and so does an empty text, but "<a><b><c/>" fails.
                return CurrentParent() < 2 ? Finish() : Fail(L"Expected start tag");
            }
            // Text after a child's closing tag fails here: of an element's character data, only
            // the part before its first child is kept.
            if (*m_p != L'<') {
                return Fail(L"Expected start tag");
            }
            if (m_p[1] == L'/') {
                // Once every element is closed, a stray closing tag ends the parse successfully
                // and ignores whatever follows.
                if (m_open.empty()) {
                    return Finish();
                }
                if (!CloseElement()) {
                    return false;
                }
                continue;
            }
            ++m_p;
            SkipWhitespace();
            // Whitespace is allowed between "<" and "!" or "?". Comments, processing instructions
            // and declarations are skipped without producing records.
            if (*m_p == L'!' || *m_p == L'?') {
                SkipDeclaration();
                continue;
            }
            bool bDone = false;
            if (!ParseElement(bDone)) {
                return false;
            }
            if (bDone) {
                return Finish();
            }
        }
    }

private:
    // pName and pNameEnd mark the tag name so the closing tag can be matched by length. pDataEnd
    // is terminated only on close, because it may be the "<" of the next tag, which the main loop
    // must still see.
    struct OpenElement {
        std::uint32_t nIndex;
        wchar_t* pName;
        wchar_t* pNameEnd;
        wchar_t* pDataEnd;
    };

    bool AtEnd() const { return *m_p == L'\0'; }
    // Stored offsets are 32-bit and measured from the start of the buffer.
    std::uint32_t Offset(const wchar_t* p) const { return static_cast<std::uint32_t>(p - m_pBase); }
    // Gives the index of the innermost open element, or 0 at the top level.
    std::uint32_t CurrentParent() const { return m_open.empty() ? 0 : m_open.back().nIndex; }

    void SkipWhitespace()
    {
        while (IsWhitespace(*m_p)) {
            ++m_p;
        }
    }

    void SkipName()
    {
        while (IsNameCharacter(*m_p)) {
            ++m_p;
        }
    }

    // Moves past the first match of pEnd. When there is no match it stops at the end, so an
    // unterminated "<!-- x" consumes the rest of the text.
    void SkipPast(const wchar_t* pEnd)
    {
        const std::size_t nLength = std::wcslen(pEnd);
        while (!AtEnd() && std::wcsncmp(m_p, pEnd, nLength) != 0) {
            ++m_p;
        }
        if (!AtEnd()) {
            m_p += nLength;
        }
    }

    // A declaration ends at its first ">" outside an internal subset in brackets.
    void SkipBracketedDeclaration()
    {
        // A "]" with no "[" before it is ignored rather than driving the depth below zero.
        int nDepth = 0;
        for (; !AtEnd(); ++m_p) {
            if (*m_p == L'[') {
                ++nDepth;
            } else if (*m_p == L']' && nDepth > 0) {
                --nDepth;
            } else if (*m_p == L'>' && nDepth == 0) {
                ++m_p;
                return;
            }
        }
    }

    // Starts with m_p on the "?" or "!". The comment search begins after the "!--", so "<!-->" is
    // not closed by its own dashes.
    void SkipDeclaration()
    {
        if (*m_p == L'?') {
            SkipPast(L"?>");
        } else if (m_p[1] == L'-' && m_p[2] == L'-') {
            m_p += 3;
            SkipPast(L"-->");
        } else {
            SkipBracketedDeclaration();
        }
    }

    std::uint32_t AppendElement()
    {
        std::vector<XmlElement>& elements = m_markup.m_elements;
        if (elements.size() == elements.capacity()) {
            // Capacity grows by half plus 500: 500 becomes 1250, then 2375.
            elements.reserve(elements.capacity() / 2 + elements.capacity() + kFirstElementCapacity);
        }
        const std::uint32_t nIndex = static_cast<std::uint32_t>(elements.size());
        const std::uint32_t nParent = CurrentParent();
        // The new record takes the current position, where the tag name begins, and its parent.
        // Its other fields start at zero.
        elements.push_back(XmlElement{Offset(m_p), 0, 0, nParent, 0});
        std::uint32_t& nLast = m_lastChild.back();
        // The first element at a level is linked as its parent's first child and later ones as
        // their predecessor's sibling. Top-level elements have no parent to link from, which is
        // why GetRoot takes index 1 directly.
        if (nLast != 0) {
            elements[nLast].nNext = nIndex;
        } else if (nParent != 0) {
            elements[nParent].nChild = nIndex;
        }
        nLast = nIndex;
        return nIndex;
    }

    // bDone is set when the text ended inside an element where a document may end.
    bool ParseElement(bool& bDone)
    {
        // The parent is read before AppendElement, which does not change it, so it can be checked
        // if the text ends inside this element.
        const std::uint32_t nParent = CurrentParent();
        const std::uint32_t nIndex = AppendElement();
        wchar_t* pName = m_p;
        SkipName();
        wchar_t* pNameEnd = m_p;
        if (AtEnd()) {
            return Fail(L"Error parsing element name");
        }
        if (!ParseAttributes()) {
            return false;
        }
        SkipWhitespace();
        XmlElement& element = m_markup.m_elements[nIndex];
        // For a self-closing tag, the "/" becomes the data terminator, so the value is empty. No
        // level is pushed because the element can have no children.
        if (m_p[0] == L'/' && m_p[1] == L'>') {
            element.nData = Offset(m_p);
            *m_p = L'\0';
            m_p += 2;
            *pNameEnd = L'\0';
            return true;
        }
        if (*m_p != L'>') {
            return Fail(L"Expected start-tag closing");
        }
        element.nData = Offset(++m_p);
        wchar_t* pDest = m_p;
        ParseData(pDest, L'<');
        // The element is pushed before the end check, so that Finish still terminates its name and
        // data.
        m_open.push_back(OpenElement{nIndex, pName, pNameEnd, pDest});
        if (AtEnd()) {
            // Running out of text inside this element is allowed only for a top-level element
            // (nParent 0) or a direct child of the root (nParent 1).
            if (nParent < 2) {
                bDone = true;
                return true;
            }
            return Fail(L"Expected end-tag start");
        }
        // Opens a new level so that this element's children link among themselves.
        m_lastChild.push_back(0);
        return true;
    }

    bool CloseElement()
    {
        // m_p is on the "<" of "</", and that "<" becomes the terminator when it coincides with
        // the end of the data.
        const OpenElement open = m_open.back();
        *open.pDataEnd = L'\0';
        *m_p = L'\0';
        m_p += 2;
        SkipWhitespace();
        const std::size_t nNameLength = static_cast<std::size_t>(open.pNameEnd - open.pName);
        // Comparing only the open tag's length would accept "</ab>" for "<a>", but the ">" check
        // that follows rejects it.
        if (std::wcsncmp(m_p, open.pName, nNameLength) != 0) {
            return Fail(L"Unmatched closing tag");
        }
        m_p += nNameLength;
        SkipWhitespace();
        if (*m_p != L'>') {
            return Fail(L"Unmatched closing tag");
        }
        ++m_p;
        *open.pNameEnd = L'\0';
        m_open.pop_back();
        m_lastChild.pop_back();
        return true;
    }

    bool ParseAttributes()
    {
        // Without attributes the name is left unterminated here, to be ended on close, on a
        // self-closing tag, or in Finish.
        if (*m_p == L'>' || *m_p == L'/' || AtEnd()) {
            return true;
        }
        *m_p++ = L'\0';
        for (;;) {
            SkipWhitespace();
            if (AtEnd() || *m_p == L'>' || *m_p == L'/') {
                return true;
            }
            // The comma operator skips the name and then takes the position just after it.
            wchar_t* pNameEnd = (SkipName(), m_p);
            SkipWhitespace();
            if (*m_p != L'=') {
                return Fail(L"Error while parsing attributes");
            }
            *m_p++ = L' ';
            *pNameEnd = L'\0';
            SkipWhitespace();
            if (*m_p != L'"') {
                return Fail(L"Expected attribute value");
            }
            ++m_p;
            wchar_t* pDest = m_p;
            ParseData(pDest, L'"');
            if (AtEnd()) {
                return Fail(L"Error while parsing attribute string");
            }
            *pDest = L'\0';
            if (pDest != m_p) {
                *m_p = L' ';
            }
            ++m_p;
        }
    }

    // Copies characters in place up to chEnd or the end of the text, replacing the five
    // predefined entities. Positions freed by shortened entities become spaces, so that
    // attribute mapping can walk over them.
    void ParseData(wchar_t*& pDest, wchar_t chEnd)
    {
        while (!AtEnd() && *m_p != chEnd) {
            if (*m_p == L'&') {
                *pDest++ = ResolveEntity();
            } else {
                *pDest++ = *m_p++;
            }
        }
        // Filling starts at pDest + 1 because the caller writes its own terminator at pDest.
        for (wchar_t* pFill = pDest + 1; pFill < m_p; ++pFill) {
            *pFill = L' ';
        }
    }

    wchar_t ResolveEntity()
    {
        ++m_p;
        for (const EntityReference& entity : kEntities) {
            if (std::wcsncmp(m_p, entity.pName, entity.nLength) == 0) {
                m_p += entity.nLength;
                return entity.ch;
            }
        }
        // For an unknown entity, only the "&" is consumed here, so "&copy;" is copied through
        // unchanged.
        return L'&';
    }

    // Names still open at the end of the text are terminated so that they read correctly.
    bool Finish()
    {
        // Terminates the name and data of every element still open, since CloseElement never ran
        // for them.
        for (const OpenElement& open : m_open) {
            *open.pNameEnd = L'\0';
            *open.pDataEnd = L'\0';
        }
        return true;
    }

    // Records the current position as the place of the error.
    bool Fail(const wchar_t* pMessage) { return m_markup.Fail(pMessage, m_p); }

    CXmlMarkup& m_markup;
    wchar_t* m_pBase;
    wchar_t* m_p;
    std::vector<OpenElement> m_open;
    // Always holds one more entry than m_open while parsing, because each opened element pushes to
    // both and CloseElement pops both.
    std::vector<std::uint32_t> m_lastChild;
};

CXmlMarkup::CXmlMarkup(const wchar_t* pText)
{
    // A null text leaves the markup empty without recording an error.
    if (pText != nullptr) {
        Load(pText);
    }
}

CXmlMarkup::~CXmlMarkup() = default;

void CXmlMarkup::Release()
{
    // Swapping with empty vectors frees their storage as well as clearing them.
    std::vector<wchar_t>().swap(m_text);
    std::vector<XmlElement>().swap(m_elements);
}

void CXmlMarkup::ClearError()
{
    m_szErrorMessage[0] = L'\0';
    m_szErrorLocation[0] = L'\0';
}

bool CXmlMarkup::Fail(const wchar_t* pMessage, const wchar_t* pLocation)
{
    // Only the first error is kept until the next ClearError. The location is a bounded copy of
    // the remaining text, so it survives the Release after a failed parse.
    if (m_szErrorMessage[0] == L'\0') {
        CopyBounded(m_szErrorMessage, sizeof(m_szErrorMessage) / sizeof(wchar_t), pMessage);
        CopyBounded(m_szErrorLocation, sizeof(m_szErrorLocation) / sizeof(wchar_t), pLocation);
    }
    return false;
}

bool CXmlMarkup::Load(const wchar_t* pText)
{
    Release();
    ClearError();
    if (pText == nullptr) {
        return Fail(L"Expected start tag", L"");
    }
    // The copy includes the terminator that the parser relies on.
    m_text.assign(pText, pText + std::wcslen(pText) + 1);
    return Parse();
}

bool CXmlMarkup::Parse()
{
    ClearError();
    CParser parser(*this);
    if (!parser.Run()) {
        // A failed parse keeps no partial tree; only the error remains.
        Release();
        return false;
    }
    return true;
}

bool CXmlMarkup::LoadFromMem(const std::uint8_t* pData, std::size_t nSize, int nEncoding)
{
    Release();
    ClearError();
    if (pData == nullptr) {
        // Null data is treated as empty. Empty input still parses successfully, and GetRoot then
        // returns an empty node.
        nSize = 0;
    }
    std::wstring text;
    if (nEncoding == kXmlEncoding_Utf8) {
        // A UTF-8 byte order mark is dropped before decoding.
        if (nSize > 2 && pData[0] == 0xEF && pData[1] == 0xBB && pData[2] == 0xBF) {
            pData += 3;
            nSize -= 3;
        }
        text = platform::Utf8ToWide(std::string_view(reinterpret_cast<const char*>(pData), nSize));
    } else if (nEncoding == kXmlEncoding_Utf16) {
        const bool bLittleEndian = nSize >= 2 && pData[0] == 0xFF && pData[1] == 0xFE;
        const bool bBigEndian = nSize >= 2 && pData[0] == 0xFE && pData[1] == 0xFF;
        if (!bLittleEndian && !bBigEndian) {
            return Fail(L"Missing byte order mark", L"");
        }
        // The mark is dropped and an odd trailing byte is discarded: 7 bytes yield (7 / 2 - 1) * 2
        // = 4 bytes of units.
        std::string units(reinterpret_cast<const char*>(pData) + 2, (nSize / 2 - 1) * 2);
        if (bBigEndian) {
            // Swapping each pair turns big-endian units into the little-endian order the decoder
            // takes.
            for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
                std::swap(units[i], units[i + 1]);
            }
        }
        text = platform::Utf16LeToWide(reinterpret_cast<const std::uint8_t*>(units.data()), units.size());
    } else {
        // Any other encoding value is decoded with the locale.
        text = LocaleBytesToWide(pData, nSize);
    }
    m_text.assign(text.c_str(), text.c_str() + text.size() + 1);
    return Parse();
}

bool CXmlMarkup::LoadFromFile(const wchar_t* pFileName, int nEncoding)
{
    Release();
    ClearError();
    if (pFileName == nullptr) {
        return Fail(L"Error opening file", L"");
    }
    // With no resource archive set, the file is read from the resource path; otherwise it comes
    // from the archive.
    if (CUIManager::GetResourceZip().IsEmpty()) {
        std::vector<std::uint8_t> bytes;
        if (!ReadWholeFile(CUIManager::GetResourcePath() + pFileName, bytes)) {
            // ReadWholeFile has already recorded the reason.
            return false;
        }
        return LoadFromMem(bytes.data(), bytes.size(), nEncoding);
    }
    return LoadFromResourceZip(pFileName, nEncoding);
}

bool CXmlMarkup::ReadWholeFile(const CUIString& strPath, std::vector<std::uint8_t>& bytes)
{
    // Reading is capped at kMaxFileSize, and each failure outcome gets its own message.
    switch (platform::ReadWholeFile(platform::WideToUtf8(strPath.View()), kMaxFileSize, bytes)) {
        case platform::kWholeFileRead:
            break;
        case platform::kWholeFileNotOpened:
            return Fail(L"Error opening file", L"");
        case platform::kWholeFileTooLarge:
            return Fail(L"File too large", L"");
        case platform::kWholeFileNotRead:
            return Fail(L"Could not read file", L"");
    }
    if (bytes.empty()) {
        // An empty file is an error here, unlike an empty string passed to Load.
        return Fail(L"File is empty", L"");
    }
    return true;
}

// The entry is handed to the parser only when it was inflated whole, with its size and
// checksum confirmed; a partial read is not a document.
bool CXmlMarkup::LoadFromResourceZip(const wchar_t* pFileName, int nEncoding)
{
    SkinArchivePtr pOwnedArchive;
    SkinArchive* pArchive = nullptr;
    // An archive kept open is borrowed. Otherwise the archive file is opened for this call and
    // closed when pOwnedArchive leaves scope, and an in-memory archive that is not kept open
    // leaves pArchive null.
    if (CUIManager::IsResourceZipKeptOpen()) {
        pArchive = CUIManager::GetResourceZipArchive();
    } else if (CUIManager::GetResourceZip() != CUIManager::kMemoryZipName) {
        pOwnedArchive.reset(SkinArchive::OpenFromFile(
            std::wstring((CUIManager::GetResourcePath() + CUIManager::GetResourceZip()).View())));
        pArchive = pOwnedArchive.get();
    }
    if (pArchive == nullptr) {
        return Fail(L"Error opening zip file", L"");
    }
    int nIndex = -1;
    ArchiveItem item;
    if (pArchive->FindItem(pFileName, true, nIndex, item) != kArchive_Ok) {
        return Fail(L"Could not find ziped file", L"");
    }
    // The sizes are checked from the directory entry before any data is inflated.
    if (item.dwUncompressedSize == 0) {
        return Fail(L"File is empty", L"");
    }
    if (item.dwUncompressedSize > kMaxFileSize) {
        return Fail(L"File too large", L"");
    }
    std::vector<std::uint8_t> bytes;
    if (pArchive->ReadItem(nIndex, bytes, static_cast<std::uint32_t>(kMaxFileSize)) != kArchive_Ok) {
        return Fail(L"Could not unzip file", L"");
    }
    return LoadFromMem(bytes.data(), bytes.size(), nEncoding);
}

CXmlNode CXmlMarkup::GetRoot()
{
    // Fewer than two records means only the sentinel exists, so there is no element.
    if (m_elements.size() < 2) {
        return CXmlNode();
    }
    return CXmlNode(this, 1);
}

const wchar_t* CXmlNode::GetName() const
{
    // The returned text points into the parsed buffer.
    return IsValid() ? m_pOwner->TextAt(m_pOwner->m_elements[m_nIndex].nName) : nullptr;
}

const wchar_t* CXmlNode::GetValue() const
{
    return IsValid() ? m_pOwner->TextAt(m_pOwner->m_elements[m_nIndex].nData) : nullptr;
}

CXmlNode CXmlNode::GetParent() const
{
    if (!IsValid()) {
        return CXmlNode();
    }
    const std::uint32_t nParent = m_pOwner->m_elements[m_nIndex].nParent;
    return nParent != 0 ? CXmlNode(m_pOwner, static_cast<int>(nParent)) : CXmlNode();
}

CXmlNode CXmlNode::GetChild() const
{
    if (!IsValid()) {
        return CXmlNode();
    }
    const std::uint32_t nChild = m_pOwner->m_elements[m_nIndex].nChild;
    return nChild != 0 ? CXmlNode(m_pOwner, static_cast<int>(nChild)) : CXmlNode();
}

CXmlNode CXmlNode::GetSibling() const
{
    if (!IsValid()) {
        return CXmlNode();
    }
    const std::uint32_t nNext = m_pOwner->m_elements[m_nIndex].nNext;
    return nNext != 0 ? CXmlNode(m_pOwner, static_cast<int>(nNext)) : CXmlNode();
}

bool CXmlNode::HasChildren() const
{
    return IsValid() && m_pOwner->m_elements[m_nIndex].nChild != 0;
}

bool CXmlNode::HasAttributes()
{
    return GetAttributeCount() > 0;
}

int CXmlNode::GetAttributeCount()
{
    if (!IsValid()) {
        return 0;
    }
    // A negative count means the attributes are not mapped yet; once mapped, the result is cached
    // in this handle.
    if (m_nAttributes < 0) {
        MapAttributes();
    }
    return m_nAttributes;
}

const wchar_t* CXmlNode::GetAttributeName(int nIndex)
{
    if (!IsValid()) {
        return nullptr;
    }
    // An invalid node gives null, while an index out of range gives an empty string.
    if (nIndex < 0 || nIndex >= GetAttributeCount()) {
        return L"";
    }
    return m_pOwner->TextAt(m_attributes[nIndex].nName);
}

const wchar_t* CXmlNode::GetAttributeValue(int nIndex)
{
    if (!IsValid()) {
        return nullptr;
    }
    if (nIndex < 0 || nIndex >= GetAttributeCount()) {
        return L"";
    }
    return m_pOwner->TextAt(m_attributes[nIndex].nValue);
}

const wchar_t* CXmlNode::GetAttributeValue(const wchar_t* pName)
{
    if (pName == nullptr) {
        return nullptr;
    }
    // The search is linear and the first match wins when names repeat; it returns null when no
    // attribute matches.
    const int nCount = GetAttributeCount();
    for (int i = 0; i < nCount; ++i) {
        if (std::wcscmp(m_pOwner->TextAt(m_attributes[i].nName), pName) == 0) {
            return m_pOwner->TextAt(m_attributes[i].nValue);
        }
    }
    return nullptr;
}

bool CXmlNode::GetAttributeValue(const wchar_t* pName, wchar_t* pBuffer, std::size_t nBufferSize)
{
    const wchar_t* pValue = GetAttributeValue(pName);
    // Returns false when the attribute is missing; a long value is cut to fit the buffer.
    if (pValue == nullptr || pBuffer == nullptr || nBufferSize == 0) {
        return false;
    }
    CopyBounded(pBuffer, nBufferSize, pValue);
    return true;
}

// Walks the start tag as the parser left it: each name and value is terminated in place and
// separated by whitespace, the "=" and quotes having become spaces or terminators. The walk
// never passes the element's content, which begins at its data offset.
void CXmlNode::MapAttributes()
{
    m_nAttributes = 0;
    const CXmlMarkup::XmlElement& element = m_pOwner->m_elements[m_nIndex];
    const wchar_t* pText = m_pOwner->TextAt(0);
    const wchar_t* pEnd = pText + element.nData;
    const wchar_t* p = pText + element.nName;
    auto stepPastTerminator = [&]() {
        while (p < pEnd && *p != L'\0') {
            ++p;
        }
        ++p;
    };
    auto skipWhitespace = [&]() {
        while (p < pEnd && IsWhitespace(*p)) {
            ++p;
        }
    };
    // Steps past the tag name's terminator. For "<a>", the ">" became that terminator and p lands
    // on the data offset, so the loop never runs.
    stepPastTerminator();
    // Attributes beyond kMaxAttributes are ignored.
    while (p < pEnd && m_nAttributes < kMaxAttributes) {
        skipWhitespace();
        // The ">" or "/" that ended the start tag stays in the text, which is what stops the walk.
        if (p >= pEnd || *p == L'>' || *p == L'/') {
            return;
        }
        const wchar_t* pName = p;
        stepPastTerminator();
        skipWhitespace();
        // The opening quote is still in the text; the mapped value starts just after it.
        if (p >= pEnd || *p != L'"') {
            return;
        }
        ++p;
        m_attributes[m_nAttributes].nName = static_cast<std::uint32_t>(pName - pText);
        m_attributes[m_nAttributes].nValue = static_cast<std::uint32_t>(p - pText);
        ++m_nAttributes;
        // Moves to the value's terminator and one step further. The spaces left by shortened
        // entities and the former closing quote are skipped at the top of the loop.
        stepPastTerminator();
    }
}
