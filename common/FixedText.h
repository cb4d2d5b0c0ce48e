#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Blanks (and the NULs of a never-written text) removed from both ends.
std::string TrimBlanks(std::string_view s);

// A fixed-length text of N characters as the records store it: a longer text keeps its
// first N characters, a shorter one is padded with blanks on the right. Characters are
// UTF-8 code points, so a cut never splits one. Trivially copyable; a default-made text
// is empty. Compare and display through Trimmed().
template <std::size_t N>
class FixedText
{
public:
    static constexpr std::size_t Length = N;

    constexpr FixedText() = default;
    FixedText(std::string_view s) { Set(s); }
    FixedText& operator=(std::string_view s)
    {
        Set(s);
        return *this;
    }

    // Stores the first N characters of s, padded with blanks to N.
    void Set(std::string_view s)
    {
        std::size_t bytes = 0;
        std::size_t chars = 0;
        while (bytes < s.size() && chars < N) {
            std::size_t len = CharLength(static_cast<unsigned char>(s[bytes]));
            if (bytes + len > s.size())
                len = s.size() - bytes;
            bytes += len;
            ++chars;
        }
        std::size_t k = 0;
        for (; k < bytes; ++k)
            buf_[k] = s[k];
        for (; chars < N; ++chars)
            buf_[k++] = ' ';
        for (; k < sizeof buf_; ++k)
            buf_[k] = '\0';
    }

    // The full N characters, trailing blanks included.
    std::string Raw() const
    {
        std::string out(buf_, Used());
        std::size_t chars = CountChars(out);
        for (std::size_t i = 0; i < out.size(); ++i)
            if (out[i] == '\0')
                out[i] = ' ';
        if (chars < N)
            out.append(N - chars, ' ');
        return out;
    }

    // Without leading and trailing blanks.
    std::string Trimmed() const { return TrimBlanks(std::string_view(buf_, Used())); }

    bool IsBlank() const { return Trimmed().empty(); }

    friend bool operator==(const FixedText& a, const FixedText& b) { return a.Trimmed() == b.Trimmed(); }
    friend bool operator==(const FixedText& a, std::string_view b) { return a.Trimmed() == TrimBlanks(b); }

private:
    static constexpr std::size_t CharLength(unsigned char lead)
    {
        if (lead < 0x80)
            return 1;
        if ((lead & 0xE0) == 0xC0)
            return 2;
        if ((lead & 0xF0) == 0xE0)
            return 3;
        if ((lead & 0xF8) == 0xF0)
            return 4;
        return 1;
    }
    static std::size_t CountChars(std::string_view s)
    {
        std::size_t n = 0;
        for (unsigned char ch : s)
            if ((ch & 0xC0) != 0x80)
                ++n;
        return n;
    }
    std::size_t Used() const
    {
        std::size_t k = sizeof buf_;
        while (k > 0 && buf_[k - 1] == '\0')
            --k;
        return k;
    }

    char buf_[4 * N]{};
};
