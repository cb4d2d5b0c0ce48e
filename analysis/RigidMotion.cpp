/*
 * Builds a rigid motion from a centre and two directions, applies it or its inverse to points, and
 * copies it to and from a 148-byte record. MakeRigidMotion normalises both directions before
 * passing them to SmallestRotation, and keeps the identity defaults for unusable input.
 * StoreMotion and LoadMotion share the offset constants. LoadMotion returns the default motion
 * unless the marker matches and both rotation and centre are finite.
 */
#include "RigidMotion.h"

#include <Eigen/Geometry>

#include <cmath>
#include <numbers>
#include <cstdint>
#include <cstring>

namespace analysis {

namespace {

constexpr std::uint32_t MotionMarker = 0x31544F52u;  // "ROT1"
constexpr int MatrixOffset = 0;
// With 8-byte doubles, the centre starts at byte 72, From at 96, To at 120 and the marker at 144.
constexpr int CentreOffset = 9 * 8;
constexpr int FromOffset = CentreOffset + 3 * 8;
constexpr int ToOffset = FromOffset + 3 * 8;
constexpr int MarkerOffset = ToOffset + 3 * 8;
static_assert(MarkerOffset + 4 == RotationRecordBytes, "rotation record layout is 148 bytes");

bool IsFinite(const Eigen::Vector3d& v) { return v.allFinite(); }

// Unit vector, or nothing usable when the input is zero or not finite.
bool Normalised(const Eigen::Vector3d& v, Eigen::Vector3d& unit)
{
    if (!IsFinite(v)) return false;
    const double length = v.norm();
    // Huge finite components can overflow the norm to infinity, and the negated comparison also
    // rejects NaN.
    if (!(length > 1e-300) || !std::isfinite(length)) return false;
    unit = v / length;
    return unit.allFinite();
}

// Smallest rotation taking unit a onto unit b. Opposite directions turn by
// 180 degrees about the axis across a that is closest to a coordinate axis.
Eigen::Matrix3d SmallestRotation(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    const Eigen::Vector3d cross = a.cross(b);
    const double sine = cross.norm();
    const double cosine = a.dot(b);
    if (sine < 1e-15 && cosine > 0) return Eigen::Matrix3d::Identity();
    Eigen::Vector3d axis;
    double angle;
    // For opposite directions, crossing a with the coordinate axis where a is smallest gives a
    // usable axis. For example, a = (0, 0, 1) gives (0, 1, 0), and a half turn about it sends z to
    // -z.
    if (sine < 1e-15) {
        Eigen::Index smallest;
        a.cwiseAbs().minCoeff(&smallest);
        axis = a.cross(Eigen::Vector3d::Unit(smallest)).normalized();
        angle = std::numbers::pi;
    } else {
        axis = cross / sine;
        // atan2 keeps the angle accurate near 0 and 180 degrees, where acos of the dot product
        // would lose precision.
        angle = std::atan2(sine, cosine);
    }
    return Eigen::AngleAxisd(angle, axis).toRotationMatrix();
}

void PutDoubles(unsigned char* block, int offset, const double* values, int count)
{
    std::memcpy(block + offset, values, sizeof(double) * static_cast<std::size_t>(count));
}

void GetDoubles(const unsigned char* block, int offset, double* values, int count)
{
    std::memcpy(values, block + offset, sizeof(double) * static_cast<std::size_t>(count));
}

}  // namespace

RigidMotion MakeRigidMotion(const Eigen::Vector3d& centre, const Eigen::Vector3d& from,
                            const Eigen::Vector3d& to)
{
    RigidMotion motion;
    if (IsFinite(centre)) motion.Centre = centre;
    Eigen::Vector3d a, b;
    // If either direction fails, From, To and Rotation all keep their identity defaults.
    if (Normalised(from, a) && Normalised(to, b)) {
        motion.From = a;
        motion.To = b;
        motion.Rotation = SmallestRotation(a, b);
        if (!motion.Rotation.allFinite()) motion.Rotation.setIdentity();
    }
    return motion;
}

Eigen::Vector3d ApplyMotion(const RigidMotion& motion, const Eigen::Vector3d& p)
{
    return motion.Rotation * (p - motion.Centre);
}

Eigen::Vector3d UndoMotion(const RigidMotion& motion, const Eigen::Vector3d& p)
{
    // The rotation is orthogonal, so its transpose undoes it.
    return motion.Rotation.transpose() * p + motion.Centre;
}

void StoreMotion(const RigidMotion& motion, unsigned char* block)
{
    double rows[9];
    // Copied row by row, so the record does not depend on Eigen's column-major storage.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) rows[3 * r + c] = motion.Rotation(r, c);
    PutDoubles(block, MatrixOffset, rows, 9);
    PutDoubles(block, CentreOffset, motion.Centre.data(), 3);
    PutDoubles(block, FromOffset, motion.From.data(), 3);
    PutDoubles(block, ToOffset, motion.To.data(), 3);
    std::memcpy(block + MarkerOffset, &MotionMarker, sizeof MotionMarker);
}

RigidMotion LoadMotion(const unsigned char* block)
{
    RigidMotion motion;
    std::uint32_t marker = 0;
    std::memcpy(&marker, block + MarkerOffset, sizeof marker);
    // An unmarked block yields the identity motion with a zero centre.
    if (marker != MotionMarker) return motion;
    double rows[9];
    RigidMotion stored;
    GetDoubles(block, MatrixOffset, rows, 9);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) stored.Rotation(r, c) = rows[3 * r + c];
    GetDoubles(block, CentreOffset, stored.Centre.data(), 3);
    GetDoubles(block, FromOffset, stored.From.data(), 3);
    GetDoubles(block, ToOffset, stored.To.data(), 3);
    // A block overwritten by the caller must not turn into NaN output.
    if (!stored.Rotation.allFinite() || !stored.Centre.allFinite()) return motion;
    return stored;
}

}  // namespace analysis
