#pragma once

#include "common/OneBasedArray.h"

#include <string>
#include <utility>

// The record browser of the material edit windows: a 1-based position p in a list of m
// entries (0 = none shown), the four moves, the "Record p of m" label and the removal of a
// deleted entry. The rigid window browses the program-wide list, the soft one its own.
template <class Entry>
class RecordBrowser
{
public:
    enum class Move { First, Previous, Next, Last };
    // The rigid window's First does nothing below position 2; the soft window's only at
    // position 1 or in an empty list.
    enum class FirstRule { FromPositionTwo, AnyButFirst };

    RecordBrowser(OneBasedList<Entry>& list, FirstRule rule) : m_list(list), m_rule(rule) {}

    int Position() const { return m_position; }
    int Count() const { return m_list.Count(); }
    bool Empty() const { return m_position == 0; }
    const Entry& Current() const { return m_list(m_position); }
    void SetPosition(int position) { m_position = position; }

    // The entry a move reads; 0 when the move does nothing.
    int Target(Move move) const
    {
        const int p = m_position;
        const int m = Count();
        switch (move) {
        case Move::First:
            if (m_rule == FirstRule::FromPositionTwo ? p < 2 : (p == 1 || m == 0))
                return 0;
            return 1;
        case Move::Previous: return p < 2 ? 0 : p - 1;
        case Move::Next: return (m == 0 || p == m) ? 0 : p + 1;
        case Move::Last: return (m == 0 || p == m) ? 0 : m;
        }
        return 0;
    }

    std::string Label() const
    {
        return "Record " + std::to_string(m_position) + " of " + std::to_string(Count());
    }

    // Removes the entry shown: later entries move down by one; the position stays, or
    // becomes the new last one, or 0 when the list is now empty.
    void RemoveCurrent()
    {
        OneBasedList<Entry> kept;
        for (int i = 1; i <= Count(); ++i)
            if (i != m_position)
                kept.Add(m_list(i));
        m_list = std::move(kept);
        if (m_position > Count())
            m_position = Count();
    }

private:
    OneBasedList<Entry>& m_list;
    FirstRule m_rule;
    int m_position = 0;
};
