/*
 * Tests TextSearchRunner, which runs an engine callback away from the caller's thread and reports
 * hit batches and a final summary as signals. Each test passes its own engine lambda, which takes
 * the query, a hit sink and a stop flag. listen records whatever arrives in a Received, and
 * waitFor pumps the event loop until a condition holds. The tests check four things: every hit
 * comes in order before the end signal, only one run is accepted at a time, stop and destruction
 * both end the engine, and a thrown exception becomes the summary's error.
 */
#include "discovery/textsearchrunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

#include <gtest/gtest.h>

#include <stdexcept>

using veltrum::discovery::SearchHit;
using veltrum::discovery::SearchQuery;
using veltrum::discovery::SearchSummary;
using veltrum::discovery::TextSearch;
using veltrum::discovery::TextSearchRunner;

namespace {

// Hits and the end as the receiving thread saw them.
struct Received
{
    // Line numbers of every hit in arrival order, flattened across batches.
    QList<int> lines;
    int batches = 0;
    bool finished = false;
    // Latched true if a batch lands after finished was seen, since all hits must be delivered
    // before the end signal.
    bool hitAfterEnd = false;
    SearchSummary summary;
};

// Both lambdas capture received by reference, so it must outlive anything the runner can still
// deliver.
void listen(TextSearchRunner &runner, Received &received)
{
    QObject::connect(&runner, &TextSearchRunner::hitsFound, [&received](const QList<SearchHit> &batch) {
        received.hitAfterEnd |= received.finished;
        ++received.batches;
        for (const SearchHit &h : batch)
            received.lines << h.line;
    });
    QObject::connect(&runner, &TextSearchRunner::finished, [&received](const SearchSummary &s) {
        received.finished = true;
        received.summary = s;
    });
}

// Each pass pumps events for at most 10 ms so queued signals get delivered. It gives up after ms
// milliseconds (10 s by default) and returns done's last value, so success right at the deadline
// still counts.
bool waitFor(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// An engine that hands over count hits in batches of one, as fast as it can.
SearchSummary flood(int count, const TextSearch::HitSink &sink, const std::atomic_bool &stop)
{
    SearchSummary s;
    // stop is checked before each hit, so a set flag ends the loop after the hit in hand. With
    // count INT_MAX, only stop ends it.
    for (int i = 1; i <= count && !stop; ++i) {
        SearchHit h;
        h.path = QStringLiteral("/f");
        h.line = i;
        sink({h});
        ++s.hits;
    }
    // Every hit counts as kept, and stopped reports whether the flag was set when the loop ended.
    s.keptHits = s.hits;
    s.stopped = stop;
    return s;
}

TEST(TextSearchRunner, EveryHitArrivesInOrderAndBeforeTheEnd)
{
    constexpr int kHits = 20000;
    // The engine sends 20000 one-hit batches as fast as it can, so many queue up before the test
    // thread reads them.
    TextSearchRunner runner(nullptr, [](const SearchQuery &, const TextSearch::HitSink &sink,
                                        const std::atomic_bool &stop) { return flood(kHits, sink, stop); });
    Received received;
    listen(runner, received);
    ASSERT_TRUE(runner.start(SearchQuery()));
    // start returns while the engine is still working, so the runner reports itself as running.
    EXPECT_TRUE(runner.isRunning());
    ASSERT_TRUE(waitFor([&] { return received.finished; }));

    EXPECT_FALSE(runner.isRunning());
    EXPECT_FALSE(received.hitAfterEnd);
    // Exactly kHits lines with line i+1 at index i means nothing was lost, duplicated or
    // reordered.
    ASSERT_EQ(received.lines.size(), kHits);
    for (int i = 0; i < kHits; ++i)
        ASSERT_EQ(received.lines.at(i), i + 1);
    EXPECT_EQ(received.summary.hits, kHits);
    // Hits that pile up while the receiver is busy arrive together.
    EXPECT_LT(received.batches, kHits);
}

TEST(TextSearchRunner, OneAtATimeAndStopEndsIt)
{
    // Set by the engine once it runs, so the second start below is tried during an active run and
    // not before the worker begins.
    std::atomic_bool entered{false};
    TextSearchRunner runner(nullptr, [&entered](const SearchQuery &, const TextSearch::HitSink &,
                                                const std::atomic_bool &stop) {
        entered = true;
        while (!stop)
            QThread::msleep(1);
        SearchSummary s;
        s.stopped = true;
        return s;
    });
    Received received;
    listen(runner, received);
    ASSERT_TRUE(runner.start(SearchQuery()));
    ASSERT_TRUE(waitFor([&] { return bool(entered); }));
    // A second start is refused while the first run is still in its loop.
    EXPECT_FALSE(runner.start(SearchQuery()));
    runner.stop();
    ASSERT_TRUE(waitFor([&] { return received.finished; }));
    EXPECT_TRUE(received.summary.stopped);

    // And the next one may start.
    received = Received();
    // Cleared so the next wait sees the second run's entry, not the first's.
    entered = false;
    ASSERT_TRUE(runner.start(SearchQuery()));
    ASSERT_TRUE(waitFor([&] { return bool(entered); }));
    runner.stop();
    EXPECT_TRUE(waitFor([&] { return received.finished; }));
}

TEST(TextSearchRunner, GoingAwayStopsTheSearchAndWaitsForIt)
{
    std::atomic_bool sawStop{false};
    std::atomic_bool entered{false};
    {
        // The runner lives only in this block. Its destructor runs at the closing brace while the
        // engine floods hits without end.
        TextSearchRunner runner(nullptr, [&](const SearchQuery &, const TextSearch::HitSink &sink,
                                             const std::atomic_bool &stop) {
            entered = true;
            SearchSummary s = flood(INT_MAX, sink, stop);
            sawStop = bool(stop);
            return s;
        });
        ASSERT_TRUE(runner.start(SearchQuery()));
        ASSERT_TRUE(waitFor([&] { return bool(entered); }));
    }
    // This is read after the block, so the destructor must have set stop and waited for the engine
    // to return. Otherwise the flag could still be false here.
    EXPECT_TRUE(sawStop);
    // Nothing of the gone runner is left to deliver.
    QCoreApplication::processEvents();
}

TEST(TextSearchRunner, AnEngineThatThrowsEndsTheRunWithItsMessage)
{
    // The engine throws instead of returning a summary.
    TextSearchRunner runner(nullptr, [](const SearchQuery &, const TextSearch::HitSink &,
                                        const std::atomic_bool &) -> SearchSummary {
        throw std::runtime_error("disk on fire");
    });
    Received received;
    listen(runner, received);
    ASSERT_TRUE(runner.start(SearchQuery()));
    ASSERT_TRUE(waitFor([&] { return received.finished; }));
    // The exception's what() text becomes summary.error, and finished still fires.
    EXPECT_EQ(received.summary.error, QStringLiteral("disk on fire"));
    EXPECT_FALSE(runner.isRunning());
}

} // namespace
