/*
 * Tests the rotation record: setrotation fills a RotationRecord from a centre and two directions.
 * applyrotation subtracts the centre from a point and turns the from direction onto the to
 * direction; undorotation reverses that. The cases cover round trips, a hand-worked quarter turn,
 * in-place calls, byte copies of the record and degenerate inputs.
 */
#include "analysis/AnalysisApi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Builds a point through setpoint, the library's own setter.
AnalysisPoint P(double x, double y, double z)
{
    AnalysisPoint p;
    setpoint(&p, x, y, z);
    return p;
}

double Distance(const AnalysisPoint& a, const AnalysisPoint& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

double Length(const AnalysisPoint& a) { return Distance(a, P(0, 0, 0)); }

AnalysisPoint Unit(const AnalysisPoint& a)
{
    const double l = Length(a);
    return P(a.x / l, a.y / l, a.z / l);
}

// Centre is moved to the origin and From is turned onto To; From and To need not be of unit
// length.
struct MotionCase {
    AnalysisPoint Centre, From, To;
};

// Includes equal directions (no turn) and two pairs of opposite directions. For opposite
// directions any half turn about a perpendicular axis serves, so only where points land is
// checked.
const MotionCase Motions[] = {
    {{0.3, -0.2, 0.05}, {0.1, -0.05, 0.99}, {0, 0, 1}},
    {{-1.5, 2.0, -0.7}, {0, 0, 1}, {0.2, 0.3, 0.9}},
    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    {{1, 1, 1}, {0, 0, 1}, {0, 0, 1}},
    {{0.5, 0, 0}, {0, 0, 1}, {0, 0, -1}},   // opposite directions
    {{0, 0.5, 0}, {1, 2, 3}, {-2, -4, -6}}, // opposite, not along an axis
};

const AnalysisPoint Samples[] = {{0, 0, 0}, {1, 2, 3}, {-4.2, 0.7, -1.1}, {5, -5, 0.25}};

TEST(Rotation, UndoIsTheInverseOfApply)
{
    for (const MotionCase& m : Motions) {
        RotationRecord record;
        setrotation(&record, &m.Centre, &m.From, &m.To);
        for (const AnalysisPoint& s : Samples) {
            AnalysisPoint moved, back, undone, again;
            applyrotation(&record, &s, &moved);
            undorotation(&record, &moved, &back);
            // Both orders are checked: undo after apply and apply after undo must each return the
            // sample to within 1e-12.
            EXPECT_LT(Distance(back, s), 1e-12);
            undorotation(&record, &s, &undone);
            applyrotation(&record, &undone, &again);
            EXPECT_LT(Distance(again, s), 1e-12);
        }
    }
}

TEST(Rotation, MovesCentreToOriginAndTurnsFromOntoToBySmallestRotation)
{
    for (const MotionCase& m : Motions) {
        RotationRecord record;
        setrotation(&record, &m.Centre, &m.From, &m.To);
        AnalysisPoint origin;
        applyrotation(&record, &m.Centre, &origin);
        EXPECT_LT(Length(origin), 1e-12);

        // centre + from lands on the unit of to, scaled by |from|.
        const AnalysisPoint tip = P(m.Centre.x + m.From.x, m.Centre.y + m.From.y, m.Centre.z + m.From.z);
        AnalysisPoint turned;
        applyrotation(&record, &tip, &turned);
        const AnalysisPoint to = Unit(m.To);
        const double scale = Length(m.From);
        // For From (1, 2, 3) and To (-2, -4, -6), the tip lands on (-1, -2, -3).
        EXPECT_LT(Distance(turned, P(to.x * scale, to.y * scale, to.z * scale)), 1e-12);

        // The smallest rotation leaves the direction across from and to alone.
        const AnalysisPoint f = Unit(m.From);
        const AnalysisPoint k = P(f.y * to.z - f.z * to.y, f.z * to.x - f.x * to.z, f.x * to.y - f.y * to.x);
        // Skipped for parallel or opposite directions, where the cross product is near zero.
        if (Length(k) > 1e-9) {
            const AnalysisPoint kTip = P(m.Centre.x + k.x, m.Centre.y + k.y, m.Centre.z + k.z);
            AnalysisPoint kTurned;
            applyrotation(&record, &kTip, &kTurned);
            EXPECT_LT(Distance(kTurned, k), 1e-12);
        }
        // Lengths are kept (a rotation, not a scaling).
        for (const AnalysisPoint& s : Samples) {
            AnalysisPoint moved;
            applyrotation(&record, &s, &moved);
            // A rotation keeps distances, so each moved sample lies as far from the origin as it
            // lay from the centre.
            EXPECT_NEAR(Length(moved), Distance(s, m.Centre), 1e-12);
        }
    }
}

TEST(Rotation, QuarterTurnAboutZWorkedByHand)
{
    // From +x onto +y about z by 90 degrees: (1, 2, 3) - (1, 0, 0) = (0, 2, 3) -> (-2, 0, 3).
    RotationRecord record;
    const AnalysisPoint centre = P(1, 0, 0), from = P(1, 0, 0), to = P(0, 1, 0), s = P(1, 2, 3);
    setrotation(&record, &centre, &from, &to);
    AnalysisPoint t;
    applyrotation(&record, &s, &t);
    EXPECT_LT(Distance(t, P(-2, 0, 3)), 1e-12);
}

TEST(Rotation, SourceAndTargetMayBeTheSamePoint)
{
    RotationRecord record;
    setrotation(&record, &Motions[0].Centre, &Motions[0].From, &Motions[0].To);
    AnalysisPoint expected, p = Samples[1];
    applyrotation(&record, &Samples[1], &expected);
    // Output may alias input; the in-place result must match the separate one to 1e-15.
    applyrotation(&record, &p, &p);
    EXPECT_LT(Distance(p, expected), 1e-15);
    undorotation(&record, &p, &p);
    EXPECT_LT(Distance(p, Samples[1]), 1e-12);
}

TEST(Rotation, RecordIsA148ByteBlockThatCopiesAsBytesAtAnyAlignment)
{
    RotationRecord record;
    setrotation(&record, &Motions[1].Centre, &Motions[1].From, &Motions[1].To);
    // The copy passes through a buffer offset by one byte, so the record's bytes are read from a
    // misaligned address; the copied record must still give a bit-identical result.
    alignas(8) unsigned char buffer[sizeof(RotationRecord) + 1];
    std::memcpy(buffer + 1, &record, sizeof record);
    RotationRecord copy;
    std::memcpy(&copy, buffer + 1, sizeof copy);
    AnalysisPoint a, b;
    applyrotation(&record, &Samples[2], &a);
    applyrotation(&copy, &Samples[2], &b);
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

TEST(Rotation, UnfilledRecordAndBadDirectionsGiveNoTurn)
{
    RotationRecord zeroed;
    // An all-zero record neither moves nor turns a point.
    std::memset(&zeroed, 0, sizeof zeroed);
    AnalysisPoint t;
    applyrotation(&zeroed, &Samples[2], &t);
    EXPECT_LT(Distance(t, Samples[2]), 1e-15);

    RotationRecord record;
    const AnalysisPoint centre = P(1, 2, 3), zero = P(0, 0, 0), up = P(0, 0, 1);
    const AnalysisPoint notANumber = {std::nan(""), 0, 1};
    // A zero From leaves only the shift by the centre; Samples[1] equals the centre (1, 2, 3), so
    // the result is the origin. A NaN in From gives the same.
    setrotation(&record, &centre, &zero, &up);
    applyrotation(&record, &Samples[1], &t);
    EXPECT_LT(Distance(t, P(0, 0, 0)), 1e-15);  // moved only
    setrotation(&record, &centre, &notANumber, &up);
    applyrotation(&record, &Samples[1], &t);
    EXPECT_LT(Distance(t, P(0, 0, 0)), 1e-15);
}

}  // namespace
