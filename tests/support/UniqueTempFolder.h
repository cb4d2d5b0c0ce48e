#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// A new, empty folder under the system's temporary folder, named `prefix` plus a random
// tail, that no other run can share: tests of several checkouts run side by side. The
// caller removes it.
inline std::filesystem::path MakeUniqueTempFolder(std::string prefix)
{
    for (char& c : prefix)
        if (c == '/')
            c = '_';
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder like " + pattern);
    return pattern;
}
