/*
 * Lets assertions be shown in a Yes/No error message box instead of on standard error.
 */
#include <cstdio>

#include "log/Log.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

namespace {

bool PresentAssertInMessageBox(const std::wstring& text, const std::wstring& caption) {
    platform::MessageBoxParams params;
    params.strText = text;
    params.strCaption = caption;
    params.buttons = platform::MessageBoxButtons::kYesNo;
    params.icon = platform::MessageBoxIcon::kError;
    const int answer = platform::ShowMessageBox(params);
    // When no box could be shown, the caption and text go to standard error and the answer counts
    // as No.
    if (answer == platform::kMessageBoxFailed) {
        std::fprintf(stderr, "%s\n%s", platform::WideToUtf8(caption).c_str(), platform::WideToUtf8(text).c_str());
        return false;
    }
    return answer == platform::kMessageBoxYes;
}

}  // namespace

void UseMessageBoxForAsserts() {
    SetAssertPresenter(PresentAssertInMessageBox);
}
