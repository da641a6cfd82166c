#include <cstddef>
#include <string>

#include "platform/MessageBox.h"

namespace platform {

namespace {

// The captions each language's desktop gives its standard buttons, without access-key marks.
struct ButtonCaptions {
    int nLanguageId;  // a full id matches first, then its primary language (low 10 bits)
    const wchar_t* szOk;
    const wchar_t* szCancel;
    const wchar_t* szAbort;
    const wchar_t* szRetry;
    const wchar_t* szIgnore;
    const wchar_t* szYes;
    const wchar_t* szNo;
};

constexpr ButtonCaptions kCaptions[] = {
    {1033, L"OK", L"Cancel", L"Abort", L"Retry", L"Ignore", L"Yes", L"No"},
    {1025, L"موافق", L"إلغاء الأمر", L"إحباط", L"إعادة المحاولة", L"تجاهل", L"نعم", L"لا"},
    {1028, L"確定", L"取消", L"中止", L"重試", L"略過", L"是", L"否"},
    {2052, L"确定", L"取消", L"中止", L"重试", L"忽略", L"是", L"否"},
    {1043, L"OK", L"Annuleren", L"Afbreken", L"Opnieuw", L"Negeren", L"Ja", L"Nee"},
    {1036, L"OK", L"Annuler", L"Abandonner", L"Réessayer", L"Ignorer", L"Oui", L"Non"},
    {1031, L"OK", L"Abbrechen", L"Abbrechen", L"Wiederholen", L"Ignorieren", L"Ja", L"Nein"},
    {1045, L"OK", L"Anuluj", L"Przerwij", L"Ponów próbę", L"Ignoruj", L"Tak", L"Nie"},
    {2070, L"OK", L"Cancelar", L"Abortar", L"Repetir", L"Ignorar", L"Sim", L"Não"},
    {1046, L"OK", L"Cancelar", L"Anular", L"Repetir", L"Ignorar", L"Sim", L"Não"},
    {3082, L"Aceptar", L"Cancelar", L"Anular", L"Reintentar", L"Omitir", L"Sí", L"No"},
    {1053, L"OK", L"Avbryt", L"Avbryt", L"Försök igen", L"Ignorera", L"Ja", L"Nej"},
};

constexpr int kPrimaryLanguageMask = 0x3FF;
// Simplified Chinese is written in Singapore as on the mainland; the other Chinese ids
// (Taiwan, Hong Kong, Macao) write the traditional characters.
constexpr int kSingaporeChinese = 4100;

const ButtonCaptions& CaptionsOf(int nLanguageId) {
    if (nLanguageId == kSingaporeChinese) nLanguageId = 2052;
    for (const ButtonCaptions& entry : kCaptions) {
        if (entry.nLanguageId == nLanguageId) return entry;
    }
    for (const ButtonCaptions& entry : kCaptions) {
        if ((entry.nLanguageId & kPrimaryLanguageMask) == (nLanguageId & kPrimaryLanguageMask)) return entry;
    }
    return kCaptions[0];
}

}  // namespace

std::vector<int> MessageBoxAnswers(MessageBoxButtons buttons) {
    switch (buttons) {
        case MessageBoxButtons::kOk:
            return {kMessageBoxOk};
        case MessageBoxButtons::kOkCancel:
            return {kMessageBoxOk, kMessageBoxCancel};
        case MessageBoxButtons::kYesNo:
            return {kMessageBoxYes, kMessageBoxNo};
        case MessageBoxButtons::kAbortRetryIgnore:
            return {kMessageBoxAbort, kMessageBoxRetry, kMessageBoxIgnore};
    }
    return {kMessageBoxOk};
}

int MessageBoxCancelAnswer(MessageBoxButtons buttons) {
    // A lone OK is the only way out, so it is the cancel answer too; Yes/No and
    // Abort/Retry/Ignore ask for a real choice.
    switch (buttons) {
        case MessageBoxButtons::kOk:
            return kMessageBoxOk;
        case MessageBoxButtons::kOkCancel:
            return kMessageBoxCancel;
        default:
            return 0;
    }
}

std::wstring MessageBoxButtonCaption(int nLanguageId, int nAnswer) {
    const ButtonCaptions& captions = CaptionsOf(nLanguageId);
    switch (nAnswer) {
        case kMessageBoxOk:
            return captions.szOk;
        case kMessageBoxCancel:
            return captions.szCancel;
        case kMessageBoxAbort:
            return captions.szAbort;
        case kMessageBoxRetry:
            return captions.szRetry;
        case kMessageBoxIgnore:
            return captions.szIgnore;
        case kMessageBoxYes:
            return captions.szYes;
        case kMessageBoxNo:
            return captions.szNo;
        default:
            return std::wstring();
    }
}

}  // namespace platform
