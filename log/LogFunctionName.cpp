#include <string>
#include <string_view>

#include "log/Log.h"

namespace {

bool IsNameCharacter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}

void RemoveAll(std::string& text, std::string_view part) {
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at)) text.erase(at, part.size());
}

// Position of the word "operator", or npos.
std::size_t OperatorKeyword(const std::string& text) {
    for (std::size_t at = text.find("operator"); at != std::string::npos; at = text.find("operator", at + 1)) {
        if ((at == 0 || !IsNameCharacter(text[at - 1])) && (at + 8 >= text.size() || !IsNameCharacter(text[at + 8]))) {
            return at;
        }
    }
    return std::string::npos;
}

// Position of the "(" that opens the parameter list: the first one outside template brackets,
// after an operator's own symbols ("operator<", "operator()").
std::size_t ParameterListStart(const std::string& text, std::size_t keyword) {
    if (keyword != std::string::npos) {
        std::size_t i = keyword + 8;
        if (text.compare(i, 2, "()") == 0) i += 2;
        return text.find('(', i);
    }
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') ++depth;
        if (text[i] == '>' && depth > 0) --depth;
        if (text[i] == '(' && depth == 0) return i;
    }
    return std::string::npos;
}

// Start of the name ending at end: after the last blank outside brackets, which ends the return type.
std::size_t NameStart(const std::string& text, std::size_t end) {
    int depth = 0;
    for (std::size_t i = end; i > 0; --i) {
        const char ch = text[i - 1];
        if (ch == '>' || ch == ')') ++depth;
        if ((ch == '<' || ch == '(') && depth > 0) --depth;
        if ((ch == ' ' || ch == '*' || ch == '&') && depth == 0) return i;
    }
    return 0;
}

}  // namespace

std::string QualifiedFunctionName(const char* signature) {
    if (!signature) return {};
    std::string text(signature);
    // Template arguments, which the compiler appends as " [with T = ...]", are no part of the name.
    const std::size_t with = text.find(" [with ");
    if (with != std::string::npos) text.resize(with);
    // A name in an unnamed namespace reads as the name alone, as the reader of the log knows it.
    RemoveAll(text, "{anonymous}::");
    RemoveAll(text, "(anonymous namespace)::");
    const std::size_t keyword = OperatorKeyword(text);
    const std::size_t end = ParameterListStart(text, keyword);
    if (end == std::string::npos) return text;
    // An operator's symbols may hold "*" or "&": the return type ends before the keyword.
    const std::size_t start = NameStart(text, keyword != std::string::npos && keyword < end ? keyword : end);
    return text.substr(start, end - start);
}
