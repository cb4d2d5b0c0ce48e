#pragma once

#include "common/CheckedMath.h"

#include <cstddef>
#include <vector>

// A fixed list of N values indexed 1 to N, as the records' zone tables are. Every
// access is checked: an index outside 1..N raises ArithError. Trivially copyable when T is.
template <class T, int N>
struct OneBasedArray
{
    static_assert(N > 0);
    T v[N]{};

    static constexpr int Size = N;

    T& operator()(int i) { return v[CheckedIndex(i, 1, N) - 1]; }
    const T& operator()(int i) const { return v[CheckedIndex(i, 1, N) - 1]; }
    T& operator[](int i) { return (*this)(i); }
    const T& operator[](int i) const { return (*this)(i); }

    friend bool operator==(const OneBasedArray&, const OneBasedArray&) = default;
};

// Ten Doubles indexed 1 to 10: the zone lists of the lens surfaces.
using List10 = OneBasedArray<double, 10>;

// A growing list whose entries are numbered from 1; an empty list's last index is 0.
template <class T>
class OneBasedList
{
public:
    int Count() const { return static_cast<int>(items_.size()); }
    T& operator()(int i) { return items_[static_cast<std::size_t>(CheckedIndex(i, 1, Count()) - 1)]; }
    const T& operator()(int i) const { return items_[static_cast<std::size_t>(CheckedIndex(i, 1, Count()) - 1)]; }
    T& operator[](int i) { return (*this)(i); }
    const T& operator[](int i) const { return (*this)(i); }
    void Add(const T& item) { items_.push_back(item); }
    void Clear() { items_.clear(); }
    bool Empty() const { return items_.empty(); }
    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<T> items_;
};
