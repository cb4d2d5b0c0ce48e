#pragma once

#include "common/CheckedMath.h"

#include <cstddef>
#include <vector>

// A two-dimensional grid with lower bounds 0, stored in one block with the first index
// varying fastest (so its first n elements are the first n points in storage order).
// Every element access is checked and raises ArithError outside the bounds.
template <class T>
class Grid
{
public:
    // Re-dimensions to (0..upper1, 0..upper2) with every element value-initialised.
    // Raises ArithError for a negative bound.
    void Redim(int upper1, int upper2)
    {
        if (upper1 < 0 || upper2 < 0)
            throw ArithError("subscript out of range");
        upper1_ = upper1;
        upper2_ = upper2;
        cells_.assign(static_cast<std::size_t>(upper1 + 1) * static_cast<std::size_t>(upper2 + 1), T{});
    }

    T& operator()(int i, int j) { return cells_[Offset(i, j)]; }
    const T& operator()(int i, int j) const { return cells_[Offset(i, j)]; }

    int Upper1() const { return upper1_; }
    int Upper2() const { return upper2_; }
    bool Empty() const { return cells_.empty(); }
    std::size_t Size() const { return cells_.size(); }
    T* Data() { return cells_.data(); }
    const T* Data() const { return cells_.data(); }

private:
    std::size_t Offset(int i, int j) const
    {
        CheckedIndex(i, 0, upper1_);
        CheckedIndex(j, 0, upper2_);
        return static_cast<std::size_t>(i) + static_cast<std::size_t>(upper1_ + 1) * static_cast<std::size_t>(j);
    }

    int upper1_ = -1;
    int upper2_ = -1;
    std::vector<T> cells_;
};
