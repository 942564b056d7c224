#pragma once

#include "discovery/textsearch.h"

#include <QList>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace veltrum::discovery {

// Runs one TextSearch at a time on a worker thread and hands its hits to the
// thread that owns this object, through its event loop. Hits found while an
// earlier handful still waits there are added to that handful, so however
// fast the search finds them, the receiving thread sees one event at a time
// and never falls behind.
class TextSearchRunner : public QObject
{
    Q_OBJECT

public:
    using Engine = std::function<SearchSummary(const SearchQuery &, const TextSearch::HitSink &,
                                               const std::atomic_bool &stop)>;

    // The engine is TextSearch::run unless a test gives another.
    explicit TextSearchRunner(QObject *parent = nullptr, Engine engine = {});
    // Stops a running search and waits for its thread.
    ~TextSearchRunner() override;

    // False, and nothing started, while a search runs: from start() until
    // finished() has been emitted.
    bool start(const SearchQuery &query);
    // Asks the running search to end; finished() follows with stopped set.
    void stop();
    bool isRunning() const { return m_running; }

signals:
    // Every hit comes through here, in the engine's order, before finished().
    void hitsFound(const QList<veltrum::discovery::SearchHit> &batch);
    void finished(const veltrum::discovery::SearchSummary &summary);

private:
    void deliverHits();
    void deliverEnd();

    Engine m_engine;
    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_stop{false};
    bool m_running = false;

    QMutex m_mutex;
    QList<SearchHit> m_waiting; // guarded by m_mutex
    SearchSummary m_summary;    // written by the worker before deliverEnd is posted
};

} // namespace veltrum::discovery
