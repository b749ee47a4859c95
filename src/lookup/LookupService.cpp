/*
 * Carries calls to a LookupEngine on a worker thread and brings the results back as signals. Each
 * call posts a job to one worker object, whose event queue keeps the order, and the job posts its
 * result back to the service. After construction the engine is used only inside these jobs, which
 * is why it needs no lock.
 */
#include "lookup/LookupService.h"

#include <QPointer>
#include <QThread>

LookupService::LookupService(LookupEngine::Folders folders, QObject *parent)
    : QObject(parent)
    , m_engine(std::make_shared<LookupEngine>(std::move(folders)))
    , m_cancelled(std::make_shared<std::atomic_bool>(false))
    , m_thread(new QThread(this))
    , m_worker(new QObject)
{
    qRegisterMetaType<LookupAnswer>();
    qRegisterMetaType<QList<DictionaryInfo>>();
    m_thread->setObjectName(QStringLiteral("LookupService"));
    m_worker->moveToThread(m_thread);
    // The worker has no parent, since an object with one cannot change threads, so it is deleted
    // when the thread finishes.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start(QThread::LowPriority);
    refresh();
}

LookupService::~LookupService()
{
    // The flag has to be set first: quit() takes effect only when the running job returns, and
    // wait() would otherwise last for a whole index load.
    m_cancelled->store(true);
    m_thread->quit();
    m_thread->wait();
}

template<typename Work> void LookupService::post(Work work)
{
    QMetaObject::invokeMethod(m_worker, std::move(work), Qt::QueuedConnection);
}

void LookupService::refresh()
{
    QPointer<LookupService> self(this);
    std::shared_ptr<LookupEngine> engine = m_engine;
    post([self, engine] {
        const QList<DictionaryInfo> found = engine->refresh();
        // Back on the service's thread; dropped when the service is gone by then.
        QMetaObject::invokeMethod(
            self.data(),
            [self, found] {
                if (!self)
                    return;
                // Written on the service's own thread, so dictionaries() can read it there without
                // a lock.
                self->m_dictionaries = found;
                emit self->dictionariesChanged(found);
            },
            Qt::QueuedConnection);
    });
}

void LookupService::prepare(const QString &language)
{
    QPointer<LookupService> self(this);
    std::shared_ptr<LookupEngine> engine = m_engine;
    std::shared_ptr<std::atomic_bool> cancelled = m_cancelled;
    post([self, engine, cancelled, language] {
        const QList<LookupAnswer::Problem> problems = engine->prepare(language, cancelled.get());
        if (cancelled->load())
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, language, problems] {
                if (self)
                    emit self->prepared(language, problems);
            },
            Qt::QueuedConnection);
    });
}

quint64 LookupService::lookUp(const LookupRequest &request)
{
    // Numbers start at 1, so 0 stays the mark of an answer that came from no request here.
    const quint64 id = m_nextId++;
    QPointer<LookupService> self(this);
    std::shared_ptr<LookupEngine> engine = m_engine;
    std::shared_ptr<std::atomic_bool> cancelled = m_cancelled;
    post([self, engine, cancelled, request, id] {
        LookupAnswer answer = engine->lookUp(request, cancelled.get());
        if (cancelled->load())
            return;
        answer.id = id;
        QMetaObject::invokeMethod(
            self.data(),
            [self, answer] {
                if (self)
                    emit self->answered(answer);
            },
            Qt::QueuedConnection);
    });
    return id;
}
