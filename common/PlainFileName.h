#pragma once

#include <string_view>

// True for a bare file name that stays inside the folder it is joined to: not empty, no
// "/" or "\", not "." or "..", no NUL and no control character. Stored exam file names
// come from outside (exports, exchange packages) and are checked with it before use.
inline bool IsPlainFileName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char c : name)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}
