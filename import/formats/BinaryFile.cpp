/*
 * Loads a whole file into memory and reads fixed-size values and length-prefixed texts at a
 * cursor. The first read past the end clears the ok flag. After that every read returns zero or
 * empty until Load is called again.
 */
#include "import/formats/BinaryFile.h"

#include <fstream>

// The files are read on little-endian machines only, as the instruments wrote them.
static_assert(sizeof(float) == 4);

bool BinaryFile::Load(const std::string& path, std::size_t maxBytes)
{
    m_data.clear();
    m_position = 0;
    m_ok = false;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    // An oversized file is refused before reading, leaving the object empty and not ok.
    if (size < 0 || static_cast<unsigned long long>(size) > maxBytes)
        return false;
    m_data.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(m_data.data(), size))
        return false;
    m_ok = true;
    return true;
}

void BinaryFile::Seek(std::size_t position)
{
    // Seeking to exactly the end is allowed. Beyond it, the call fails and keeps the old position.
    if (position > m_data.size())
        m_ok = false;
    else
        m_position = position;
}

int16_t BinaryFile::Int16()
{
    return Take<int16_t>();
}

int32_t BinaryFile::Int32()
{
    return Take<int32_t>();
}

float BinaryFile::Float32()
{
    return Take<float>();
}

void BinaryFile::Skip(std::size_t bytes)
{
    if (!m_ok || Remaining() < bytes)
        m_ok = false;
    else
        m_position += bytes;
}

std::string BinaryFile::Text(std::size_t maxLength)
{
    const int16_t length = Int16();
    // A negative length fails instead of becoming a huge unsigned count.
    if (length < 0 || static_cast<std::size_t>(length) > maxLength) {
        m_ok = false;
        return {};
    }
    return Bytes(static_cast<std::size_t>(length));
}

std::string BinaryFile::Bytes(std::size_t count)
{
    if (!m_ok || Remaining() < count) {
        m_ok = false;
        return {};
    }
    std::string s = m_data.substr(m_position, count);
    m_position += count;
    return s;
}
