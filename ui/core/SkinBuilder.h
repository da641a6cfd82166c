#pragma once
// CSkinBuilder turns a skin markup document into a tree of controls: it registers the
// document's images, fonts, default attribute lists and multi-language texts with the
// window's manager, applies the Window element's attributes, creates one control per element
// by its tag, includes other markup files and applies default and explicit attributes.
// The result is the first top-level control; the window attaches it as its root.
#include <memory>

#include "ui/core/UIString.h"
#include "ui/core/XmlMarkup.h"

class CControlUI;
class CUIManager;

// Asked for a control when neither the tag table nor a factory function knows the tag.
class IDialogBuilderCallback {
public:
    // A new control for the tag, or null to skip the element with everything inside it.
    virtual CControlUI* CreateControl(const wchar_t* pTagName) = 0;

protected:
    ~IDialogBuilderCallback() = default;
};

// A process-wide factory: a new control for the tag, or null.
using SkinControlFactory = CControlUI* (*)(const wchar_t* pTagName);

class CSkinBuilder {
public:
    // Limits that keep a hostile or broken skin from exhausting the stack or the memory:
    // nested includes, nesting of elements, and elements visited in one build (each include
    // pass counts as one too, so an include of an empty document cannot spin).
    static constexpr int kMaxIncludeDepth = 8;
    static constexpr int kMaxNestingDepth = 128;
    static constexpr int kMaxElements = 20000;
    static constexpr int kMaxIncludeSource = 499;
    static constexpr int kMaxCoverValue = 255;

    CSkinBuilder();
    ~CSkinBuilder();
    CSkinBuilder(const CSkinBuilder&) = delete;
    CSkinBuilder& operator=(const CSkinBuilder&) = delete;

    // Markup text beginning with "<", else a file name read through the resource path or the
    // resource zip. Null when the document cannot be loaded or builds nothing.
    CControlUI* Create(const wchar_t* pSource, IDialogBuilderCallback* pCallback = nullptr,
                       CUIManager* pManager = nullptr, CControlUI* pParent = nullptr);
    // A compiled-in resource of that type holding UTF-8 markup; its includes name resources
    // of the same type by decimal id.
    CControlUI* Create(int nResourceId, const wchar_t* pResourceType, IDialogBuilderCallback* pCallback = nullptr,
                       CUIManager* pManager = nullptr, CControlUI* pParent = nullptr);
    // Builds the loaded document (again).
    CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr, CUIManager* pManager = nullptr,
                       CControlUI* pParent = nullptr);

    CXmlMarkup& GetMarkup() { return m_markup; }
    // Why the last build or load failed: the markup reader's message, or the limit that
    // refused the skin. Empty after success.
    const CUIString& GetErrorMessage() const { return m_strError; }

    // The process-wide factory functions, asked in the order added; none by default.
    static void AddFactory(SkinControlFactory pFactory);
    static void RemoveAllFactories();

    // The control class behind a tag of the tag table, or null.
    static CControlUI* CreateFromTagTable(const wchar_t* pTagName);

private:
    struct CBuildState;
    class CBuildPass;

    CControlUI* Build(IDialogBuilderCallback* pCallback, CUIManager* pManager, CControlUI* pParent,
                      CBuildState* pState);
    bool LoadSource(const wchar_t* pSource);
    bool LoadResource(int nResourceId, const wchar_t* pResourceType);

    CXmlMarkup m_markup;
    IDialogBuilderCallback* m_pCallback = nullptr;
    CUIString m_strResourceType;
    bool m_bFromResource = false;
    CUIString m_strError;
};
