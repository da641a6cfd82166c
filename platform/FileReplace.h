#pragma once
// Writing a whole file so that readers never see it half written.
#include <cstddef>
#include <string>

namespace platform {

// Writes the bytes to a fresh temporary file next to path and renames it over path. Short
// writes are continued; on any failure the temporary file is removed and path is left as it
// was. A link at path is replaced, never written through, and a link on the way to its folder
// is followed only where root alone could have placed it (else refused as a loop of links).
// Answers 0, or the system's code for the failed step (see SystemErrorText).
int ReplaceFileContents(const std::string& path, const void* pData, std::size_t nSize);

// True when path is a regular file holding exactly these bytes.
bool FileHoldsContents(const std::string& path, const void* pData, std::size_t nSize);

}  // namespace platform
