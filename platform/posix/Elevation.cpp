#include "platform/Elevation.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace platform {
namespace {

// pkexec starts the program with a clean environment: hand over what the window needs, and
// the user's choice to send no usage events.
std::vector<std::string> KeptEnvironment() {
    std::vector<std::string> kept;
    for (const char* name :
         {"DISPLAY", "XAUTHORITY", "LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE", "NORVANE_NO_USAGE_EVENTS"}) {
        if (const char* value = std::getenv(name)) kept.push_back(std::string(name) + "=" + value);
    }
    const char* home = std::getenv("HOME");
    if (!std::getenv("XAUTHORITY") && home) kept.push_back(std::string("XAUTHORITY=") + home + "/.Xauthority");
    return kept;
}

}  // namespace

bool IsElevated() {
    return geteuid() == 0;
}

void RelaunchElevated(const std::string& executablePath) {
    std::vector<std::string> words = {"pkexec", "env"};
    for (std::string& variable : KeptEnvironment()) words.push_back(std::move(variable));
    // env takes every word holding "=" before its program for a variable, so a path such as
    // /home/a=b/setup would never run; the shell gets the path as $0 and runs it as it is.
    for (const char* word : {"/bin/sh", "-c", "exec \"$0\""}) words.emplace_back(word);
    words.push_back(executablePath);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp("pkexec", argv.data());
}

}  // namespace platform
