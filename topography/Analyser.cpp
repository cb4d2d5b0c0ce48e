/*
 * Binds the analysis library and runs one exam through the shared corneal model.
 * InitialiseAnalyser must come first. It registers the sag source, resets the map scales, fills
 * the tilt-wheel settings and both palettes, and binds the three surface splines to empty data, so
 * a library that cannot be bound shows up as false. AnalyseExam clears AnalysisOK and FinalSimK,
 * then hands the file to the reader for the exam's topographer, which fills the CorneaModel grids.
 * It feeds each grid to its spline slot, and only when AnalysisOK is set and every sim K value is
 * finite does it copy the model's sim K into the exam and CurrentExam.
 */
#include "topography/Analyser.h"

#include "common/ExamFiles.h"
#include "common/Preferences.h"
#include "common/UiServices.h"
#include "common/WorkingState.h"
#include "engine/OrthoKSetters.h"
#include "import/formats/InstrumentSimK.h"
#include "topography/CorneaModel.h"
#include "topography/ManualCornea.h"
#include "topography/MapScale.h"
#include "topography/MedmontReader.h"
#include "topography/NumericLibraries.h"
#include "topography/PointQueries.h"
#include "topography/RingReaders.h"
#include "topography/StoredExamRings.h"

#include <cmath>
#include <filesystem>

namespace {

// Sixteen colours of the map scale, running from {0, 0, 100} to {191, 0, 0}. InitialiseAnalyser
// copies them into MapPalette as they stand and into ReversedMapPalette back to front.
constexpr std::array<RgbColour, 16> Palette = {{{0, 0, 100},   {0, 0, 127},   {0, 0, 209},   {0, 45, 255},
                                                 {0, 119, 255}, {0, 198, 255}, {0, 255, 216}, {0, 255, 112},
                                                 {0, 255, 0},   {112, 255, 0}, {216, 255, 0}, {255, 206, 0},
                                                 {255, 142, 0}, {255, 79, 0},  {255, 15, 0},  {191, 0, 0}}};

void Message(const std::string& text)
{
    ShowMessage(text, ProgramTitle, MsgIcon::None);
}

// True when a file of the exam's folder has a name beginning with `stem`. The folder is
// listed; the stored name is never used as a pattern.
bool StoredFileExists(const std::string& folder, const std::string& stem)
{
    // Errors from opening or stepping through the listing are reported through ec instead of being
    // thrown, so an unreadable folder reads as no file.
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // A prefix match: a stem "ab" accepts "ab", "ab.dat" or "abc", while a name shorter than
        // the stem compares unequal; is_regular_file leaves directories out.
        if (name.compare(0, stem.size(), stem) == 0 && it->is_regular_file(ec))
            return true;
    }
    return false;
}

// Sets one surface spline from the first GridPointCount points of a grid; a grid smaller
// than the count is left out.
void SetSplineFrom(const Grid<SurfacePoint>& grid, SplineSlot slot, double missing)
{
    const int32_t n = CorneaModel.GridPointCount;
    // GridPointCount comes from the reader. A negative count, or one larger than the grid (an
    // empty grid with a positive count, say), skips the slot so the library never reads past the
    // block.
    if (n < 0 || static_cast<std::size_t>(n) > grid.Size())
        return;
    try {
        // By Grid's layout the first n elements are the first n points with the first index
        // varying fastest. A library exception is swallowed here and leaves AnalysisOK alone; the
        // sim K check in AnalyseExam decides success.
        AnalysisLib::setSpline(grid.Data(), n, 3, 4, 6.0, slot, missing);
    } catch (const std::exception&) {
    }
}

} // namespace

bool InitialiseAnalyser()
{
    // The orthokeratology fits of the lens engine measure the cornea through this.
    SetMeanSagAlongFlatMeridianSource(MeanSagAlongFlatMeridian);
    // The sag source is registered and the settings filled before the library is touched, so they
    // are in place even when false is returned.
    ResetMapScale();
    CorneaModelState& m = CorneaModel;
    m.TiltStep = 10;
    m.AnalysisZone = 5.3;
    m.TiltWheelRadius = 5.6;
    m.TiltWheelHighlightColour = RgbColour{255, 0, 0};
    m.TiltWheelColour = RgbColour{50, 100, 50};
    m.MapPalette = Palette;
    // Entry i takes Palette[15 - i]: entry 0 gets the last colour and entry 15 the first.
    for (std::size_t i = 0; i < 16; ++i)
        m.ReversedMapPalette[i] = Palette[15 - i];
    SurfacePoint empty;
    // Binding each slot to zero points checks that the library loads. Only LibraryBindError is
    // caught; any other exception passes to the caller. The height slot's missing marker is
    // MissingHeight and the curvature slots' is 0, as in the grids.
    try {
        AnalysisLib::setSpline(&empty, 0, 3, 4, 6.0, SplineSlot::Axial, 0);
        AnalysisLib::setSpline(&empty, 0, 3, 4, 6.0, SplineSlot::Height, MissingHeight);
        AnalysisLib::setSpline(&empty, 0, 3, 4, 6.0, SplineSlot::Tangential, 0);
    } catch (const LibraryBindError&) {
        return false;
    }
    return true;
}

double FlatAxisOfMeridian(double c, double s)
{
    // atan of s / c lies in (-90, 90), with pi taken as 3.1415. For example, (0.5, -0.866) gives
    // about -60, which the next step folds to 120. A zero c would divide by zero, so it maps
    // straight to 90.
    double axis = c != 0 ? std::atan(s / c) * 180 / 3.1415 : 90;
    if (axis < 0)
        axis += 180;
    return axis == 0 ? 0.0 : axis;  // no negative zero
}

void AnalyseExam(ExamRecord& exam)
{
    CorneaModelState& m = CorneaModel;
    m.AnalysisOK = false;
    m.ManualExam = false;
    FinalSimK = FinalSimKRecord{};
    FinalSimK.Topographer = exam.Topographer;

    const std::string& topographer = exam.Topographer;
    // Typed keratometry has no file. BuildManualCornea builds the grids, splines and sim K itself,
    // and the file and sim K checks below are skipped.
    if (topographer == "Manual") {
        BuildManualCornea(exam);
        return;
    }
    const std::string path = ExamFilePath(exam.Spare1, exam.FileName);
    // Spare1 chooses the folder. The name must both resolve to a path and appear in that folder's
    // listing.
    if (path.empty() || !StoredFileExists(ExamFileFolder(exam.Spare1), exam.FileName)) {
        Message("Error: The topography file was not found. Database inconsitency.");
        return;
    }

    // Names must match exactly, case included. An unknown name gets its message and still reaches
    // the checks below, where AnalysisOK, cleared above, makes it fail with "Analysis was
    // unsuccessful".
    if (topographer == "Medmont") {
        ReadMedmontGrids(path);
    } else if (topographer == "Oculus") {
        ReadOculusGrids(path);
    } else if (topographer == "Keratron") {
        LoadKeratronExamMaps(path);
    } else if (topographer == "Zeiss") {
        LoadZeissExamRings(path);
    } else if (topographer == "TopCon") {
        LoadTopConExamRings(path);
    } else {
        Message("Unknown Topographer type: " + topographer);
    }

    // Each slot is refreshed from whatever the reader left in the grids, before success is judged.
    SetSplineFrom(m.AxialCurvatureGrid, SplineSlot::Axial, 0);
    SetSplineFrom(m.CornealHeightGrid, SplineSlot::Height, MissingHeight);
    SetSplineFrom(m.TangentialCurvatureGrid, SplineSlot::Tangential, 0);

    // AnalysisOK alone is not enough: if any of the six values is NaN or infinite, the analysis
    // fails and the flag is cleared so that later code sees the failure.
    const bool finite = std::isfinite(m.SimKFlatP) && std::isfinite(m.SimKSteepP) &&
                        std::isfinite(m.SimKFlatRadius) && std::isfinite(m.SimKSteepRadius) &&
                        std::isfinite(m.FlatMeridianCos) && std::isfinite(m.FlatMeridianSin);
    if (!m.AnalysisOK || !finite) {
        m.AnalysisOK = false;
        if (CurrentLens.design_id != 76)
            Message("Analysis was unsuccessful");
        return;
    }
    exam.PFlat = m.SimKFlatP;
    exam.PSteep = m.SimKSteepP;
    exam.R0Flat = m.SimKFlatRadius;
    exam.R0Steep = m.SimKSteepRadius;
    exam.FlatAxis = FlatAxisOfMeridian(m.FlatMeridianCos, m.FlatMeridianSin);
    // CurrentExam is assigned only after the sim K fields are written, so it carries the new
    // values.
    CurrentExam = exam;
    // A failure in the instrument sim K or its finalisation is swallowed; the exam keeps its
    // analysed sim K and AnalysisOK stays true.
    try {
        ReadInstrumentSimK(exam);
        FinaliseSimK(exam.Topographer);
    } catch (const std::exception&) {
    }
}

void AnalyseImportedExam(ExamRecord& exam)
{
    // AnalyseExam does not reset AnalysisZone, so the chord diameter holds for this analysis and
    // for later fits until something sets it again.
    CorneaModel.AnalysisZone = ChordDiameter;
    AnalyseExam(exam);
}
