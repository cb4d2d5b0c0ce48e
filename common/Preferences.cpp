/*
 * Defines the preference globals with their values before any load. It also maps the
 * UserDetailsRecord members to indexes in file order, with a parallel table of widths. Member and
 * MemberWidth let a reader or writer loop over the twelve fields by index instead of naming each
 * one.
 */
#include "common/Preferences.h"

#include <array>

UserDetailsRecord UserDetails;
double ChordDiameter = 6.0; // until PREFS.DAT is read
std::int32_t CornealModelMode = 0;
double PrefsSpare1 = 0.0;
double PrefsSpare2 = 0.0;
double PrefsSpare3 = 0.0;
double PrefsSpare4 = 0.0;
std::int16_t SolutionCount = 0;
std::vector<std::string> SolutionNames;

namespace
{
// Entry i must match case i of Member; Addr1 to Addr4 share AddrWidth.
constexpr std::array<std::size_t, UserDetailsRecord::MemberCount> Widths = {
    UserDetailsRecord::AccountNumberWidth, UserDetailsRecord::PracticeNameWidth,
    UserDetailsRecord::PractitionerWidth,  UserDetailsRecord::NotUsedWidth,
    UserDetailsRecord::AddrWidth,          UserDetailsRecord::AddrWidth,
    UserDetailsRecord::AddrWidth,          UserDetailsRecord::AddrWidth,
    UserDetailsRecord::PostcodeWidth,      UserDetailsRecord::TelWidth,
    UserDetailsRecord::FaxWidth,           UserDetailsRecord::EmailWidth};
} // namespace

std::string& UserDetailsRecord::Member(std::size_t i)
{
    // The non-const overload reuses the const switch and casts const away, which is sound because
    // this object is not const.
    return const_cast<std::string&>(static_cast<const UserDetailsRecord&>(*this).Member(i));
}

const std::string& UserDetailsRecord::Member(std::size_t i) const
{
    switch (i) {
    case 0: return AccountNumber;
    case 1: return PracticeName;
    case 2: return Practitioner;
    case 3: return NotUsed;
    case 4: return Addr1;
    case 5: return Addr2;
    case 6: return Addr3;
    case 7: return Addr4;
    case 8: return Postcode;
    case 9: return Tel;
    case 10: return Fax;
    // Any index from 11 up yields Email, which matches MemberWidth's fallback to the last width.
    default: return Email;
    }
}

std::size_t UserDetailsRecord::MemberWidth(std::size_t i)
{
    return i < Widths.size() ? Widths[i] : Widths.back();
}

void ResetPreferences()
{
    UserDetails = {};
    // ChordDiameter goes back to 6.0, its initial value, not to zero.
    ChordDiameter = 6.0;
    CornealModelMode = 0;
    PrefsSpare1 = PrefsSpare2 = PrefsSpare3 = PrefsSpare4 = 0.0;
    SolutionCount = 0;
    SolutionNames.clear();
}
