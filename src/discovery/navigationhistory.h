#pragma once

#include "discovery/javanameresolver.h"

#include <QList>

#include <optional>

namespace veltrum::discovery {

// The places the Java editor has been, browser-style: a jump records where
// it left and where it landed, going back and forward walks the list, and a
// new jump after going back drops what lay ahead. Only path, line and column
// tell places apart; the length of the name a jump selected is kept, so a
// return selects it again.
class NavigationHistory
{
public:
    explicit NavigationHistory(int capacity = 200) : m_capacity(capacity) {}

    // from may be empty (no file shown); then only to is recorded.
    void recordJump(const SourcePlace &from, const SourcePlace &to);

    bool canGoBack() const { return m_index > 0; }
    bool canGoForward() const { return m_index >= 0 && m_index + 1 < m_places.size(); }

    // Where back or forward would go; nothing at either end. Nothing moves
    // until the caller has got there and calls wentBack/wentForward, so a
    // refused trip (an edit the user keeps) leaves the history as it was.
    std::optional<SourcePlace> backTarget() const;
    std::optional<SourcePlace> forwardTarget() const;
    // leaving is where the editor was when it went, which the way back uses.
    void wentBack(const SourcePlace &leaving);
    void wentForward(const SourcePlace &leaving);

    const QList<SourcePlace> &places() const { return m_places; }
    int index() const { return m_index; }

private:
    static bool samePlace(const SourcePlace &a, const SourcePlace &b);
    // The current entry becomes the place left, unless that is on its name.
    void noteLeaving(const SourcePlace &leaving);
    void trim();

    QList<SourcePlace> m_places;
    int m_index = -1;
    int m_capacity;
};

} // namespace veltrum::discovery
