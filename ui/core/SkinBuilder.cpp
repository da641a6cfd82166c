/*
 * Builds a tree of controls from a loaded markup document. Create loads markup text, a file or a
 * compiled-in resource into m_markup, then Build registers the root's resource children with the
 * manager, applies the Window attributes and runs a CBuildPass over the root's children. The pass
 * works depth first: it builds and places a control's children before it places the control itself
 * and applies its attributes. An Include element builds another CSkinBuilder that shares the same
 * CBuildState, so the limits on nesting, include depth and element count hold across the whole
 * build. Controls that nothing would own are disposed.
 */
#include "ui/core/SkinBuilder.h"

#include <algorithm>
#include <cwchar>
#include <span>
#include <vector>

#include "platform/Resources.h"
#include "ui/controls/UIContainer.h"
#include "ui/core/UIControl.h"
#include "ui/core/UIManager.h"

namespace {

// A function-local static, so the list is created on first use and shared by every builder in the
// process; AddFactory and RemoveAllFactories change it, and CreateControl reads it in the order
// entries were added.
std::vector<SkinControlFactory>& Factories()
{
    static std::vector<SkinControlFactory> factories;
    return factories;
}

// A null left side, which is how a missing attribute arrives, compares unequal instead of being
// read.
bool SameNoCase(const wchar_t* pLeft, const wchar_t* pRight)
{
    return pLeft != nullptr && CUIString(pLeft).CompareNoCase(pRight) == 0;
}

bool IsTrueNoCase(const wchar_t* pValue)
{
    return SameNoCase(pValue, L"true");
}

// BuildLevel skips these tags at every depth so they never become controls, but RegisterResources
// registers only the root's direct children.
bool IsResourceElement(const wchar_t* pName)
{
    return SameNoCase(pName, L"Image") || SameNoCase(pName, L"Font") || SameNoCase(pName, L"Default") ||
           SameNoCase(pName, L"MultiLanguage");
}

// A decimal attribute value; the fallback when there are no digits.
int ReadDecimal(const wchar_t* pValue, int nFallback)
{
    // An end pointer still at the start means nothing was read, so "12px" gives 12 and "abc" gives
    // the fallback.
    const wchar_t* pEnd = pValue;
    const int nValue = markup::ReadInt(pValue, &pEnd);
    return pEnd == pValue ? nFallback : nValue;
}

// The attributes of a resource element, looked up by name ignoring case.
class CResourceAttributes {
public:
    explicit CResourceAttributes(CXmlNode& node) : m_node(node) {}
    // A linear scan where the first matching attribute wins when a name repeats; null when it is
    // absent, so IsTrue is then false.
    const wchar_t* Get(const wchar_t* pName) const
    {
        const int nCount = m_node.GetAttributeCount();
        for (int i = 0; i < nCount; ++i) {
            if (SameNoCase(m_node.GetAttributeName(i), pName)) {
                return m_node.GetAttributeValue(i);
            }
        }
        return nullptr;
    }
    bool IsTrue(const wchar_t* pName) const { return IsTrueNoCase(Get(pName)); }

private:
    // Held by reference, so the node must outlive the object; every use is a local within one loop
    // step or call.
    CXmlNode& m_node;
};

// Names of the images one build registered, so that each is added once per build.
using RegisteredImages = CUIStringMap;

// Images with a missing or empty name are skipped. The mask may carry a leading '#', so "#FF00FF"
// is read as hex FF00FF, and text wcstoul cannot parse gives 0.
void RegisterImage(CUIManager& manager, const CResourceAttributes& attributes, RegisteredImages& registered)
{
    const wchar_t* pName = attributes.Get(L"name");
    if (pName == nullptr || *pName == L'\0') {
        return;
    }
    // An included document built again (a count, or a second Include of the same file) must
    // not replace, and so free, an image that the controls of the earlier pass already hold.
    if (registered.Contains(pName) && manager.GetImage(pName) != nullptr) {
        return;
    }
    // Recorded before the add, so later passes of the same build see the name; a name that is
    // recorded but whose image the manager no longer has is added again.
    registered.Set(pName, nullptr);
    uint32_t dwMask = 0;
    if (const wchar_t* pMask = attributes.Get(L"mask")) {
        if (*pMask == L'#') {
            ++pMask;
        }
        dwMask = static_cast<uint32_t>(std::wcstoul(pMask, nullptr, 16));
    }
    manager.AddImage(pName, attributes.Get(L"restype"), dwMask, attributes.IsTrue(L"shared"), false);
}

// A font needs a non-negative decimal id and a non-empty face. Size is 12 when absent or without
// digits; "default" also makes the same settings the manager's default font.
void RegisterFont(CUIManager& manager, const CResourceAttributes& attributes)
{
    const wchar_t* pId = attributes.Get(L"id");
    const wchar_t* pFace = attributes.Get(L"name");
    const int nId = pId != nullptr ? ReadDecimal(pId, -1) : -1;
    if (nId < 0 || pFace == nullptr || *pFace == L'\0') {
        return;
    }
    const wchar_t* pSize = attributes.Get(L"size");
    const int nSize = pSize != nullptr ? ReadDecimal(pSize, 12) : 12;
    const bool bBold = attributes.IsTrue(L"bold");
    const bool bUnderline = attributes.IsTrue(L"underline");
    const bool bItalic = attributes.IsTrue(L"italic");
    const bool bShared = attributes.IsTrue(L"shared");
    manager.AddFont(nId, pFace, nSize, bBold, bUnderline, bItalic, bShared);
    if (attributes.IsTrue(L"default")) {
        manager.ReplaceDefaultFont(pFace, nSize, bBold, bUnderline, bItalic, bShared);
    }
}

// A missing value is stored as an empty list; ApplyAttributes later looks these lists up by the
// element's tag name.
void RegisterDefault(CUIManager& manager, const CResourceAttributes& attributes)
{
    const wchar_t* pName = attributes.Get(L"name");
    if (pName == nullptr || *pName == L'\0') {
        return;
    }
    const wchar_t* pValue = attributes.Get(L"value");
    manager.AddDefaultAttributes(pName, pValue != nullptr ? pValue : L"", attributes.IsTrue(L"shared"));
}

// Stored through a static CUIManager call, not on this manager. Only a null value is rejected, so
// an empty text is kept.
void RegisterLanguageText(const CResourceAttributes& attributes)
{
    const wchar_t* pId = attributes.Get(L"id");
    const wchar_t* pValue = attributes.Get(L"value");
    const int nId = pId != nullptr ? ReadDecimal(pId, -1) : -1;
    if (nId < 0 || pValue == nullptr) {
        return;
    }
    CUIManager::AddLanguageString(nId, pValue);
}

// Runs on every Build, including each pass of an include, in document order.
void RegisterResources(CXmlNode root, CUIManager& manager, RegisteredImages& registered)
{
    for (CXmlNode node = root.GetChild(); node.IsValid(); node = node.GetSibling()) {
        const wchar_t* pName = node.GetName();
        const CResourceAttributes attributes(node);
        if (SameNoCase(pName, L"Image")) {
            RegisterImage(manager, attributes, registered);
        } else if (SameNoCase(pName, L"Font")) {
            RegisterFont(manager, attributes);
        } else if (SameNoCase(pName, L"Default")) {
            RegisterDefault(manager, attributes);
        } else if (SameNoCase(pName, L"MultiLanguage")) {
            RegisterLanguageText(attributes);
        }
    }
}

// Every attribute of the root goes to the manager in document order.
void ApplyWindowAttributes(CXmlNode root, CUIManager& manager)
{
    const int nCount = root.GetAttributeCount();
    for (int i = 0; i < nCount; ++i) {
        manager.ApplyWindowAttribute(root.GetAttributeName(i), root.GetAttributeValue(i));
    }
}

}  // namespace

// What one build shares with the builds of its includes: the limits spent so far, the images
// registered and why the build was refused.
struct CSkinBuilder::CBuildState {
    int nIncludeDepth = 0;
    // Nesting of the element that holds the include being built: an included document's
    // elements nest below it, so includes cannot stack nesting beyond the limit.
    int nBaseDepth = 0;
    // Counts visited elements, resource and Include elements too, plus one per include repetition.
    int nElements = 0;
    bool bRefused = false;
    CUIString strReason;
    RegisteredImages registeredImages;

    // Only the first reason is kept; later refusals change nothing.
    void Refuse(const wchar_t* pReason)
    {
        if (!bRefused) {
            bRefused = true;
            strReason = pReason;
        }
    }
    // The 20001st call refuses. After that, and after a refusal for any other reason, it returns
    // false.
    bool Spend()
    {
        if (++nElements > kMaxElements) {
            Refuse(L"Skin has too many elements");
        }
        return !bRefused;
    }
};

// One pass over a document's elements, building controls under a parent.
class CSkinBuilder::CBuildPass {
public:
    // Holds references to the builder and the shared state, so the pass must not outlive either.
    CBuildPass(CSkinBuilder& builder, CUIManager* pManager, CBuildState& state)
        : m_builder(builder), m_pManager(pManager), m_state(state)
    {
    }

    // The controls created at this level, in order; without a parent nothing owns them yet.
    std::vector<CControlUI*> BuildLevel(CXmlNode node, CControlUI* pParent, int nDepth);
    // m_bFailed belongs to this pass only, so a failure inside an included document's pass does
    // not stop the including pass. A refusal does, because it lives in the shared state.
    bool Failed() const { return m_bFailed || m_state.bRefused; }
    void Discard(CControlUI* pControl) const;

private:
    void BuildInclude(CXmlNode& node, CControlUI* pParent, int nDepth);
    CControlUI* CreateControl(const wchar_t* pTagName) const;
    // False when the control could not be placed under the parent (it is then discarded).
    bool PlaceUnderParent(CXmlNode& node, CControlUI* pControl, CControlUI* pParent);
    void ApplyAttributes(CXmlNode& node, CControlUI* pControl) const;

    CSkinBuilder& m_builder;
    CUIManager* m_pManager;
    CBuildState& m_state;
    bool m_bFailed = false;
};

// The control must not be used afterwards.
void CSkinBuilder::CBuildPass::Discard(CControlUI* pControl) const
{
    // Attached for the disposal, so that the manager forgets every name it indexed for it.
    if (m_pManager != nullptr) {
        pControl->AttachManager(m_pManager, nullptr, false);
    }
    pControl->Dispose();
}

// Tag table first, then the factories in the order added, then the builder's callback; the first
// non-null result wins.
CControlUI* CSkinBuilder::CBuildPass::CreateControl(const wchar_t* pTagName) const
{
    if (CControlUI* pControl = CSkinBuilder::CreateFromTagTable(pTagName)) {
        return pControl;
    }
    for (SkinControlFactory pFactory : Factories()) {
        if (CControlUI* pControl = pFactory(pTagName)) {
            return pControl;
        }
    }
    return m_builder.m_pCallback != nullptr ? m_builder.m_pCallback->CreateControl(pTagName) : nullptr;
}

// The depth is checked before any element, so a level at depth 128 refuses at once. Each element
// spends one unit before anything else is done with it.
std::vector<CControlUI*> CSkinBuilder::CBuildPass::BuildLevel(CXmlNode node, CControlUI* pParent, int nDepth)
{
    std::vector<CControlUI*> created;
    if (nDepth >= kMaxNestingDepth) {
        m_state.Refuse(L"Skin nests elements too deeply");
        return created;
    }
    for (; node.IsValid() && !Failed(); node = node.GetSibling()) {
        if (!m_state.Spend()) {
            break;
        }
        const wchar_t* pTagName = node.GetName();
        if (IsResourceElement(pTagName)) {
            continue;
        }
        if (SameNoCase(pTagName, L"Include")) {
            BuildInclude(node, pParent, nDepth);
            continue;
        }
        CControlUI* pControl = CreateControl(pTagName);
        if (pControl == nullptr) {
            // An unknown tag skips the element and everything inside it; its children are neither
            // visited nor counted.
            continue;
        }
        if (node.HasChildren()) {
            // The children get pControl as their parent, so they are placed into it before
            // pControl itself is placed.
            BuildLevel(node.GetChild(), pControl, nDepth + 1);
            if (Failed()) {
                // Not yet placed, so nothing else owns it; the loop then stops.
                Discard(pControl);
                break;
            }
        }
        // With no parent the controls stay unplaced and are only collected for the caller.
        if (pParent != nullptr && !PlaceUnderParent(node, pControl, pParent)) {
            // PlaceUnderParent has already disposed of it, so it is not collected.
            continue;
        }
        created.push_back(pControl);
        // Attributes come last, after the children are built and the control is placed.
        ApplyAttributes(node, pControl);
    }
    return created;
}

// The cover test is case-sensitive, unlike the "true" checks on resource attributes. A cover is
// set on the parent instead of being added as a child. A refused cover or a refused Add loses only
// that control, but a parent that is not a container stops the whole pass.
bool CSkinBuilder::CBuildPass::PlaceUnderParent(CXmlNode& node, CControlUI* pControl, CControlUI* pParent)
{
    // One extra slot holds the terminator of a value cut to 255 characters.
    wchar_t szCover[kMaxCoverValue + 1] = {};
    if (node.GetAttributeValue(L"cover", szCover, kMaxCoverValue + 1) && std::wcscmp(szCover, L"true") == 0) {
        // Only a container can cover; anything else would be taken for one.
        auto* pCover = static_cast<CContainerUI*>(pControl->CastByName(L"Container"));
        if (pCover == nullptr) {
            Discard(pControl);
            return false;
        }
        pParent->SetCover(pCover);
        return true;
    }
    auto* pContainer = static_cast<IContainerUI*>(pParent->CastByName(L"IContainer"));
    if (pContainer == nullptr) {
        Discard(pControl);
        m_bFailed = true;
        return false;
    }
    if (!pContainer->Add(pControl)) {
        Discard(pControl);
        return false;
    }
    return true;
}

void CSkinBuilder::CBuildPass::ApplyAttributes(CXmlNode& node, CControlUI* pControl) const
{
    // Attached only for this call so defaults and attributes can reach the manager, then detached.
    // The defaults come first, so the element's own attributes are applied after them.
    if (m_pManager != nullptr) {
        pControl->AttachManager(m_pManager, nullptr, false);
        if (const wchar_t* pDefaults = m_pManager->GetDefaultAttributes(node.GetName())) {
            pControl->ApplyAttributeList(pDefaults);
        }
    }
    const int nCount = node.GetAttributeCount();
    for (int i = 0; i < nCount; ++i) {
        pControl->ApplyAttribute(node.GetAttributeName(i), node.GetAttributeValue(i));
    }
    if (m_pManager != nullptr) {
        pControl->AttachManager(nullptr, nullptr, false);
    }
}

// Without a source the element is ignored. The source is cut to 499 characters.
void CSkinBuilder::CBuildPass::BuildInclude(CXmlNode& node, CControlUI* pParent, int nDepth)
{
    const CResourceAttributes attributes(node);
    const wchar_t* pSource = attributes.Get(L"source");
    if (pSource == nullptr) {
        return;
    }
    if (m_state.nIncludeDepth >= kMaxIncludeDepth) {
        m_state.Refuse(L"Skin nests includes too deeply");
        return;
    }
    const CUIString strSource(pSource, static_cast<int>(std::min<std::size_t>(std::wcslen(pSource), kMaxIncludeSource)));
    const wchar_t* pCount = attributes.Get(L"count");
    // Without digits the count is 1; zero or a negative count runs no pass and loads nothing.
    const int nCount = pCount != nullptr ? ReadDecimal(pCount, 1) : 1;
    CSkinBuilder included;
    ++m_state.nIncludeDepth;
    const int nOuterBase = m_state.nBaseDepth;
    // Included top-level elements start at the Include's own depth, so an Include at depth 3 puts
    // them at depth 3 and not at 0.
    m_state.nBaseDepth = nDepth;
    for (int i = 0; i < nCount && m_state.Spend(); ++i) {
        if (i == 0) {
            // In resource mode the source is a decimal id; text without digits gives -1, which
            // LoadResource rejects. Only the first pass loads; later passes build the same markup
            // again.
            const bool bLoaded = m_builder.m_bFromResource
                                     ? included.LoadResource(ReadDecimal(strSource, -1), m_builder.m_strResourceType)
                                     : included.LoadSource(strSource);
            if (!bLoaded) {
                break;
            }
        }
        // Passing the shared state carries the limits and the registered images into the included
        // build. With a parent, each pass adds its controls to that same parent.
        CControlUI* pFirst = included.Build(m_builder.m_pCallback, m_pManager, pParent, &m_state);
        // Without a parent nothing would own what the included document made.
        if (pParent == nullptr && pFirst != nullptr) {
            Discard(pFirst);
        }
    }
    m_state.nBaseDepth = nOuterBase;
    --m_state.nIncludeDepth;
}

CSkinBuilder::CSkinBuilder() = default;

CSkinBuilder::~CSkinBuilder() = default;

// A null function is ignored.
void CSkinBuilder::AddFactory(SkinControlFactory pFactory)
{
    if (pFactory != nullptr) {
        Factories().push_back(pFactory);
    }
}

void CSkinBuilder::RemoveAllFactories()
{
    Factories().clear();
}

bool CSkinBuilder::LoadSource(const wchar_t* pSource)
{
    // Clears resource mode, so includes of a document loaded this way are read as text or file
    // names.
    m_bFromResource = false;
    m_strResourceType.Empty();
    if (pSource == nullptr) {
        return false;
    }
    // A leading '<' marks markup text; anything else is a file name read as UTF-8.
    const bool bLoaded = *pSource == L'<' ? m_markup.Load(pSource) : m_markup.LoadFromFile(pSource, kXmlEncoding_Utf8);
    if (!bLoaded) {
        m_strError = m_markup.GetLastErrorMessage();
    }
    return bLoaded;
}

bool CSkinBuilder::LoadResource(int nResourceId, const wchar_t* pResourceType)
{
    m_bFromResource = true;
    m_strResourceType = pResourceType != nullptr ? pResourceType : L"";
    // Ids outside 0 to 65535 are treated as not found without a lookup.
    const std::span<const std::uint8_t> bytes =
        (nResourceId >= 0 && nResourceId < 0x10000) ? platform::FindResource(m_strResourceType.View(), nResourceId)
                                                    : std::span<const std::uint8_t>{};
    if (bytes.empty()) {
        // Released, so the no-argument Create finds no root and builds nothing instead of building
        // an earlier document.
        m_markup.Release();
        m_strError = L"Resource not found";
        return false;
    }
    if (!m_markup.LoadFromMem(bytes.data(), bytes.size(), kXmlEncoding_Utf8)) {
        m_strError = m_markup.GetLastErrorMessage();
        return false;
    }
    return true;
}

CControlUI* CSkinBuilder::Create(const wchar_t* pSource, IDialogBuilderCallback* pCallback, CUIManager* pManager,
                                 CControlUI* pParent)
{
    m_strError.Empty();
    if (!LoadSource(pSource)) {
        return nullptr;
    }
    return Create(pCallback, pManager, pParent);
}

CControlUI* CSkinBuilder::Create(int nResourceId, const wchar_t* pResourceType, IDialogBuilderCallback* pCallback,
                                 CUIManager* pManager, CControlUI* pParent)
{
    m_strError.Empty();
    if (!LoadResource(nResourceId, pResourceType)) {
        return nullptr;
    }
    return Create(pCallback, pManager, pParent);
}

CControlUI* CSkinBuilder::Create(IDialogBuilderCallback* pCallback, CUIManager* pManager, CControlUI* pParent)
{
    // A fresh state per call, so the limits and the registered images start over with each
    // top-level build.
    CBuildState state;
    m_strError.Empty();
    CControlUI* pResult = Build(pCallback, pManager, pParent, &state);
    // Only a refusal sets the message; a pass that failed because a parent is not a container
    // returns null with the message empty.
    if (state.bRefused) {
        m_strError = state.strReason;
    }
    return pResult;
}

CControlUI* CSkinBuilder::Build(IDialogBuilderCallback* pCallback, CUIManager* pManager, CControlUI* pParent,
                                CBuildState* pState)
{
    // Kept in the builder so CBuildPass::CreateControl and nested includes can reach it.
    m_pCallback = pCallback;
    CXmlNode root = m_markup.GetRoot();
    if (!root.IsValid()) {
        return nullptr;
    }
    if (pManager != nullptr) {
        RegisterResources(root, *pManager, pState->registeredImages);
        // Before any control exists, so that "size" resizes the window at once.
        if (pManager->GetHost() != nullptr && SameNoCase(root.GetName(), L"Window")) {
            ApplyWindowAttributes(root, *pManager);
        }
    }
    CBuildPass pass(*this, pManager, *pState);
    // Top-level builds start at depth 0; an include pass starts at the depth its Include element
    // set.
    std::vector<CControlUI*> topLevel = pass.BuildLevel(root.GetChild(), pParent, pState->nBaseDepth);
    if (pParent != nullptr) {
        // The parent owns what was placed under it, even when the build failed.
        return (pass.Failed() || topLevel.empty()) ? nullptr : topLevel.front();
    }
    // Only the first is handed back; nothing else would own the others.
    for (std::size_t i = pass.Failed() ? 0 : 1; i < topLevel.size(); ++i) {
        pass.Discard(topLevel[i]);
    }
    return (pass.Failed() || topLevel.empty()) ? nullptr : topLevel.front();
}
