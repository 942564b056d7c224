#include "discovery/navigationhistory.h"

namespace veltrum::discovery {

bool NavigationHistory::samePlace(const SourcePlace &a, const SourcePlace &b)
{
    return a.path == b.path && a.line == b.line && a.column == b.column;
}

void NavigationHistory::noteLeaving(const SourcePlace &leaving)
{
    SourcePlace &entry = m_places[m_index];
    if (leaving.path.isEmpty() || leaving.path != entry.path)
        return;
    // A caret still on the name the jump selected keeps the entry, so coming
    // back selects the name again.
    if (leaving.line == entry.line && leaving.column >= entry.column
        && leaving.column <= entry.column + entry.length)
        return;
    entry = leaving;
}

void NavigationHistory::recordJump(const SourcePlace &from, const SourcePlace &to)
{
    if (m_index >= 0)
        m_places.erase(m_places.begin() + m_index + 1, m_places.end());
    if (!from.path.isEmpty()) {
        // The current entry becomes the exact place left; a file shown by
        // other means (the list, the open dialog) gets an entry of its own.
        if (m_index >= 0 && m_places.at(m_index).path == from.path)
            noteLeaving(from);
        else
            m_places.append(from);
    }
    if (m_places.isEmpty() || !samePlace(m_places.back(), to))
        m_places.append(to);
    m_index = int(m_places.size()) - 1;
    trim();
}

std::optional<SourcePlace> NavigationHistory::backTarget() const
{
    if (!canGoBack())
        return std::nullopt;
    return m_places.at(m_index - 1);
}

std::optional<SourcePlace> NavigationHistory::forwardTarget() const
{
    if (!canGoForward())
        return std::nullopt;
    return m_places.at(m_index + 1);
}

void NavigationHistory::wentBack(const SourcePlace &leaving)
{
    if (!canGoBack())
        return;
    noteLeaving(leaving);
    --m_index;
}

void NavigationHistory::wentForward(const SourcePlace &leaving)
{
    if (!canGoForward())
        return;
    noteLeaving(leaving);
    ++m_index;
}

void NavigationHistory::trim()
{
    const int excess = int(m_places.size()) - m_capacity;
    if (excess <= 0)
        return;
    m_places.erase(m_places.begin(), m_places.begin() + excess);
    m_index = qMax(0, m_index - excess);
}

} // namespace veltrum::discovery
