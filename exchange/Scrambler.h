#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The byte-stream scrambler of the exchange file: obfuscation kept for the laboratory's
// reader, not encryption. An 8-byte key state changes with every byte; eight header bytes
// scrambled first perturb it, so one document gives a different file each time.

using ScrambleKey = std::array<uint8_t, 8>;

// The key from the per-user settings ("Exchange"/"ScrambleKey", 16 hex digits); the
// shipped value when the setting is missing or not 8 bytes of hex.
ScrambleKey ExchangeScrambleKey();

// header (8 bytes, scrambled) followed by the input scrambled byte by byte.
std::vector<uint8_t> ScrambleBytes(const std::vector<uint8_t>& input, const ScrambleKey& key,
                                   const std::array<uint8_t, 8>& header);
// The input bytes back; empty for a file shorter than the header.
std::vector<uint8_t> UnscrambleBytes(const std::vector<uint8_t>& scrambled, const ScrambleKey& key);

// The input scrambled behind a header from the system's random source.
std::vector<uint8_t> ScrambleWithRandomHeader(const std::vector<uint8_t>& input);

// Files: the output replaces any file at its path whole. Header bytes from the system's
// random source. False when a file cannot be read or written.
bool ScrambleFile(const std::string& inputPath, const std::string& outputPath);
bool UnscrambleFile(const std::string& inputPath, const std::string& outputPath);
