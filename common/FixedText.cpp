/*
 * Trims blanks and NULs from both ends; an all-blank text gives an empty string.
 */
#include "common/FixedText.h"

std::string TrimBlanks(std::string_view s)
{
    auto blank = [](char ch) { return ch == ' ' || ch == '\0'; };
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}
