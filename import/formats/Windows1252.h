#pragma once

#include <string>
#include <string_view>

// Text of the topographers' binary files, written in the Windows-1252 code page, as UTF-8.
// The five bytes the code page leaves undefined become U+FFFD.
std::string Windows1252ToUtf8(std::string_view text);
