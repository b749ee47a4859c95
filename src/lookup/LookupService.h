#pragma once

#include "lookup/DictionaryInfo.h"
#include "lookup/LookupAnswer.h"
#include "lookup/LookupEngine.h"
#include "lookup/LookupRequest.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// The player's dictionary look-up, asynchronous: a LookupEngine on a worker thread of its own,
// so that finding dictionaries, loading an index of half a million headwords (about half a
// second) and reading entries never hold up the window. Requests are served one after another
// in the order they were made; each answer comes back through answered() on the thread that
// owns the service, carrying the number lookUp() returned. A dictionary's index is loaded once,
// the first time a look-up (or prepare()) needs its language, and kept.
//
// Destroying the service cancels what the worker is doing (an index being loaded stops within a
// few thousand lines) and waits for the thread; answers not yet delivered are dropped.
//
// Created and used on the GUI thread by the player's look-up wiring.
class LookupService : public QObject
{
    Q_OBJECT

public:
    explicit LookupService(LookupEngine::Folders folders = LookupEngine::Folders::standard(),
        QObject *parent = nullptr);
    ~LookupService() override;

    // Finds the installed dictionaries again (a package installed while the player runs);
    // dictionariesChanged() tells the result. The service does it once when it starts.
    void refresh();
    // The dictionaries found last; empty until the first dictionariesChanged().
    QList<DictionaryInfo> dictionaries() const { return m_dictionaries; }

    // Loads the indexes and word list of a language ahead of the first click (when a film with
    // subtitles of that language opens); prepared() tells when and what went wrong.
    void prepare(const QString &language);

    // Returns the request's number; answered() carries it.
    quint64 lookUp(const LookupRequest &request);

signals:
    void dictionariesChanged(const QList<DictionaryInfo> &dictionaries);
    void prepared(const QString &language, const QList<LookupAnswer::Problem> &problems);
    void answered(const LookupAnswer &answer);

private:
    // Runs work on the worker thread.
    template<typename Work> void post(Work work);

    std::shared_ptr<LookupEngine> m_engine;
    std::shared_ptr<std::atomic_bool> m_cancelled;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr; // lives on m_thread
    QList<DictionaryInfo> m_dictionaries;
    quint64 m_nextId = 1;
};
