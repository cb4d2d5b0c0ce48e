#pragma once

#include <string>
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

// The text made into one plain file-name component: "/", "\" and control characters
// become "_" (names typed by users go into file names built from them).
inline std::string PlainFileName(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            c = '_';
    if (out.empty() || out == "." || out == "..")
        out.insert(0, "_");
    return out;
}
