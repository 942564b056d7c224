#include "discovery/textsearchrunner.h"

#include <QMutexLocker>
#include <QThread>

namespace veltrum::discovery {

TextSearchRunner::TextSearchRunner(QObject *parent, Engine engine)
    : QObject(parent), m_engine(engine ? std::move(engine) : Engine(&TextSearch::run))
{
}

TextSearchRunner::~TextSearchRunner()
{
    // Waiting here, before QObject's own destructor, means the worker has
    // posted its last event by the time that destructor drops the undelivered ones.
    m_stop = true;
    if (m_thread)
        m_thread->wait();
}

bool TextSearchRunner::start(const SearchQuery &query)
{
    if (m_running)
        return false;
    if (m_thread) {
        // Its function has returned (finished() was delivered); only the
        // thread's own end may still be under way.
        m_thread->wait();
        m_thread.reset();
    }
    m_stop = false;
    m_running = true;
    {
        const QMutexLocker lock(&m_mutex);
        m_waiting.clear();
    }
    m_thread.reset(QThread::create([this, query] {
        SearchSummary summary;
        try {
            summary = m_engine(
                query,
                [this](const QList<SearchHit> &batch) {
                    if (batch.isEmpty())
                        return;
                    bool post = false;
                    {
                        const QMutexLocker lock(&m_mutex);
                        post = m_waiting.isEmpty();
                        m_waiting.append(batch);
                    }
                    if (post)
                        QMetaObject::invokeMethod(this, &TextSearchRunner::deliverHits, Qt::QueuedConnection);
                },
                m_stop);
        } catch (const std::exception &e) {
            // Nothing may leave a thread's function; the window shows it as
            // it shows a bad pattern.
            summary.error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            summary.error = QStringLiteral("The search failed");
        }
        m_summary = summary;
        QMetaObject::invokeMethod(this, &TextSearchRunner::deliverEnd, Qt::QueuedConnection);
    }));
    m_thread->setObjectName(QStringLiteral("TextSearch"));
    m_thread->start();
    return true;
}

void TextSearchRunner::stop()
{
    if (m_running)
        m_stop = true;
}

void TextSearchRunner::deliverHits()
{
    QList<SearchHit> batch;
    {
        const QMutexLocker lock(&m_mutex);
        batch.swap(m_waiting);
    }
    if (!batch.isEmpty())
        emit hitsFound(batch);
}

void TextSearchRunner::deliverEnd()
{
    // Posted after every batch, so whatever is waiting belongs before the end.
    deliverHits();
    m_thread->wait();
    m_running = false;
    emit finished(m_summary);
}

} // namespace veltrum::discovery
