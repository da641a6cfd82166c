// The desktop's selections as an ordinary X client keeps them: we serve what we offered
// (UTF8_STRING, STRING, TEXT and the TARGETS list) until another client takes the selection,
// and read other clients' text with a bounded wait, refusing piecewise (INCR), oversized or
// malformed answers whole.
#include "platform/x11/X11Clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "platform/Clipboard.h"
#include "platform/Text.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11MessageLoop.h"

namespace platform::x11 {

namespace {

// Selections whose holder is another client are read into this property of our window.
constexpr const char* kTransferProperty = "NORVANE_SELECTION";

// State of one selection: whether we own it, the server time we took it at, and its text as UTF-8;
// reset to defaults when ownership is lost.
struct SelectionOffer {
    bool bOwned = false;
    Time acquired = CurrentTime;
    std::string strUtf8;
};

// One per thread's X connection. Its hidden window owns the selections we offer and is also the
// requestor that receives conversions from other clients.
class CClipboard {
public:
    explicit CClipboard(CX11Connection& connection) : m_connection(connection), m_pDisplay(connection.GetDisplay()) {
        // A 1x1 window placed off screen and never mapped, used only as a selection owner and
        // property holder.
        m_window = XCreateSimpleWindow(m_pDisplay, connection.GetRoot(), -10, -10, 1, 1, 0, 0, 0);
        const char* names[] = {"CLIPBOARD", "TARGETS", "TEXT", "INCR", "TIMESTAMP", kTransferProperty};
        std::array<Atom, 6> atoms{};
        // Interns all six names in one round trip; the order of the array must match the member
        // assignments below.
        XInternAtoms(m_pDisplay, const_cast<char**>(names), 6, False, atoms.data());
        m_clipboard = atoms[0];
        m_targets = atoms[1];
        m_text = atoms[2];
        m_incr = atoms[3];
        m_timestamp = atoms[4];
        m_transfer = atoms[5];
        m_utf8 = connection.GetAtoms().utf8String;
        // Text larger than one request could carry is not offered in pieces; it is refused.
        long nMaxRequest = XExtendedMaxRequestSize(m_pDisplay);
        if (nMaxRequest == 0) nMaxRequest = XMaxRequestSize(m_pDisplay);
        // Maximum request sizes count 4-byte units, and 1024 bytes are kept back for the request's
        // own fields, e.g. 65535 units give 262140 - 1024 = 261116 bytes.
        m_nMaxServeBytes = static_cast<size_t>(std::max(0L, nMaxRequest * 4 - 1024));
    }

    ::Window GetWindow() const { return m_window; }

    // XSetSelectionOwner reports no failure, so ownership is confirmed by reading the owner back.
    // The text is stored only once ownership is confirmed.
    bool Offer(ClipboardSelection selection, const std::wstring& strText) {
        SelectionOffer& offer = OfferOf(selection);
        const Atom atom = AtomOf(selection);
        // A time from a real event, as the conventions ask: requests from before it are refused.
        const Time now = m_connection.GetLastEventTime();
        XSetSelectionOwner(m_pDisplay, atom, m_window, now);
        if (XGetSelectionOwner(m_pDisplay, atom) != m_window) {
            // Any earlier offer is cleared as well, since the selection is not ours either way.
            offer = {};
            std::fprintf(stderr, "ERR:the selection could not be taken\n");
            return false;
        }
        offer.bOwned = true;
        offer.acquired = now;
        offer.strUtf8 = WideToUtf8(strText);
        XFlush(m_pDisplay);
        return true;
    }

    // Reflects local state, which handled SelectionClear events reset.
    bool Owns(ClipboardSelection selection) { return OfferOf(selection).bOwned; }

    // Our own offer is answered from memory without a round trip. Otherwise UTF8_STRING is asked
    // for first and STRING second, both under one deadline shared by the two attempts. strText is
    // empty on every failure.
    bool Fetch(ClipboardSelection selection, std::wstring& strText, uint32_t nWaitMs, size_t nMaxBytes) {
        strText.clear();
        SelectionOffer& offer = OfferOf(selection);
        if (offer.bOwned) {
            strText = Utf8ToWide(offer.strUtf8);
            return true;
        }
        const Atom atom = AtomOf(selection);
        if (XGetSelectionOwner(m_pDisplay, atom) == None) return false;
        const uint64_t nDeadline = NowMs() + nWaitMs;
        for (Atom target : {m_utf8, static_cast<Atom>(XA_STRING)}) {
            XEvent reply{};
            // Clears any leftover transfer data so that an earlier value cannot be read as this
            // answer.
            XDeleteProperty(m_pDisplay, m_window, m_transfer);
            XConvertSelection(m_pDisplay, atom, target, m_transfer, m_window, m_connection.GetLastEventTime());
            if (!WaitForReply(atom, nDeadline, reply)) {
                std::fprintf(stderr, "ERR:the selection's holder did not answer in time\n");
                return false;
            }
            if (reply.xselection.property == None) continue;  // not offered in this form
            const bool bRead = ReadTransfer(target, nMaxBytes, strText);
            // The requestor deletes the property once it is read, as the conventions ask.
            XDeleteProperty(m_pDisplay, m_window, m_transfer);
            XFlush(m_pDisplay);
            return bRead;
        }
        return false;
    }

    // Returns true for events on our window that it consumed, so the loop does not process them
    // further.
    bool HandleEvent(XEvent& event) {
        if (event.xany.window != m_window) return false;
        if (event.type == SelectionRequest) {
            Serve(event.xselectionrequest);
            return true;
        }
        if (event.type == SelectionClear) {
            SelectionOffer& offer = event.xselectionclear.selection == m_clipboard ? m_clipboardOffer : m_primaryOffer;
            // A SelectionClear for any other selection name is consumed without changing either
            // offer.
            if (event.xselectionclear.selection == m_clipboard || event.xselectionclear.selection == XA_PRIMARY) {
                offer = {};
            }
            return true;
        }
        return event.type == SelectionNotify;  // a late answer to a request we gave up on
    }

private:
    SelectionOffer& OfferOf(ClipboardSelection selection) {
        return selection == ClipboardSelection::kClipboard ? m_clipboardOffer : m_primaryOffer;
    }
    Atom AtomOf(ClipboardSelection selection) const {
        return selection == ClipboardSelection::kClipboard ? m_clipboard : XA_PRIMARY;
    }

    // Waits for the SelectionNotify of our request; other events stay queued for the loop.
    bool WaitForReply(Atom selection, uint64_t nDeadline, XEvent& reply) {
        struct Match {
            ::Window window;
            Atom selection;
        } match{m_window, selection};
        auto predicate = [](Display*, XEvent* pEvent, XPointer pArg) -> Bool {
            const Match* pMatch = reinterpret_cast<const Match*>(pArg);
            return pEvent->type == SelectionNotify && pEvent->xselection.requestor == pMatch->window &&
                   pEvent->xselection.selection == pMatch->selection;
        };
        // Flushes so the conversion request reaches the server before the wait begins.
        XFlush(m_pDisplay);
        for (;;) {
            if (XCheckIfEvent(m_pDisplay, &reply, predicate, reinterpret_cast<XPointer>(&match))) return true;
            const uint64_t nNow = NowMs();
            if (nNow >= nDeadline) return false;
            pollfd fd{ConnectionNumber(m_pDisplay), POLLIN, 0};
            // Each pass polls the socket for the time left, at most 100 ms, e.g. 250 ms left polls
            // for 100 ms; an EINTR just loops again.
            const int nReady = poll(&fd, 1, static_cast<int>(std::min<uint64_t>(nDeadline - nNow, 100)));
            if (nReady < 0 && errno != EINTR) return false;
            // Reads what arrived into Xlib's queue without taking events out of it.
            XEventsQueued(m_pDisplay, QueuedAfterReading);
        }
    }

    // Asks for one long more than nMaxBytes allows, so an oversized value shows up as bytes left
    // over or too many items. E.g. nMaxBytes 10 asks for 3 longs (12 bytes), and an 11-byte value
    // is refused.
    bool ReadTransfer(Atom target, size_t nMaxBytes, std::wstring& strText) {
        Atom type = None;
        int nFormat = 0;
        unsigned long nItems = 0;
        unsigned long nAfter = 0;
        unsigned char* pData = nullptr;
        const long nLongs = static_cast<long>(nMaxBytes / 4 + 1);
        if (XGetWindowProperty(m_pDisplay, m_window, m_transfer, 0, nLongs, False, AnyPropertyType, &type, &nFormat,
                               &nItems, &nAfter, &pData) != Success) {
            return false;
        }
        // XFree releases the property data on every return path.
        std::unique_ptr<unsigned char, int (*)(void*)> data(pData, XFree);
        if (type == m_incr) {
            std::fprintf(stderr, "ERR:the selection came in pieces, which is not accepted\n");
            return false;
        }
        if (nAfter > 0 || nItems > nMaxBytes) {
            std::fprintf(stderr, "ERR:the selection is larger than %zu bytes and was refused\n", nMaxBytes);
            return false;
        }
        // Only 8-bit text types are accepted, and TEXT is decoded as UTF-8 like UTF8_STRING.
        if (nFormat != 8 || !pData || (type != m_utf8 && type != XA_STRING && type != m_text)) {
            std::fprintf(stderr, "ERR:the selection's answer is not text\n");
            return false;
        }
        const std::string strBytes(reinterpret_cast<const char*>(pData), nItems);
        // Only STRING asked for and answered as STRING is read as Latin-1, one code point per
        // byte; every other case goes through UTF-8 decoding.
        if (type == XA_STRING && target == XA_STRING) {
            strText.clear();
            for (unsigned char c : strBytes) strText.push_back(static_cast<wchar_t>(c));  // Latin-1
        } else {
            strText = Utf8ToWide(strBytes);
        }
        return true;
    }

    // Code points above 0xFF become '?', e.g. a euro sign reaches a STRING requestor as '?'.
    std::string Latin1Of(const std::string& strUtf8) const {
        std::string strOut;
        for (wchar_t ch : Utf8ToWide(strUtf8)) strOut.push_back(ch <= 0xFF ? static_cast<char>(ch) : '?');
        return strOut;
    }

    // Always sends a SelectionNotify. The property stays None, which means refusal, unless a
    // supported target was written. Requests for unknown selections or targets, requests from
    // before we took the selection, and text that is too large are refused this way.
    void Serve(const XSelectionRequestEvent& request) {
        XSelectionEvent answer{};
        answer.type = SelectionNotify;
        answer.display = request.display;
        answer.requestor = request.requestor;
        answer.selection = request.selection;
        answer.target = request.target;
        answer.time = request.time;
        // Obsolete clients name no property: the target's name is used.
        const Atom property = request.property != None ? request.property : request.target;
        answer.property = None;
        const bool bClipboard = request.selection == m_clipboard;
        SelectionOffer* pOffer = bClipboard ? &m_clipboardOffer : (request.selection == XA_PRIMARY ? &m_primaryOffer : nullptr);
        // A request is in time when either side has no real timestamp, or when it is no older than
        // our acquisition, e.g. acquired at 5000, a request stamped 4990 is refused.
        const bool bInTime = request.time == CurrentTime || pOffer == nullptr || pOffer->acquired == CurrentTime ||
                             request.time >= pOffer->acquired;
        if (pOffer && pOffer->bOwned && bInTime) {
            if (request.target == m_targets) {
                // The count of 5 passed below must match this list.
                const Atom targets[] = {m_targets, m_timestamp, m_utf8, m_text, XA_STRING};
                XChangeProperty(m_pDisplay, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(targets), 5);
                answer.property = property;
            } else if (request.target == m_timestamp) {
                // Xlib takes format-32 property data as an array of long.
                const long nTime = static_cast<long>(pOffer->acquired);
                XChangeProperty(m_pDisplay, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&nTime), 1);
                answer.property = property;
            } else if (request.target == m_utf8 || request.target == m_text || request.target == XA_STRING) {
                const bool bLatin1 = request.target == XA_STRING;
                const std::string strBytes = bLatin1 ? Latin1Of(pOffer->strUtf8) : pOffer->strUtf8;
                // The size is checked on the encoded bytes, so STRING output, one byte per
                // character, may fit where the UTF-8 form would not.
                if (strBytes.size() <= m_nMaxServeBytes) {
                    XChangeProperty(m_pDisplay, request.requestor, property, bLatin1 ? XA_STRING : m_utf8, 8,
                                    PropModeReplace, reinterpret_cast<const unsigned char*>(strBytes.data()),
                                    static_cast<int>(strBytes.size()));
                    answer.property = property;
                }
            }
        }
        // With an empty event mask, the event goes to the client that created the requestor
        // window.
        XSendEvent(m_pDisplay, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&answer));
        XFlush(m_pDisplay);
    }

    CX11Connection& m_connection;
    Display* m_pDisplay;
    ::Window m_window = 0;
    Atom m_clipboard = None;
    Atom m_targets = None;
    Atom m_text = None;
    Atom m_incr = None;
    Atom m_timestamp = None;
    Atom m_transfer = None;
    Atom m_utf8 = None;
    size_t m_nMaxServeBytes = 0;
    SelectionOffer m_clipboardOffer;
    SelectionOffer m_primaryOffer;
};

// The clipboard of this thread's connection, made on first use; the window goes with the
// connection when it closes.
thread_local std::unique_ptr<CClipboard> t_pClipboard;
// Without a display the text stays within the program.
thread_local std::map<ClipboardSelection, std::wstring> t_localText;

// Returns null when the thread's message loop has no connection, and callers then use the
// thread-local map. A later call tries again once a connection exists.
CClipboard* ClipboardOfThisThread() {
    if (t_pClipboard) return t_pClipboard.get();
    CX11Connection* pConnection = CX11MessageLoop::ForThisThread().Connection();
    if (!pConnection) return nullptr;
    t_pClipboard = std::make_unique<CClipboard>(*pConnection);
    return t_pClipboard.get();
}

}  // namespace

bool HandleClipboardEvent(XEvent& event) {
    // Before the first clipboard use no window exists, so no event can be ours.
    if (!t_pClipboard) return false;
    return t_pClipboard->HandleEvent(event);
}

}  // namespace platform::x11

namespace platform {

bool OfferClipboardText(ClipboardSelection selection, const std::wstring& strText) {
    if (x11::CClipboard* pClipboard = x11::ClipboardOfThisThread()) return pClipboard->Offer(selection, strText);
    // Without a display, an offer always succeeds locally.
    x11::t_localText[selection] = strText;
    return true;
}

bool FetchClipboardText(ClipboardSelection selection, std::wstring& strText, uint32_t nWaitMs, size_t nMaxBytes) {
    strText.clear();
    if (x11::CClipboard* pClipboard = x11::ClipboardOfThisThread()) {
        return pClipboard->Fetch(selection, strText, nWaitMs, nMaxBytes);
    }
    // In the local fallback, nWaitMs and nMaxBytes play no part.
    const auto it = x11::t_localText.find(selection);
    if (it == x11::t_localText.end()) return false;
    strText = it->second;
    return true;
}

bool OwnsClipboardSelection(ClipboardSelection selection) {
    if (x11::CClipboard* pClipboard = x11::ClipboardOfThisThread()) return pClipboard->Owns(selection);
    // Locally, a selection counts as owned once any text, even empty text, was offered.
    return x11::t_localText.count(selection) != 0;
}

}  // namespace platform
