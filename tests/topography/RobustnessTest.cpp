// Broken and hostile stored exam files: every reader must fail cleanly (a message, the exam
// as it was, the file untouched) or give a model without a NaN or infinity in it.
#include "TopographyTestSupport.h"
#include "import/formats/InstrumentSimK.h"
#include "topography/Analyser.h"
#include "topography/RingReaders.h"

#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <tuple>

namespace {

// One corrupted copy of a stored file: `name` labels traces and failures, `bytes` is what gets
// written to disk, and a set `mustFail` makes AnalyseAndCheck report an error if the analysis
// succeeds; left false, either outcome passes as long as the checks for that outcome hold.
struct Mutant
{
    std::string name;
    std::string bytes;
    bool mustFail = false; // no reader may accept it
};

// Numbers no reader should take at face value.
const std::vector<std::string> HostileNumbers = {
    "nan", "-nan", "inf", "-inf", "1e999", "-1e999", "1e300", "-1e300", "1e38", "3.5e38", "-3.5e38",
    "1e-320", "-1e-320", "99999999999999999999999", "-2147483649", "4294967296", "-5E+20", "0", "-0", "1e",
    "..", "--1", "0x10", "1,5", ""};

// A fixed-seed set of mutations of a valid file. Counts stay fixed, so a run is repeatable.
class Mutations
{
public:
    // Every random choice below comes from rng_, so the same seed and the same sequence of method
    // calls give the same mutants; calling the methods in another order changes them. Mutants pile
    // up in out_ in call order.
    explicit Mutations(std::string valid, std::uint32_t seed) : valid_(std::move(valid)), rng_(seed) {}

    // Truncations at `count` lengths; those at or before `needed` must fail.
    void Truncations(int count, std::size_t needed)
    {
        // An empty file is always expected to fail.
        out_.push_back({"empty", "", true});
        for (int k = 0; k < count; ++k) {
            // The first half of the cuts are evenly spaced from 0 and the rest are random: with
            // count 40 and a 10000-byte file, k = 0..19 cut at 0, 500, ..., 9500 and k = 20..39 at
            // random lengths below 10000. Every cut is shorter than the file, so the whole valid
            // file never appears here.
            std::size_t n = k < count / 2 ? valid_.size() * static_cast<std::size_t>(k) / static_cast<std::size_t>(count / 2)
                                          : Below(valid_.size());
            out_.push_back({"truncated at " + std::to_string(n), valid_.substr(0, n), n <= needed});
        }
    }
    void ByteFlips(int count)
    {
        for (int k = 0; k < count; ++k) {
            std::string b = valid_;
            // One to four positions, each set to a random byte, and a position may be hit twice.
            // None is marked mustFail, so either outcome is accepted.
            const int flips = 1 + static_cast<int>(Below(4));
            for (int f = 0; f < flips; ++f)
                b[Below(b.size())] = static_cast<char>(Below(256));
            out_.push_back({"byte flips " + std::to_string(k), b});
        }
    }
    // Replaces a random number of the text by a hostile one.
    void Numbers(int count)
    {
        // Records each maximal run of digits, '.', '-', '+' and 'E' as (start, length); a lone
        // hyphen or dot in ordinary text counts as a run too.
        std::vector<std::pair<std::size_t, std::size_t>> tokens;
        for (std::size_t i = 0; i < valid_.size();) {
            if (!IsNumberChar(valid_[i])) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < valid_.size() && IsNumberChar(valid_[j]))
                ++j;
            tokens.emplace_back(i, j - i);
            i = j;
        }
        // Each mutant starts again from the valid text and replaces one randomly chosen run by one
        // hostile number, so only one number differs; the same run may be picked twice, and a file
        // with no runs gives no mutants.
        for (int k = 0; k < count && !tokens.empty(); ++k) {
            const auto [at, length] = tokens[Below(tokens.size())];
            const std::string& number = HostileNumbers[Below(HostileNumbers.size())];
            std::string b = valid_;
            b.replace(at, length, number);
            out_.push_back({"number '" + number + "' at " + std::to_string(at), b});
        }
    }
    // Lines left out or doubled, a very long line, bytes that are not UTF-8 (NUL among them).
    void Lines(int count)
    {
        // Offsets of the first byte of each line; the i + 1 < size bound keeps a final newline
        // from adding an empty last line.
        std::vector<std::size_t> starts{0};
        for (std::size_t i = 0; i + 1 < valid_.size(); ++i)
            if (valid_[i] == '\n')
                starts.push_back(i + 1);
        for (int k = 0; k < count; ++k) {
            // The chosen line runs from a up to and including its newline, or to the end of the
            // text for a last line without one.
            const std::size_t a = starts[Below(starts.size())];
            const std::size_t e = valid_.find('\n', a);
            const std::size_t b = e == std::string::npos ? valid_.size() : e + 1;
            std::string m = valid_;
            // k % 4 picks the change in turn: 0 drops the line, 1 doubles it, 2 inserts a long
            // extra line ending in CR LF before it (300000 '7' characters when k % 8 == 2, as for
            // k = 2, otherwise 100000 blanks, as for k = 6), and 3 inserts five bytes at a random
            // offset inside the line.
            switch (k % 4) {
            case 0: m.erase(a, b - a); break;
            case 1: m.insert(a, valid_.substr(a, b - a)); break;
            case 2: m.insert(a, std::string(k % 8 == 2 ? 300000 : 100000, k % 8 == 2 ? '7' : ' ') + "\r\n"); break;
            // The explicit length keeps the NUL and the byte after it; read as a plain C string
            // the literal would stop after three bytes.
            default: m.insert(a + Below(b - a), std::string("\xff\xfe\x80\x00\xc3", 5)); break;
            }
            out_.push_back({"line change " + std::to_string(k) + " at " + std::to_string(a), m});
        }
    }
    // Every occurrence of `text` left out.
    void Without(const std::string& text, bool mustFail)
    {
        std::string b = valid_;
        // The search resumes where the match was erased, so the text that moved into its place is
        // searched as well.
        for (std::size_t at = b.find(text); at != std::string::npos; at = b.find(text, at))
            b.erase(at, text.size());
        out_.push_back({"without " + text, b, mustFail});
    }

    const std::vector<Mutant>& All() const { return out_; }

private:
    static bool IsNumberChar(char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'E'; }
    // Remainder of the 32-bit draw, with 0 returned for n == 0 instead of taking a remainder by
    // zero.
    std::size_t Below(std::size_t n) { return n == 0 ? 0 : rng_() % n; }

    std::string valid_;
    std::mt19937 rng_;
    std::vector<Mutant> out_;
};

// Binary mode keeps CR LF pairs and NUL bytes as they are, so the comparison against a mutant's
// bytes is exact.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    // Truncating keeps a shorter mutant from ending with the tail of a longer earlier file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A point passes only when all three coordinates are finite.
bool Finite(const SurfacePoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// First grid of the model holding a NaN or an infinity, or empty.
std::string GridWithNonFinite()
{
    // Scans the eight point grids in the listed order and then the weight grid, returning the
    // first offender's name so the failure names it; an empty string means every checked value was
    // finite, and a grid of size 0 passes.
    const CorneaModelState& m = CorneaModel;
    const std::vector<std::pair<const char*, const Grid<SurfacePoint>*>> grids = {
        {"height", &m.CornealHeightGrid},     {"axial", &m.AxialCurvatureGrid},
        {"tangential", &m.TangentialCurvatureGrid}, {"power", &m.AxialPowerGrid},
        {"local radius", &m.LocalRadiusGrid}, {"rotated", &m.RotatedHeightGrid},
        {"detilted", &m.DetiltedAxialGrid},   {"residual", &m.SplineResidualGrid}};
    for (const auto& [name, grid] : grids)
        for (std::size_t k = 0; k < grid->Size(); ++k)
            if (!Finite(grid->Data()[k]))
                return name;
    for (std::size_t k = 0; k < m.PointWeightGrid.Size(); ++k)
        if (!std::isfinite(m.PointWeightGrid.Data()[k]))
            return "weights";
    return {};
}

bool SimKFinite()
{
    // Fifteen values: seven from the instrument record and eight from the final one; the first
    // non-finite one gives false.
    const InstrumentSimKRecord& i = InstrumentSimK;
    const FinalSimKRecord& f = FinalSimK;
    for (double v : {i.FlatR0, i.SteepR0, i.FlatAxis, i.SteepE, i.FlatE, i.SteepP, i.FlatP, f.FlatR0, f.FlatP,
                     f.FlatE, f.SteepR0, f.SteepP, f.SteepE, f.FlatAxis, f.TiltDegrees})
        if (!std::isfinite(v))
            return false;
    return true;
}

// The five exam values that AnalyseAndCheck presets to sentinels; after a successful analysis each
// must be finite.
bool ExamFinite(const ExamRecord& e)
{
    return std::isfinite(e.R0Flat) && std::isfinite(e.R0Steep) && std::isfinite(e.PFlat) &&
           std::isfinite(e.PSteep) && std::isfinite(e.FlatAxis);
}

} // namespace

class Robustness : public TopographyTest
{
protected:
    void SetUp() override
    {
        TopographyTest::SetUp();
        // The case stops here if the analyser cannot be set up, since no exam could then be
        // analysed.
        ASSERT_TRUE(InitialiseAnalyser());
        // Exam files go under the case's own temporary folder, which the base fixture removes in
        // TearDown.
        ExamFilesDir = (folder / "exams").string();
        std::filesystem::create_directories(ExamFilesDir);
        // A small zone keeps each of the hundreds of fits quick.
        CorneaModel.AnalysisZone = 2.0;
    }
    std::string ExamFile(const std::string& name) const { return ExamFilesDir + "/" + name; }

    // Analyses the exam as stored and checks the outcome; `stored` maps each file of the
    // exam to the bytes it must still hold afterwards.
    void AnalyseAndCheck(const Mutant& mu, const std::string& topographer, const std::string& fileName,
                         const std::string& spare2, const std::vector<std::pair<std::string, std::string>>& stored)
    {
        // Every failure below is labelled with the topographer and the mutant's name.
        SCOPED_TRACE(topographer + ": " + mu.name);
        // Cleared so the message check sees only what this analysis reports.
        ui.messages.clear();
        CurrentExam = ExamRecord{};
        // A marker current exam: a failed analysis must leave it in place.
        CurrentExam.strExamID = "EARLIER";
        ExamRecord exam;
        exam.strExamID = "X";
        exam.Topographer = topographer;
        exam.FileName = fileName;
        exam.Spare2 = spare2;
        // Distinct sentinels from 1.5 to 5.5 show whether a failed analysis wrote anything back
        // into the exam.
        exam.R0Flat = 1.5;
        exam.R0Steep = 2.5;
        exam.PFlat = 3.5;
        exam.PSteep = 4.5;
        exam.FlatAxis = 5.5;
        AnalyseExam(exam);
        // On success the mutant must not be one that has to fail, and the exam, the sim K and
        // every model grid must be finite.
        if (CorneaModel.AnalysisOK) {
            EXPECT_FALSE(mu.mustFail) << "a broken file was reported as analysed";
            EXPECT_TRUE(ExamFinite(exam));
            EXPECT_TRUE(SimKFinite());
            EXPECT_EQ(GridWithNonFinite(), "");
        } else {
            // On failure three of the sentinels and the earlier current exam must be unchanged,
            // and at least one message must have been shown.
            EXPECT_EQ(exam.R0Flat, 1.5);
            EXPECT_EQ(exam.PSteep, 4.5);
            EXPECT_EQ(exam.FlatAxis, 5.5);
            EXPECT_EQ(CurrentExam.strExamID, "EARLIER");
            EXPECT_FALSE(ui.messages.empty()) << "a failed analysis was not reported";
        }
        // Whatever the outcome, each listed file must still hold exactly its bytes; EXPECT_TRUE on
        // the comparison keeps a failure from printing whole files.
        for (const auto& [path, bytes] : stored)
            EXPECT_TRUE(ReadAll(path) == bytes) << path << " was changed";
    }
};

TEST_F(Robustness, MutatedMedmontExportsNeverCrash)
{
    KnownCornea cornea;
    cornea.R0Steep = 7.6;
    cornea.P = 0.8;
    cornea.FlatAxis = 20;
    const std::string path = ExamFile("exam.mxf");
    // The valid export comes from the writer for a known cornea, so every mutant starts from
    // readable bytes.
    WriteMedmontExport(path, cornea);
    const std::string valid = ReadAll(path);
    // A file cut before the last blank of the axial block's last row lacks a value.
    const std::size_t lastRow = valid.rfind("      </Data>");
    // lastRow is where the last closing </Data> line begins; needed is the last blank found by
    // searching back from three bytes before it.
    const std::size_t needed = valid.rfind(' ', lastRow - 3);

    // A fixed seed gives the same mutants on every run.
    Mutations mutations(valid, 1101);
    mutations.Truncations(40, needed);
    mutations.ByteFlips(50);
    mutations.Numbers(60);
    mutations.Lines(24);
    // Dropping a grid tag or <Data> is marked mustFail. Dropping the sim K tags, field IDs, values
    // or the patient text may go either way.
    for (const char* tag : {"<CornealHeight>", "<TangentialCurvature>", "<AxialCurvature>", "<Data>"})
        mutations.Without(tag, true);
    for (const char* tag : {"<SteepK>", "<FlatK>", "<FlatAngle>", "<FieldID>", "<Value>", "E300PatientTest"})
        mutations.Without(tag, false);
    // 1 empty + 40 cuts + 50 flips + 60 numbers + 24 line changes + 10 removals = 185; the count
    // falls short only if the file had no number runs for Numbers to replace.
    ASSERT_GT(mutations.All().size(), 180u);

    for (const Mutant& mu : mutations.All()) {
        WriteAll(path, mu.bytes);
        // Only the export is stored for Medmont, and it must still hold the mutant's bytes.
        AnalyseAndCheck(mu, "Medmont", "exam.mxf", "", {{path, mu.bytes}});
        // The instrument's own values are read whatever became of the grids.
        ExamRecord exam;
        exam.Topographer = "Medmont";
        exam.FileName = "exam.mxf";
        // The sim K path runs even after a failed analysis, and FinaliseSimK must then leave only
        // finite values.
        ReadInstrumentSimK(exam);
        FinaliseSimK("Medmont");
        EXPECT_TRUE(SimKFinite()) << mu.name;
    }

    // A folder where the stored file belongs.
    std::filesystem::remove(path);
    // With a folder at the file's path the analysis must fail, and there is no file whose bytes
    // can be compared.
    std::filesystem::create_directories(path);
    AnalyseAndCheck({"folder in place of the file", "", true}, "Medmont", "exam.mxf", "", {});
}

TEST_F(Robustness, MutatedOculusPairsNeverCrash)
{
    KnownCornea cornea;
    cornea.P = 0.8;
    cornea.MeasuredRadius = 2.5; // fewer lines keep the hundreds of readings quick
    const std::string stem = ExamFile("OC");
    WriteOculusPair(stem, cornea, 26);
    // Both valid files are kept so that each mutant of one can be paired with the other's good
    // bytes.
    const std::string cor = ReadAll(stem + ".COR"), crv = ReadAll(stem + ".CRV");

    int cases = 0;
    // Each file of the pair is mutated in turn, while the other is rewritten with its valid bytes
    // before every reading.
    for (const std::string& which : {std::string(".COR"), std::string(".CRV")}) {
        const std::string& valid = which == ".COR" ? cor : crv;
        // Separate seeds give the two files different random choices.
        Mutations mutations(valid, which == ".COR" ? 2202 : 3303);
        // With needed 0, only the empty file and the cut at length 0 are marked mustFail.
        mutations.Truncations(20, 0);
        mutations.ByteFlips(30);
        mutations.Numbers(40);
        mutations.Lines(12);
        for (const Mutant& mu : mutations.All()) {
            SCOPED_TRACE(which + " " + mu.name);
            WriteAll(stem + ".COR", which == ".COR" ? mu.bytes : cor);
            WriteAll(stem + ".CRV", which == ".CRV" ? mu.bytes : crv);
            Grid<float> P, T, Z, D;
            // A reading that succeeds must give four grids with only finite values; a reading that
            // fails is accepted here.
            if (ReadOculusPair(stem, P, T, Z, D)) {
                for (const Grid<float>* g : {&P, &T, &Z, &D})
                    for (std::size_t k = 0; k < g->Size(); ++k)
                        ASSERT_TRUE(std::isfinite(g->Data()[k]));
            }
            // Each fit takes a tenth of a second: a sample of the cases goes end to end.
            if (++cases % 40 == 0)
                AnalyseAndCheck({which + " " + mu.name, mu.bytes, mu.mustFail && which == ".COR"}, "Oculus", "OC",
                                "0.80 7.80 7.80 0", {{stem + which, mu.bytes}});
            // Reading alone must not rewrite the mutated file either.
            EXPECT_TRUE(ReadAll(stem + which) == mu.bytes);
        }
    }
    // Each file gives 1 + 20 + 30 + 40 + 12 = 103 mutants, 206 in all, when both files have number
    // runs.
    EXPECT_GT(cases, 200);

    // One of the pair a folder, or missing.
    WriteAll(stem + ".CRV", crv);
    std::filesystem::remove(stem + ".COR");
    AnalyseAndCheck({"no .COR", "", true}, "Oculus", "OC", "", {{stem + ".CRV", crv}});
    std::filesystem::create_directories(stem + ".COR");
    AnalyseAndCheck({"folder as .COR", "", true}, "Oculus", "OC", "", {{stem + ".CRV", crv}});
}

TEST_F(Robustness, OculusNumberTooLargeForASingleStopsTheReading)
{
    KnownCornea cornea;
    const std::string stem = ExamFile("BIG");
    WriteOculusPair(stem, cornea);
    Grid<float> P, T, Z, D;
    // The unaltered pair must read, so each failure below comes from its one altered number.
    ASSERT_TRUE(ReadOculusPair(stem, P, T, Z, D));
    const std::string cor = ReadAll(stem + ".COR"), crv = ReadAll(stem + ".CRV");
    // Distance 1e300 in columns 11-15; a sag of 1e39 in the last 15; a radius so small
    // its power (337.5 / 1e-40) overflows a single.
    std::string bigDistance = cor;
    // The first CR LF ends the first line; 2 more bytes reach the start of the second line and 10
    // more reach its column 11, where five characters become 1e300.
    bigDistance.replace(bigDistance.find("\r\n") + 2 + 10, 5, "1e300");
    // Appended rows carry the overflowing value in their last column.
    const std::string bigSag = cor + "     1     0.10             1e39\r\n";
    const std::string tinyRadius = crv + "     1     0.10          1e-40     7.800\r\n";
    // Each case pairs a .COR text with a .CRV text: two use an altered .COR and one uses the
    // altered .CRV.
    for (const auto& [name, c, v] : {std::tuple{"distance", bigDistance, crv}, std::tuple{"sag", bigSag, crv},
                                     std::tuple{"radius", cor, tinyRadius}}) {
        SCOPED_TRACE(name);
        WriteAll(stem + ".COR", c);
        WriteAll(stem + ".CRV", v);
        // The reader must refuse each pair outright, and the analysis must then fail with exactly
        // one message of that text.
        EXPECT_FALSE(ReadOculusPair(stem, P, T, Z, D));
        ui.messages.clear();
        ExamRecord exam;
        exam.Topographer = "Oculus";
        exam.FileName = "BIG";
        AnalyseExam(exam);
        EXPECT_FALSE(CorneaModel.AnalysisOK);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Analysis was unsuccessful");
    }
}

TEST_F(Robustness, HostileOculusSimKTextsGiveFiniteSimK)
{
    std::mt19937 rng(4404);
    std::vector<std::string> texts = {"", " ", ";;;;;;;;;;;;;;;;", "1 2 3", "a b c d"};
    // Five fixed texts plus 200 built from hostile numbers: odd k give 16 to 19 fields joined by
    // semicolons, and even k give four fields joined by blanks.
    for (int k = 0; k < 200; ++k) {
        std::string t;
        const bool line = k % 2 == 1;
        const int fields = line ? 16 + static_cast<int>(rng() % 4) : 4;
        for (int f = 0; f < fields; ++f) {
            if (f)
                t += line ? ";" : " ";
            t += HostileNumbers[rng() % HostileNumbers.size()];
        }
        texts.push_back(t);
    }
    for (const std::string& t : texts) {
        ExamRecord exam;
        exam.Topographer = "Oculus";
        // The text goes in through Spare2 with no file name set; whatever is read from it, the
        // final values must be finite.
        exam.Spare2 = t;
        ReadInstrumentSimK(exam);
        FinaliseSimK("Oculus");
        EXPECT_TRUE(SimKFinite()) << t;
    }
}

TEST_F(Robustness, MedmontSimKNumberTooLargeStopsTheReading)
{
    KnownCornea cornea;
    const std::string path = ExamFile("exam.mxf");
    WriteMedmontExport(path, cornea);
    const std::string valid = ReadAll(path);
    // Copies the valid export and replaces whatever lies between the end of `from` and the next
    // `to` with `by`.
    auto replaced = [&](const std::string& from, const std::string& to, const std::string& by) {
        std::string b = valid;
        const std::size_t a = b.find(from) + from.size();
        b.replace(a, b.find(to, a) - a, by);
        return b;
    };
    // Start of the field whose value the first two cases replace.
    const std::string eccentricity = "<FieldID>{9D2BE74B-8D33-462F-BB23-F3F40D499698}</FieldID><Value>";
    // K 337.5 D is a radius of 1 mm; what the reading stops at stays 0 (the export holds
    // its numbers to about 9 digits).
    struct Case
    {
        std::string bytes;
        double steepR0, flatAxis, flatE;
    };
    // A hostile eccentricity or flat angle leaves SteepR0 at 7.8 and FlatAxis and FlatE at 0. A
    // SteepK of 1e-320 gives SteepR0 0, while FlatE is still read as sqrt(1 - P).
    const Case cases[] = {
        {replaced(eccentricity, "</Value>", "1e200"), 7.8, 0, 0},
        {replaced(eccentricity, "</Value>", "-1e300"), 7.8, 0, 0},
        {replaced("<FlatAngle>", "</FlatAngle>", "1e307"), 7.8, 0, 0},
        {replaced("<SteepK>", "</SteepK>", "1e-320"), 0, 0, std::sqrt(1 - cornea.P)},
        {replaced("<SteepK>", "</SteepK>", "337.5"), 1, 0, std::sqrt(1 - cornea.P)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.substr(c.bytes.find("<Data>"), 300));
        WriteAll(path, c.bytes);
        ExamRecord exam;
        exam.Topographer = "Medmont";
        exam.FileName = "exam.mxf";
        ReadInstrumentSimK(exam);
        EXPECT_NEAR(InstrumentSimK.SteepR0, c.steepR0, 1e-6);
        // FlatAxis is compared exactly, because a refused angle must stay exactly 0.
        EXPECT_EQ(InstrumentSimK.FlatAxis, c.flatAxis);
        EXPECT_NEAR(InstrumentSimK.FlatE, c.flatE, 1e-6);
        FinaliseSimK("Medmont");
        EXPECT_TRUE(SimKFinite());
    }
}
