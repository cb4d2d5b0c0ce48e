#pragma once

#include "common/ExamFiles.h"

#include <cstdint>
#include <cstring>
#include <string>

// A small binary file read whole, with little-endian readers that fail (and stay failed)
// at the end of the data instead of reading past it.
class BinaryFile
{
public:
    // False when the file cannot be read or is larger than maxBytes.
    bool Load(const std::string& path, std::size_t maxBytes = MaxExportFileBytes);

    std::size_t Size() const { return m_data.size(); }
    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_data.size() - m_position; }
    bool Ok() const { return m_ok; }
    void Seek(std::size_t position);

    int16_t Int16();
    int32_t Int32();
    float Float32();
    void Skip(std::size_t bytes);
    // A 16-bit length, then that many bytes (refused above maxLength); raw bytes.
    std::string Text(std::size_t maxLength);
    std::string Bytes(std::size_t count);

private:
    template <class T>
    T Take()
    {
        T v{};
        if (!m_ok || Remaining() < sizeof(T)) {
            m_ok = false;
            return T{};
        }
        std::memcpy(&v, m_data.data() + m_position, sizeof(T));
        m_position += sizeof(T);
        return v;
    }

    std::string m_data;
    std::size_t m_position = 0;
    bool m_ok = true;
};
