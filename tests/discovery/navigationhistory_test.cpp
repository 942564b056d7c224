/*
 * Drives NavigationHistory through scripted steps and checks where each back or forward went,
 * along with the entries left at the end. at() parses short place names into places and name()
 * writes them back. recordJump gets the place left and the place reached. A back or forward step
 * first asks for its target and, when one exists, reports the place the caret was leaving through
 * wentBack or wentForward.
 */
#include "discovery/navigationhistory.h"

#include <QStringList>

#include <gtest/gtest.h>

using veltrum::discovery::NavigationHistory;
using veltrum::discovery::SourcePlace;

namespace {

// "b7" is file b, line 7; "b7+4" also selects four characters there.
SourcePlace at(const QString &name)
{
    // For "b7+4": the path is "b", the line comes from "7+4" up to the '+', the column is 0 and
    // the length is 4; with no '+' the length section is empty and toInt gives 0.
    return {name.left(1), name.mid(1).section('+', 0, 0).toInt(), 0, name.section('+', 1).toInt()};
}

QString name(const SourcePlace &place)
{
    // The length is written only when it is non-zero, so "b7" and "b7+0" read back the same.
    return place.path + QString::number(place.line) + (place.length ? '+' + QString::number(place.length) : QString());
}

struct Case
{
    const char *what;
    // The most entries kept; in the last row four places at capacity 3 leave b1, c1 and d1, with
    // a1 dropped.
    int capacity;
    // "a3>b7" jumps from a3 to b7; "<" goes back and ">" forward, leaving
    // from the current entry; "<b9" goes back leaving from b9.
    QStringList steps;
    // Where each "<" and ">" went, "-" when it could not go.
    QStringList reached;
    QStringList placesAfter;
};

// For example, in "a3>b7", "b9>c1", "<" the caret moved from b7 to b9 within file b before the
// jump, and the entry b7 becomes b9.
const Case kCases[] = {
    {"back returns where the jump left", 50, {"a3>b7", "<"}, {"a3"}, {"a3", "b7"}},
    {"forward undoes back", 50, {"a3>b7", "b7>c1", "<", "<", ">", ">", ">"}, {"b7", "a3", "b7", "c1", "-"}, {"a3", "b7", "c1"}},
    {"a jump after going back drops what lay ahead", 50, {"a3>b7", "b7>c1", "<", "<", "a3>d2", ">"}, {"b7", "a3", "-"}, {"a3", "d2"}},
    {"the place left within the same file is kept", 50, {"a3>b7", "b9>c1", "<"}, {"b9"}, {"a3", "b9", "c1"}},
    {"going back remembers where it left", 50, {"a3>b7", "<b12", ">"}, {"a3", "b12"}, {"a3", "b12"}},
    {"a file shown by other means gets its own entry", 50, {"a3>b7", "x5>c1", "<", "<"}, {"x5", "b7"}, {"a3", "b7", "x5", "c1"}},
    {"a caret on the selected name keeps the entry", 50, {"a3>b7+4", "<b7", ">"}, {"a3", "b7+4"}, {"a3", "b7+4"}},
    {"a caret moved off the name replaces the entry", 50, {"a3>b7+4", "<b9", ">"}, {"a3", "b9"}, {"a3", "b9"}},
    {"nothing to go back to", 50, {"<", ">"}, {"-", "-"}, {}},
    {"a jump to where it stands adds nothing", 50, {"a3>a3"}, {}, {"a3"}},
    {"the oldest places go first", 3, {"a1>b1", "b1>c1", "c1>d1", "<", "<", "<"}, {"c1", "b1", "-"}, {"b1", "c1", "d1"}},
};

TEST(NavigationHistory, BrowserStyle)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        NavigationHistory history(c.capacity);
        QStringList reached;
        for (const QString &step : c.steps) {
            if (step.startsWith('<') || step.startsWith('>')) {
                const bool back = step.startsWith('<');
                const auto target = back ? history.backTarget() : history.forwardTarget();
                // A missing target is written as "-" and nothing is reported to the history, so
                // wentBack and wentForward run only after a target is found.
                reached << (target ? name(*target) : QStringLiteral("-"));
                if (!target)
                    continue;
                // A bare "<" or ">" leaves from the entry at index(), as if the caret had not
                // moved since arriving there.
                const SourcePlace leaving = step.size() > 1 ? at(step.mid(1)) : history.places().at(history.index());
                back ? history.wentBack(leaving) : history.wentForward(leaving);
            } else {
                history.recordJump(at(step.section('>', 0, 0)), at(step.section('>', 1)));
            }
        }
        EXPECT_EQ(reached, c.reached);
        QStringList places;
        for (const SourcePlace &place : history.places())
            places << name(place);
        EXPECT_EQ(places, c.placesAfter);
    }
}

} // namespace
