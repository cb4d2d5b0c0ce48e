#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The practice's details and preferences, read once at start-up from USER.DAT,
// PREFS.DAT and SOLUTIONS.DAT in the program folder (catalogue/PrefsFiles.h reads
// and writes them). Texts are UTF-8; the files hold them in Windows-1252.

// Practice and practitioner details, in the order of USER.DAT. Each member is
// kept blank-padded or cut to its width in characters (the file writer and reader
// enforce the widths); trim before display or comparison.
struct UserDetailsRecord
{
    static constexpr std::size_t AccountNumberWidth = 50;
    static constexpr std::size_t PracticeNameWidth = 50;
    static constexpr std::size_t PractitionerWidth = 100;
    static constexpr std::size_t NotUsedWidth = 50;
    static constexpr std::size_t AddrWidth = 100; // each of Addr1 to Addr4
    static constexpr std::size_t PostcodeWidth = 10;
    static constexpr std::size_t TelWidth = 50;
    static constexpr std::size_t FaxWidth = 50;
    static constexpr std::size_t EmailWidth = 50;

    std::string AccountNumber;
    std::string PracticeName;
    std::string Practitioner;
    std::string NotUsed; // never shown; "NOT USED" once the details are saved
    std::string Addr1;
    std::string Addr2;
    std::string Addr3;
    std::string Addr4;
    std::string Postcode;
    std::string Tel;
    std::string Fax;
    std::string Email;

    static constexpr std::size_t MemberCount = 12;
    // Member i (0 to 11, file order) and its width.
    std::string& Member(std::size_t i);
    const std::string& Member(std::size_t i) const;
    static std::size_t MemberWidth(std::size_t i);

    bool operator==(const UserDetailsRecord&) const = default;
};

extern UserDetailsRecord UserDetails;

// Chord diameter in millimetres at which imported exams' corneal shape is measured.
extern double ChordDiameter;
// How the lens editors and fitting assistant model the cornea, 1 to 3.
extern std::int32_t CornealModelMode;
// Kept from PREFS.DAT and written back unchanged; nothing else uses them.
extern double PrefsSpare1;
extern double PrefsSpare2;
extern double PrefsSpare3;
extern double PrefsSpare4;

// Care-solution names in file order; entry i (1 to SolutionCount) is SolutionNames[i - 1].
extern std::int16_t SolutionCount;
extern std::vector<std::string> SolutionNames;

// Back to the values before anything is loaded (empty texts, zero numbers).
void ResetPreferences();
