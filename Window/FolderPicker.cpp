/*
 * Lets the user pick a folder, first with the desktop's zenity or kdialog and, when neither can be
 * run, with the installer's own chooser. The desktop chooser runs as a separate program on a
 * worker thread, while RunChooserModal keeps the owner window's messages flowing with its input
 * disabled. Its output must pass ParseChooserAnswer before it is taken. PickFolder separates a
 * chooser that could not run, which falls back to the own chooser, from one that ran and chose
 * nothing, which ends the pick.
 */
#include "Window/FolderPicker.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "Window/FolderChooserAnswer.h"
#include "Window/OwnFolderChooser.h"
#include "Window/StartUp.h"
#include "common/LanguageManager.h"
#include "log/Log.h"
#include "platform/Elevation.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/ProgramOutput.h"
#include "platform/SystemError.h"
#include "platform/Text.h"
#include "platform/WindowHost.h"

namespace {

// A person may take a while to find a folder; a chooser that never ends must not hold the
// installer for ever.
constexpr unsigned int kChooserTimeoutMs = 15 * 60 * 1000;

std::wstring PickerTitle() {
    const std::wstring strTitle = InstallerLanguage().GetText(L"STR_SELECT_FOLDER");
    return strTitle.empty() ? L"Select a folder" : strTitle;
}

// Runs the chooser on a worker while the owner's messages go on being handled (it repaints, but
// takes no input), as the system's modal pickers do.
bool RunChooserModal(platform::IWindowHost* pOwner, const std::string& strProgram,
                     const std::vector<std::string>& args, platform::ProgramOutput& output,
                     unsigned long& nSystemError) {
    platform::ProgramOutputLimits limits;
    limits.nMaxBytes = kMaxChooserAnswerBytes;
    limits.nTimeoutMs = kChooserTimeoutMs;
    std::atomic<bool> bCancel{false};
    std::atomic<bool> bDone{false};
    bool bStarted = false;
    // Only an existing owner is disabled and woken; without one the call simply blocks in join.
    platform::IWindowHost* pWaker = pOwner && pOwner->Exists() ? pOwner : nullptr;
    // The worker captures locals by reference, which holds because every path joins it before they
    // go out of scope; bStarted is read only after the join.
    std::thread worker([&] {
        bStarted = platform::RunProgramForOutput(strProgram, args, platform::kRunAsDesktopUser, limits, &bCancel,
                                                 output, nSystemError);
        bDone.store(true, std::memory_order_release);
        // The empty message wakes GetNextMessage, so the loop sees bDone without waiting for other
        // input.
        if (pWaker) pWaker->PostHostMessage(platform::kMsgNull, 0, 0);
    });
    if (pWaker) {
        pWaker->EnableInput(false);
        platform::IMessageLoop& loop = platform::GetMessageLoop();
        bool bQuit = false;
        int nQuitCode = 0;
        while (!bDone.load(std::memory_order_acquire)) {
            platform::HostMessage msg;
            if (!loop.GetNextMessage(msg)) {
                // The program is ending: the chooser goes with it.
                bQuit = true;
                nQuitCode = static_cast<int>(msg.wParam);
                // The cancel flag handed to RunProgramForOutput is raised before the join below
                // waits for the worker.
                bCancel.store(true, std::memory_order_release);
                break;
            }
            loop.DispatchHostMessage(msg);
        }
        worker.join();
        // The owner may have been destroyed while messages were dispatched, so input and focus are
        // restored only if it still exists.
        if (pOwner->Exists()) {
            pOwner->EnableInput(true);
            pOwner->FocusWindow();
        }
        // The quit message taken from the queue is posted again, so the outer message loop also
        // ends, with the same code.
        if (bQuit) loop.PostQuit(nQuitCode);
    } else {
        worker.join();
    }
    return bStarted;
}

enum class EDesktopResult { kNotRun, kChosen, kNothingChosen };

EDesktopResult PickWithDesktopChooser(platform::IWindowHost* pOwner, const std::wstring& strInitial,
                                      std::wstring& strChosen) {
    const char* pszDesktop = std::getenv("XDG_CURRENT_DESKTOP");
    std::string strProgram;
    // An unset XDG_CURRENT_DESKTOP is passed as an empty list, which puts zenity first.
    const EDesktopChooser eChooser = FindDesktopChooser(pszDesktop ? pszDesktop : "", strProgram);
    if (eChooser == EDesktopChooser::kNone) return EDesktopResult::kNotRun;
    // A desktop program is never run as root on the user's display.
    platform::CDesktopUser user;
    // When elevated, the chooser is run only if the invoking desktop user is known; otherwise the
    // own chooser is used.
    if (platform::IsElevated() && !platform::GetInvokingDesktopUser(user)) {
        LOG_INFO("folder chooser: the desktop user is unknown, %s not run", strProgram.c_str());
        return EDesktopResult::kNotRun;
    }
    const std::vector<std::string> args =
        DesktopChooserArguments(eChooser, platform::WideToUtf8(PickerTitle()), platform::WideToUtf8(strInitial));
    platform::ProgramOutput output;
    unsigned long nSystemError = 0;
    if (!RunChooserModal(pOwner, strProgram, args, output, nSystemError)) {
        LOG_INFO("ERR:folder chooser %s could not be started: %lu %s", strProgram.c_str(), nSystemError,
                 platform::SystemErrorText(nSystemError).c_str());
        // A chooser that could not start counts as not run, so PickFolder falls back to the own
        // chooser.
        return EDesktopResult::kNotRun;
    }
    // A chooser that did not exit ends the pick with nothing chosen; the own chooser is not
    // offered.
    if (!output.bExited) {
        LOG_INFO("ERR:folder chooser %s stopped without an answer", strProgram.c_str());
        return EDesktopResult::kNothingChosen;
    }
    if (output.nExitCode != 0) return EDesktopResult::kNothingChosen;  // cancelled
    const EAnswerFault eFault =
        output.bCut ? EAnswerFault::kTooLong : ParseChooserAnswer(output.strOutput, strChosen);
    if (eFault != EAnswerFault::kNone) {
        LOG_INFO("ERR:folder chooser answer refused (%s), %zu bytes", AnswerFaultText(eFault),
                 output.strOutput.size());
        // Cleared again here so that a refused answer leaves nothing in strChosen.
        strChosen.clear();
        return EDesktopResult::kNothingChosen;
    }
    return EDesktopResult::kChosen;
}

bool PickWithOwnChooser(platform::IWindowHost* pOwner, const std::wstring& strInitial, std::wstring& strChosen) {
    OwnFolderChooserParams params;
    params.strTitle = PickerTitle();
    params.strInitial = strInitial;
    params.strOk = platform::MessageBoxButtonCaption(0, platform::kMessageBoxOk);
    params.strCancel = platform::MessageBoxButtonCaption(0, platform::kMessageBoxCancel);
    params.strUp = L"\u2191";
    params.bRightToLeft = InstallerLanguage().IsRightToLeft();
    params.pOwner = pOwner;
    return ShowOwnFolderChooser(params, strChosen);
}

}  // namespace

bool PickFolder(platform::IWindowHost* pOwner, const std::wstring& strInitial, std::wstring& strChosen) {
    std::wstring strFolder;
    switch (PickWithDesktopChooser(pOwner, strInitial, strFolder)) {
        case EDesktopResult::kChosen:
            strChosen = strFolder;
            return true;
        case EDesktopResult::kNothingChosen:
            return false;
        case EDesktopResult::kNotRun:
            break;
    }
    // An empty answer from the own chooser also counts as cancelled; strChosen changes only when a
    // folder was chosen.
    if (!PickWithOwnChooser(pOwner, strInitial, strFolder) || strFolder.empty()) return false;
    strChosen = strFolder;
    return true;
}
