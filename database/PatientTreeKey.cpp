/*
 * Builds and parses the dash-joined text keys of the patient tree's nodes. Each builder joins a
 * kind prefix and decimal ids with "-". ParsePatientTreeKey reverses that: IdCount says how many
 * ids a kind must carry, and WholeNumber reads each one into the patient, exam and lens slots in
 * that order. Parsing fills a local TreeKeyParts and copies it to the caller only on success.
 */
#include "database/PatientTreeKey.h"

#include <string_view>
#include <vector>

namespace
{
// Digits only, within 0..2147483647.
bool WholeNumber(std::string_view text, int32_t& out)
{
    // Eleven or more characters cannot fit the range. Ten digits still can exceed it, so
    // 9999999999 gets past here and is caught by the 64-bit check below.
    if (text.empty() || text.size() > 10)
        return false;
    int64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        // At most ten digits keeps v below 10^10, so the 64-bit sum cannot overflow before the
        // range check.
        v = v * 10 + (c - '0');
    }
    if (v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// How many ids a kind carries; -1 for a kind that carries none.
int IdCount(const std::string& kind)
{
    if (kind == "TOPLEVEL" || kind == "PATIENT" || kind == "EYER" || kind == "EYEL")
        return 1;
    if (kind == "EXAM")
        return 2;
    if (kind == "LENS")
        return 3;
    return -1;
}
} // namespace

std::string PatientNodeKey(int32_t patientId)
{
    return "PATIENT-" + std::to_string(patientId);
}

std::string EyeNodeKey(int32_t patientId, bool isLeftEye)
{
    return (isLeftEye ? "EYEL-" : "EYER-") + std::to_string(patientId);
}

std::string ExamNodeKey(int32_t patientId, int32_t examId)
{
    return "EXAM-" + std::to_string(patientId) + "-" + std::to_string(examId);
}

std::string LensNodeKey(int32_t patientId, int32_t examId, int32_t lensId)
{
    return "LENS-" + std::to_string(patientId) + "-" + std::to_string(examId) + "-" + std::to_string(lensId);
}

std::string OpticianNodeKey(int32_t opticianId)
{
    return "TOPLEVEL-" + std::to_string(opticianId);
}

bool ParsePatientTreeKey(const std::string& key, TreeKeyParts& out)
{
    TreeKeyParts parts;
    const auto dash = key.find('-');
    if (dash == std::string::npos) {
        // A key with no dash always succeeds: kind is the whole key (the bare "TOPLEVEL" root, for
        // example), hasDash stays false and all ids stay zero.
        parts.kind = key;
        out = parts;
        return true;
    }
    parts.kind = key.substr(0, dash);
    parts.hasDash = true;
    const int wanted = IdCount(parts.kind);
    // An unknown kind succeeds with only kind and hasDash set; the text after its dash is never
    // examined.
    if (wanted < 0) {
        out = parts;
        return true;
    }
    std::vector<std::string_view> ids;
    std::string_view rest(key);
    rest.remove_prefix(dash + 1);
    // Splits at every dash and keeps empty pieces. "EXAM-5--7" gives "5", "" and "7", which fails
    // the count of two. "EXAM-5-" gives "5" and "", and the empty piece then fails WholeNumber.
    for (;;) {
        const auto next = rest.find('-');
        ids.push_back(rest.substr(0, next));
        if (next == std::string_view::npos)
            break;
        rest.remove_prefix(next + 1);
    }
    if (static_cast<int>(ids.size()) != wanted)
        return false;
    // Ids land in patientId, examId and lensId in that order, so TOPLEVEL's single id goes into
    // patientId. A failure part way through leaves out untouched, because only the local parts was
    // written.
    int32_t* targets[] = {&parts.patientId, &parts.examId, &parts.lensId};
    for (int i = 0; i < wanted; ++i)
        if (!WholeNumber(ids[i], *targets[i]))
            return false;
    out = parts;
    return true;
}
