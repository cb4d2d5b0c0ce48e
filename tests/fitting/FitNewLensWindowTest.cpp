/*
 * Drives frmFitNewLens on an analysed exam of one toric cornea, either typed or written as a
 * Medmont export and imported. The fixture builds the patient, analyses the exam as the main
 * window would and checks the sim-K radii, so both sources reach each test with the same cornea.
 * Tests choose a design through the combo, press Suggest, Apply, Edit or Cancel, and then read
 * pixels of the fluorescein, tear layer and topography pictures, the labels and the Lens rows. The
 * de-tilt tests run on the Medmont exam only: they swap in a freeform lens through the fake editor
 * and check how the tilt wheel, axis marker and re-centre tool change CorneaModel.
 */
#include "FitTestEnv.h"
#include "SyntheticTopography.h"
#include "TreeTestEnv.h"
#include "WindowTestSupport.h"
#include "common/NumberFormat.h"
#include "common/Preferences.h"
#include "database/PatientStore.h"
#include "engine/FreeformLens.h"
#include "fitting/TopographyMap.h"
#include "fitting/frmFitNewLens.h"
#include "import/MedmontImport.h"
#include "topography/Analyser.h"
#include "topography/CorneaModel.h"
#include "topography/views/ColourMaps.h"
#include "topography/views/PictureBox.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <filesystem>

namespace {

// The right eye of one patient (spectacle Rx -2.25 / -0.50 x 180 at 12 mm, add +1.50) on a
// toric cornea, 7.80 / 7.45 mm with the flat meridian at 180 degrees and p 0.8: a typed exam,
// or a Medmont export of that cornea imported as the topographer hands it over. The exam is
// analysed as the main window shows it.
class AssistantOnExam : public TreeTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        TreeTest::SetUp();
        LoadDesignTables();
        // The analyser is initialised before any exam is analysed.
        ASSERT_TRUE(InitialiseAnalyser());
        SetWindowLauncher(&editors);
        if (std::string(GetParam()) == "Medmont")
            ImportMedmont();
        else
            AddTyped();
        // The add is set on the loaded patient, after either source has filled CurrentPatient.
        CurrentPatient.rt_reading_add = 1.5;
        ASSERT_EQ(CurrentPatient.RightExamCount, 1);
        // RightExams is indexed from 1, and the one exam is the one just added.
        CurrentExam = CurrentPatient.RightExams(1);
        AnalyseExam(CurrentExam);
        ASSERT_TRUE(CorneaModel.AnalysisOK);
        // Both sources must give the same radii, to 0.001 mm, for the shared expectations below to
        // hold.
        ASSERT_NEAR(FinalSimK.FlatR0, 7.80, 1e-3);
        ASSERT_NEAR(FinalSimK.SteepR0, 7.45, 1e-3);
        CurrentMapType = MapType::Axial;
        // Clearing here leaves each test counting only its own messages.
        ui.messages.clear();
    }
    void TearDown() override
    {
        SetWindowLauncher(nullptr);
        TreeTest::TearDown();
    }

    void ImportMedmont()
    {
        KnownCornea cornea;
        cornea.R0 = 7.80;
        cornea.R0Steep = 7.45;
        cornea.P = 0.8;
        // Axis 0 here names the same meridian as the typed exam's 180.
        cornea.FlatAxis = 0;
        MedmontExportOptions o;
        o.WithPatient = true;
        o.Patient.HasLeft = false;
        std::filesystem::create_directories(Root().toStdString() + "/exports");
        std::string path = Root().toStdString() + "/exports/exam.mxf";
        WriteMedmontExport(path, cornea, o);
        PatientRecord patient;
        int32_t left = 0, right = 0;
        // The import fills the patient and passes back the left and right exam counts through the
        // two out arguments.
        ASSERT_EQ(ImportMedmontExam(path, patient, left, right, 0), MedmontImported);
        CurrentPatient = patient;
    }
    void AddTyped()
    {
        PatientRecord p;
        std::string source = "SRC-Typed";
        FindOrAddPatient(source, p, 0);
        p.FirstName = "Ada";
        p.LastName = "Lovelace";
        p.rt_sph_pwr = -2.25;
        p.rt_cyl_pwr = -0.5;
        p.rt_axis = 180;
        p.rt_bvd = 12;
        ExamRecord typed;
        typed.strExamID = "TYPED";
        typed.Topographer = "Manual";
        typed.R0Flat = 7.80;
        typed.R0Steep = 7.45;
        typed.PFlat = typed.PSteep = 0.8;
        typed.FlatAxis = 180;
        p.RightExams.Add(typed);
        p.RightExamCount = 1;
        // The patient is saved and then loaded again, so the exam comes back with its database
        // ids.
        ASSERT_TRUE(DBSave(p, false));
        ASSERT_TRUE(LoadPatient(p));
        CurrentPatient = p;
    }

    // setCurrentIndex does not emit activated, so the user's choice is emitted by hand.
    static void Choose(frmFitNewLens& w, int index)
    {
        auto* combo = Child<QComboBox>(&w, "cmbDesign");
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static void Press(frmFitNewLens& w, const char* button) { Child<QPushButton>(&w, button)->click(); }
    static bool Enabled(frmFitNewLens& w, const char* button) { return Child<QPushButton>(&w, button)->isEnabled(); }

    FakeEditors editors;
};

QColor At(const PictureBox* box, int x, int y)
{
    // Pic is reached through a non-const pointer, so the const is cast away.
    return QColor(const_cast<PictureBox*>(box)->Pic().Image().pixel(x, y));
}

// Pixels of the fluorescein green (no red, no blue) within `radius` pixels of the centre.
int GreenPixelsWithin(PictureBox* box, double radius)
{
    const QImage& image = box->Pic().Image();
    const double cx = image.width() / 2.0, cy = image.height() / 2.0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // Only pure green counts, with zero red and zero blue, so blended or black pixels do
            // not.
            if (std::hypot(x - cx, y - cy) < radius && c.red() == 0 && c.blue() == 0 && c.green() > 0)
                ++n;
        }
    return n;
}

// A count of 0 means the picture is entirely that one colour.
int PixelsOtherThan(PictureBox* box, QColor colour)
{
    const QImage& image = box->Pic().Image();
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += QColor(image.pixel(x, y)) != colour;
    return n;
}

bool InPalette(QColor c, const MapPaletteType& palette)
{
    for (const RgbColour& p : palette)
        if (ColourOf(p) == c)
            return true;
    return false;
}

// The pictures are 300 pixels square: 12 mm across, 25 pixels a millimetre.
constexpr double PixelsPerMm = 25;

} // namespace

// Every test of the fixture runs once on each source.
INSTANTIATE_TEST_SUITE_P(TypedAndMedmont, AssistantOnExam, ::testing::Values("Typed", "Medmont"));

TEST_P(AssistantOnExam, SuggestDrawsTheMapAndTheLensOnTheCorneaForEachFamily)
{
    frmFitNewLens w;
    auto* flu = Child<PictureBox>(&w, "picFlu");
    auto* under = Child<PictureBox>(&w, "picFluUnder");
    auto* tear = Child<PictureBox>(&w, "picTearLayer");
    auto* map = Child<PictureBox>(&w, "picTopography");
    // the map of the exam from the start, no lens yet
    EXPECT_TRUE(InPalette(At(map, 160, 140), CorneaModel.ReversedMapPalette));
    // Before any suggestion, the fluorescein picture is tagged Blank and is all black.
    EXPECT_EQ(flu->Pic().Tag, "Blank");
    EXPECT_EQ(PixelsOtherThan(flu, Qt::black), 0);

    // toric by 0.35 mm: every family takes its toric variant where it has one
    const struct
    {
        int index;
        int code;
    } families[] = {{1, 403}, {2, 404}, {3, 411}, {4, 402}, {5, 407}, {6, 406}, {7, 72}};
    for (const auto& f : families) {
        Choose(w, f.index);
        Press(w, "cmdSuggest");
        ASSERT_EQ(CurrentLens.design_id, f.code) << f.index << (ui.messages.empty() ? "" : ui.messages.back().text);
        EXPECT_EQ(flu->Pic().Tag, "Drawn") << f.index;
        // The lens radius in pixels: a 9.6 mm lens gives 4.8 x 25 = 120 pixels.
        const double lensRadius = CurrentLens.back_surface.d(CurrentLens.back_surface.n) / 2 * PixelsPerMm;
        EXPECT_GT(GreenPixelsWithin(under, lensRadius), 1000) << f.index;
        // No green lies more than 2 pixels outside the lens edge, so the fluorescein stays within
        // the lens.
        EXPECT_EQ(GreenPixelsWithin(under, 300) - GreenPixelsWithin(under, lensRadius + 2), 0) << f.index;
        // The corner outside the lens stays black.
        EXPECT_EQ(At(flu, 4, 4), QColor(Qt::black)) << f.index;
        EXPECT_GT(PixelsOtherThan(tear, Qt::white), 100) << f.index; // the profile
        // Suggest leaves the topography map in the map's own palette.
        EXPECT_TRUE(InPalette(At(map, 160, 140), CorneaModel.ReversedMapPalette));
        EXPECT_TRUE(Enabled(w, "cmdApply"));
        EXPECT_TRUE(Enabled(w, "cmdEditLens"));
        // Each Suggest lowers every busy indicator it raises.
        EXPECT_EQ(ui.busyDepth, 0);
    }
    // only Nimbra warns of the toric cornea
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("K-readings suggest that a toric is required.", 0), 0u);
    SaveShot(&w, (std::string("frmFitNewLens-") + GetParam() + ".png").c_str());

    // a design change takes the lens off the pictures
    Choose(w, 1);
    EXPECT_EQ(flu->Pic().Tag, "Blank");
    EXPECT_EQ(PixelsOtherThan(flu, Qt::black), 0);
    EXPECT_EQ(PixelsOtherThan(tear, Qt::white), 0);
    // The lens labels are emptied with the pictures.
    EXPECT_EQ(Child<QLabel>(&w, "lblLensBOZR")->text(), "");
}

TEST_P(AssistantOnExam, TheCornealModelSummaryShowsTheRowsOfTheModelMode)
{
    frmFitNewLens w;
    const std::string tilt = LabelText(&w, "lblMapTilt");
    const std::string style = LabelText(&w, "lblSimKStyle");
    // The global mode is saved here and put back at the end so later tests see it unchanged.
    const int32_t mode = CornealModelMode;
    CornealModelMode = 0;
    // Mode 0 has no texts, so the style label keeps what it showed before.
    w.ShowCornealModelSummary();
    EXPECT_EQ(LabelText(&w, "lblSimKStyle"), style);
    CornealModelMode = 1;
    w.ShowCornealModelSummary();
    EXPECT_EQ(LabelText(&w, "lblSimKStyle"), "r0 = Source, e = Median");
    EXPECT_EQ(LabelText(&w, "lblSimKFlatE").substr(0, 8), "0.450 @ ");
    EXPECT_EQ(LabelText(&w, "lblSimKSteepE").substr(0, 8), "0.450 @ ");
    CurrentExam.PFlat = 0.84;
    CurrentExam.PSteep = 1.2;
    // Mode 3 reads the current exam's p values: 0.84 gives e = 0.400, and 1.2 leaves no e.
    CornealModelMode = 3;
    w.ShowCornealModelSummary();
    EXPECT_EQ(LabelText(&w, "lblSimKStyle"), "r0, e = Calculated");
    EXPECT_EQ(LabelText(&w, "lblSimKFlatE").substr(0, 8), "0.400 @ ");
    EXPECT_EQ(LabelText(&w, "lblSimKSteepE"), "UNDEFINED");
    // Showing the summary never touches the tilt label.
    EXPECT_EQ(LabelText(&w, "lblMapTilt"), tilt);
    CornealModelMode = mode;
}

TEST_P(AssistantOnExam, SuggestEditSaveAndClose)
{
    frmFitNewLens w;
    w.show();
    Choose(w, 1);
    Press(w, "cmdSuggest");
    ASSERT_EQ(CurrentLens.design_id, 403);
    const double suggested = CurrentLens.bvp;
    // Apply writes one Lens row and disables itself.
    Press(w, "cmdApply");
    EXPECT_FALSE(Enabled(w, "cmdApply"));
    EXPECT_EQ(Count("Lens"), 1);
    const int id = CurrentLens.id;
    EXPECT_GT(id, 0);

    Press(w, "cmdEditLens"); // the editor takes the power one step down
    EXPECT_EQ(editors.opened, std::vector<int>{403});
    EXPECT_NEAR(CurrentLens.bvp, suggested - 0.25, 1e-9);
    // The BVP label starts with the edited power in the window's signed format.
    EXPECT_EQ(LabelText(&w, "lblLensBVP").rfind(Format(suggested - 0.25, " +#0.00 ; -#0.00 ; #0 "), 0), 0u);
    EXPECT_EQ(Child<PictureBox>(&w, "picFlu")->Pic().Tag, "Drawn");
    EXPECT_TRUE(Enabled(w, "cmdApply"));

    Press(w, "cmdApply");
    EXPECT_EQ(Count("Lens"), 1);
    // The second Apply updates the same row, which still belongs to the current exam.
    EXPECT_NEAR(One("SELECT bvp FROM Lens WHERE id=?", {id}).toDouble(), suggested - 0.25, 1e-9);
    EXPECT_EQ(One("SELECT ExamID FROM Lens WHERE id=?", {id}).toInt(), CurrentExam.id);

    Press(w, "cmdCancel"); // nothing unsaved: no question
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_FALSE(w.isVisible());

    // an unsaved suggestion: Cancel stays, Yes stores it as a second lens and closes
    w.show();
    Choose(w, 6);
    Press(w, "cmdSuggest");
    ASSERT_EQ(CurrentLens.design_id, 406);
    // The first Cancel is answered Cancel and the window stays. The second is answered Yes, which
    // stores the suggestion and closes.
    ui.answers = {MsgAnswer::Cancel, MsgAnswer::Yes};
    Press(w, "cmdCancel");
    EXPECT_TRUE(w.isVisible());
    Press(w, "cmdCancel");
    EXPECT_FALSE(w.isVisible());
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, "Lens parameters have been changed. Do you want to keep the new values?");
    // The stored suggestion is a second lens row beside the first.
    EXPECT_EQ(Count("Lens"), 2);
}

TEST_P(AssistantOnExam, MapKindsFollowTheMainWindowsMap)
{
    // the main window's map, and the procedure that draws the assistant's map of that kind
    const struct
    {
        MapType type;
        void (*draw)(Picture&, Picture&);
    } rows[] = {{MapType::Tangential, DrawTangentialMapAndScale},
                {MapType::Axial, DrawAxialMapAndScale},
                {MapType::AxialPower, DrawPowerMapAndScale},
                {MapType::Height, DrawHeightMapAndScale}};
    for (const auto& r : rows) {
        CurrentMapType = r.type;
        frmFitNewLens w;
        // The expected pictures are drawn here with the same procedure and size, so the images can
        // be compared exactly.
        Picture map(300, 300), scale(44, 300);
        r.draw(map, scale);
        EXPECT_EQ(Child<PictureBox>(&w, "picTopography")->Pic().Image(), map.Image()) << static_cast<int>(r.type);
        EXPECT_EQ(Child<PictureBox>(&w, "picTopographyScale")->Pic().Image(), scale.Image());
        // Suggest draws the same map again
        Choose(w, 6);
        Press(w, "cmdSuggest");
        EXPECT_EQ(Child<PictureBox>(&w, "picTopography")->Pic().Image(), map.Image());
        w.reject();
    }
    Picture map(300, 300), scale(44, 300);
    // Kinds -1 and 4 are not map kinds. DrawTopographyMap still returns true and leaves both
    // pictures blank, wiping the axial map drawn into them.
    for (int kind : {-1, 4}) {
        DrawAxialMapAndScale(map, scale);
        EXPECT_TRUE(DrawTopographyMap(kind, map, scale));
        EXPECT_EQ(map.Image(), Picture(300, 300).Image()) << kind;
        EXPECT_EQ(scale.Image(), Picture(44, 300).Image()) << kind;
    }
}

// The de-tilt view turns measured heights: a typed exam has none.
class DetiltOnMedmont : public AssistantOnExam
{
protected:
    // A Velora suggestion, then an editor that leaves a freeform (quadrant) lens: the
    // de-tilt view and its tools.
    void OpenDetiltView(frmFitNewLens& w)
    {
        // The fake editor replaces the lens with a freeform diagnostic lens, which brings up the
        // de-tilt view.
        editors.edit = [](LensRecord& lens) { ASSERT_TRUE(SetFreeformDiagnosticLens(lens, 25, -3)); };
        Choose(w, 1);
        Press(w, "cmdSuggest");
        Press(w, "cmdEditLens");
        ASSERT_EQ(CurrentLens.design_id, 76);
        EXPECT_TRUE(w.Tools().Shown());
        EXPECT_TRUE(Child<QPushButton>(&w, "cmdManualDeTilt")->isVisibleTo(&w));
        EXPECT_EQ(Child<PictureBox>(&w, "picFlu")->Pic().Tag, "Drawn");
    }
};

INSTANTIATE_TEST_SUITE_P(Medmont, DetiltOnMedmont, ::testing::Values("Medmont"));

TEST_P(DetiltOnMedmont, WithManualDeTiltOffPressesNeverRedrawTheTiltWheel)
{
    frmFitNewLens w;
    OpenDetiltView(w);

    // segment 5 of the wheel (45 degrees), between 5.6 and 5.88 mm from the centre
    const double r = 5.74 * PixelsPerMm;
    // 5.74 mm is 143.5 pixels, so the point is (251.5, 48.5) on the 45-degree line from the centre
    // (150, 150).
    const float x = static_cast<float>(150 + r * std::cos(M_PI / 4));
    const float y = static_cast<float>(150 - r * std::sin(M_PI / 4));
    auto* flu = Child<PictureBox>(&w, "picFlu");
    const QImage before = flu->Pic().Image().copy();
    const SurfacePoint axis = CorneaModel.RotationAxis;
    // Two press, move and release cycles with the wheel off must leave the picture and the
    // rotation axis as they were.
    for (int i = 0; i < 2; ++i) {
        w.picFlu_MouseDown(x, y);
        w.picFlu_MouseMove(x, y);
        w.picFlu_MouseUp();
    }
    EXPECT_EQ(flu->Pic().Image().pixel(int(x), int(y)), before.pixel(int(x), int(y)));
    EXPECT_EQ(At(flu, int(x), int(y)), QColor(Qt::black));
    EXPECT_DOUBLE_EQ(CorneaModel.RotationAxis.x, axis.x);
    EXPECT_DOUBLE_EQ(CorneaModel.RotationAxis.y, axis.y);

    // on: the wheel in its colour, a press highlights the segment, the release tilts once
    Press(w, "cmdManualDeTilt");
    EXPECT_TRUE(w.Tools().TiltWheelMode());
    // Turning manual de-tilt on draws the wheel in its resting colour.
    EXPECT_EQ(At(flu, int(x), int(y)), QColor(50, 100, 50));
    // through the picture's own mouse events this time
    w.show();
    const QPoint at{static_cast<int>(x), static_cast<int>(y)};
    QTest::mousePress(flu, Qt::LeftButton, {}, at);
    // A press turns the segment red, and the release turns it back and tilts the rotation axis.
    EXPECT_EQ(At(flu, at.x(), at.y()), QColor(255, 0, 0));
    QTest::mouseRelease(flu, Qt::LeftButton, {}, at);
    EXPECT_EQ(At(flu, at.x(), at.y()), QColor(50, 100, 50));
    EXPECT_GT(std::hypot(CorneaModel.RotationAxis.x - axis.x, CorneaModel.RotationAxis.y - axis.y), 1e-6);
    SaveShot(&w, "frmFitNewLens-detilt.png");

    // off again: the wheel goes, presses do nothing
    Press(w, "cmdManualDeTilt");
    EXPECT_EQ(At(flu, int(x), int(y)), QColor(Qt::black));
    const SurfacePoint tilted = CorneaModel.RotationAxis;
    w.picFlu_MouseDown(x, y);
    EXPECT_EQ(At(flu, int(x), int(y)), QColor(Qt::black));
    w.picFlu_MouseUp();
    EXPECT_DOUBLE_EQ(CorneaModel.RotationAxis.x, tilted.x);
    // Answering No closes without storing the edited lens.
    ui.answers = {MsgAnswer::No};
    w.reject();
}

TEST_P(DetiltOnMedmont, TheAxisMarkerTurnsTheFlatMeridianAndReCentreMovesTheAxis)
{
    frmFitNewLens w;
    OpenDetiltView(w);
    w.show();
    // the axis marker starts on the 0-degree meridian; dragged to the top it makes 90 degrees flat
    auto* map = Child<PictureBox>(&w, "picTopography");
    const QPoint marker{static_cast<int>(w.AxisMarker.x), static_cast<int>(w.AxisMarker.y)};
    // The marker starts 5.5 mm right of the centre: 150 + 137 = 287.
    EXPECT_EQ(marker, QPoint(150 + static_cast<int>(5.5 * PixelsPerMm), 150));
    QTest::mousePress(map, Qt::LeftButton, {}, marker);
    // Dragging to the top of the map makes the flat meridian 90 degrees, so its cosine is 0 and
    // its sine is 1.
    QTest::mouseMove(map, QPoint(150, 40));
    QTest::mouseRelease(map, Qt::LeftButton, {}, QPoint(150, 40));
    EXPECT_NEAR(CorneaModel.FlatMeridianCos, 0, 1e-6);
    EXPECT_NEAR(CorneaModel.FlatMeridianSin, 1, 1e-6);
    // The marker is put back on its 5.5 mm circle along the new meridian, y = 150 - 137.5, not at
    // the release point 40.
    EXPECT_NEAR(w.AxisMarker.y, 150 - 5.5 * PixelsPerMm, 1);

    // "Manual ReCentre": the next press on the map puts the axis through that point
    Press(w, "cmdReCentre");
    EXPECT_TRUE(w.Tools().ReCentreMode());
    const SurfacePoint centre = CorneaModel.RotationCentre;
    QTest::mousePress(map, Qt::LeftButton, {}, QPoint(175, 150)); // 1 mm right of the centre
    // One press re-centres and ends the mode.
    EXPECT_FALSE(w.Tools().ReCentreMode());
    EXPECT_GT(std::hypot(CorneaModel.RotationCentre.x - centre.x, CorneaModel.RotationCentre.y - centre.y), 1e-6);
    EXPECT_EQ(ui.busyDepth, 0);
    ui.answers = {MsgAnswer::No};
    w.reject();
}
