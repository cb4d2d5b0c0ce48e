// Rigid motion of the de-tilt: move a centre to the origin, then turn one
// direction onto another by the smallest rotation.
#pragma once

#include <Eigen/Core>

namespace analysis {

struct RigidMotion {
    Eigen::Matrix3d Rotation = Eigen::Matrix3d::Identity();
    Eigen::Vector3d Centre = Eigen::Vector3d::Zero();
    Eigen::Vector3d From = Eigen::Vector3d::UnitZ();  // unit
    Eigen::Vector3d To = Eigen::Vector3d::UnitZ();    // unit
};

// Zero, non-finite or opposite-but-degenerate input never yields NaN: a bad
// direction gives no turn, a non-finite centre gives no move.
RigidMotion MakeRigidMotion(const Eigen::Vector3d& centre, const Eigen::Vector3d& from,
                            const Eigen::Vector3d& to);

// R (p - centre) and its inverse R^T p + centre.
Eigen::Vector3d ApplyMotion(const RigidMotion& motion, const Eigen::Vector3d& p);
Eigen::Vector3d UndoMotion(const RigidMotion& motion, const Eigen::Vector3d& p);

// The 148-byte record: rotation by rows (9 doubles), centre, from, to (3 each),
// then a 32-bit marker. Copied byte by byte, so the caller's block needs no
// alignment. An unmarked block reads as the identity.
constexpr int RotationRecordBytes = 148;
void StoreMotion(const RigidMotion& motion, unsigned char* block);
RigidMotion LoadMotion(const unsigned char* block);

}  // namespace analysis
