/*
 * Joins the study functions to the running player. Keys, menu and buttons all end in runAction,
 * which changes the modes, the subtitle timing or the film position and reports through say. The
 * synchroniser is given the address of m_timing once, so later changes are assigned into that same
 * object. The film being watched lives in m_film from filmOpened until the open state changes;
 * tick follows its position, keepFilm copies it with the timing into the film memory, and
 * saveMemory writes that out. Once the list window is destroyed, m_detached makes the handlers
 * return before they reach the player's other parts.
 */
#include "app/ui/PlayerStudyWiring.h"

#include "app/ui/MainForm.h"
#include "app/ui/Player.h"
#include "app/ui/StudyMenu.h"
#include "app/ui/StudyNotice.h"
#include "core/JsonSettingsStore.h"
#include "listwindow/SubtitleFilterModel.h"
#include "listwindow/ui/StudyBar.h"
#include "listwindow/ui/SubsForm.h"
#include "playback/MediaControl.h"
#include "playback/StudyModes.h"
#include "playback/SubtitleNavigator.h"
#include "playback/SubtitleSynchronizer.h"
#include "subtitles/SubtitleTrack.h"
#include "translation/Translate.h"
#include "widgets/ui/GradientPanel.h"
#include "widgets/ui/HtmlLabel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextEdit>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace {

// A pending sync mark waits this long for its line to be picked in the list window.
constexpr int PendingMarkMs = 20000;
// The memory is written at most this often while a film plays, and at every film change, pause
// and exit.
constexpr int PeriodicSaveMs = 30000;
// Counted from the last save of whatever cause, because saveMemory restarts the clock each time: a
// pause 3 s after a periodic save writes nothing, one 6 s after it does.
constexpr qint64 MinimumPauseSaveGapMs = 5000;

// Rounds to tenths before splitting, so a carry reaches the seconds and minutes: 59.96 becomes 600
// tenths and reads 00:01:00.0, not 00:00:60.0. Negative times read as zero.
QString clockText(double seconds)
{
    const qint64 tenths = qint64(std::llround(std::max(0.0, seconds) * 10.0));
    const qint64 whole = tenths / 10;
    return QStringLiteral("%1:%2:%3.%4")
        .arg(whole / 3600, 2, 10, QLatin1Char('0'))
        .arg(whole / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

// Zero stays bare and a negative number brings its own minus, so 250 gives "+250" and -250 gives
// "-250".
QString signedMilliseconds(std::int64_t ms)
{
    return (ms > 0 ? QStringLiteral("+") : QString()) + QString::number(ms);
}

// A key typed into a text field is the field's, not the player's.
bool typingInTextField()
{
    // With no focus widget the pointer is null; qobject_cast then yields null each time and the
    // answer is false.
    const QWidget *focus = QApplication::focusWidget();
    return qobject_cast<const QLineEdit *>(focus) || qobject_cast<const QTextEdit *>(focus)
        || qobject_cast<const QPlainTextEdit *>(focus)
        || qobject_cast<const QAbstractSpinBox *>(focus);
}

} // namespace

// The player is the QObject parent and owns the result. Unless deleted earlier, it goes in the
// player's QObject base destructor, after the player's own members, so the destructor here must
// not touch m_player.
PlayerStudyWiring *PlayerStudyWiring::attach(Player &player)
{
    return new PlayerStudyWiring(player);
}

// The store, synchroniser, media control, navigator and main window are dereferenced here and must
// already exist; the list window may be null, and then there is no study bar.
PlayerStudyWiring::PlayerStudyWiring(Player &player)
    : QObject(&player)
    , m_player(player)
    , m_memory(FilmMemory::pathBeside(player.m_store->filePath()))
{
    SubtitleSynchronizer &sync = *player.m_synchronizer;
    sync.setTiming(&m_timing);
    m_modes = std::make_unique<StudyModes>(*player.m_media, sync, *player.m_navigator);
    // Set before modesChanged is connected; the showStates call at the end of the constructor
    // brings the menu and the bar in line.
    m_modes->setPauseAtEnd(player.m_settings.PauseAtSubtitleEnd);

    const MainFormUi &ui = player.m_mainForm->ui();
    m_notice = new StudyNotice(ui.P_Subtitles, ui.L_Subs, player.m_settings);
    m_menu = new StudyMenu(ui.P_Subtitles);
    connect(m_menu, &StudyMenu::chosen, this, &PlayerStudyWiring::runAction);
    // Only the key route asks where the focus is; menu and buttons go straight to runAction, as a
    // click is not typing.
    connect(player.m_mainForm, &MainForm::studyKey, this, [this](KeyMap::Action action) {
        if (!typingInTextField())
            runAction(action);
    });

    if (SubsForm *list = player.m_subsForm) {
        m_bar = new StudyBar(list->ui().P_Subs);
        using A = KeyMap::Action;
        connect(
            m_bar, &StudyBar::pauseAtEndClicked, this, [this] { runAction(A::PauseAtEndToggle); });
        connect(m_bar, &StudyBar::replayClicked, this, [this] { runAction(A::ReplaySubtitle); });
        connect(m_bar, &StudyBar::loopClicked, this, [this] { runAction(A::LoopToggle); });
        connect(m_bar, &StudyBar::repeatSelectionClicked, this,
            [this] { runAction(A::RepeatSelection); });
        connect(m_bar, &StudyBar::markClicked, this, [this] { runAction(A::MarkSyncPoint); });
        // Connected after the list's own handler, which sends the film to the row first.
        connect(list->ui().LV_Subs->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &PlayerStudyWiring::listSelectionChanged);
        // The list window is the first of the player's parts to go at the end: from then on
        // nothing here may reach the others.
        connect(list, &QObject::destroyed, this, [this] {
            // Set first, so that whatever fires from now on returns early. keepFilm can still run
            // because it uses only this object's own members. After the reset below m_modes is
            // null, so any new use of it must stay behind the m_detached test.
            m_detached = true;
            keepFilm(true);
            // Its timer must not reach the control or the synchroniser any more.
            m_modes.reset();
        });
    }

    connect(m_modes.get(), &StudyModes::modesChanged, this, &PlayerStudyWiring::showStates);
    connect(&sync, &SubtitleSynchronizer::ticked, this, &PlayerStudyWiring::tick);
    MediaControl *media = player.m_media.get();
    connect(media, &MediaControl::openStateChange, this, &PlayerStudyWiring::filmOpenStateChanged);
    // A pause is a likely place to stop watching; the pauses at every subtitle's end come
    // every few seconds, and do not each need a write.
    connect(media, &MediaControl::playStateChange, this, [this](int state) {
        if (m_detached || state != MediaControl::Paused)
            return;
        // The clock is invalid until the first save, so a pause before that writes at once. Within
        // the gap the place is only remembered, and the periodic timer writes it later.
        keepFilm(!m_lastSave.isValid() || m_lastSave.elapsed() >= MinimumPauseSaveGapMs);
    });
    // If the list window went first, its destroyed handler has already saved.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
        if (!m_detached)
            keepFilm(true);
    });

    m_pendingExpiry.setSingleShot(true);
    m_pendingExpiry.setInterval(PendingMarkMs);
    // Only the unfinished mark lapses; a first sync point already taken stays.
    connect(&m_pendingExpiry, &QTimer::timeout, this, [this] { m_pendingMark.reset(); });
    m_periodicSave.setInterval(PeriodicSaveMs);
    connect(&m_periodicSave, &QTimer::timeout, this, [this] {
        // tick raises the dirty flag only when the position has moved, so a film standing still is
        // not written again and again.
        if (!m_detached && m_memoryDirty)
            keepFilm(true);
    });
    m_periodicSave.start();

    // A memory that cannot be read costs the films their places, never the start: the user
    // hears of it with the other settings problems, when the window shows.
    if (!m_memory.load()) {
        const FilmMemory::Problem problem = m_memory.takeProblem();
        QString text = problem == FilmMemory::Problem::KeptAside
            ? translate("The film memory %1 could not be read and was kept as %2. Films start "
                        "at their beginning with their subtitles' own timing.")
                  .arg(m_memory.filePath().toHtmlEscaped(), m_memory.keptAs().toHtmlEscaped())
            : translate("The film memory %1 cannot be read (%2). Films start at their beginning "
                        "with their subtitles' own timing.")
                  .arg(m_memory.filePath().toHtmlEscaped(), m_memory.reason().toHtmlEscaped());
        // An earlier settings notice is kept and this text follows after a blank line. The notice
        // carries HTML line breaks, which is why the paths and the reason are escaped above.
        QString &notice = player.m_settingsNotice;
        notice = notice.isEmpty() ? text : notice + QStringLiteral("<br><br>") + text;
    }
    showStates();
}

PlayerStudyWiring::~PlayerStudyWiring() = default;

// Callers fill in the placeholders after the lookup, so the text looked up stays the fixed English
// one.
QString PlayerStudyWiring::translate(const char *text) const
{
    return Translate(QString::fromUtf8(text));
}

void PlayerStudyWiring::say(const QString &text)
{
    m_notice->show(text);
    // Notice and menu are both made on P_Subtitles, so showing the notice could otherwise leave it
    // on top of the menu.
    m_menu->raise();
}

void PlayerStudyWiring::showStates()
{
    if (m_detached)
        return;
    const bool pause = m_modes->pauseAtEnd();
    // repeat() holds one value at a time, so loop and span are never both shown as on.
    const bool loop = m_modes->repeat() == StudyModes::Repeat::Row;
    const bool span = m_modes->repeat() == StudyModes::Repeat::Span;
    m_menu->setStates(pause, loop, span);
    if (m_bar)
        m_bar->setStates(pause, loop, span);
}

void PlayerStudyWiring::runAction(KeyMap::Action action)
{
    if (m_detached)
        return;
    using A = KeyMap::Action;
    switch (action) {
    case A::PauseAtEndToggle:
        togglePauseAtEnd();
        break;
    case A::ReplaySubtitle:
        replay();
        break;
    case A::LoopToggle:
        toggleLoop();
        break;
    case A::RepeatSelection:
        toggleRepeatSelection();
        break;
    case A::DelayEarlier:
        delayBy(-SubtitleTiming::DelayStepSeconds);
        break;
    case A::DelayLater:
        delayBy(SubtitleTiming::DelayStepSeconds);
        break;
    case A::MarkSyncPoint:
        markSyncPoint();
        break;
    case A::ResetTiming:
        resetTiming();
        break;
    case A::StartFromBeginning:
        startFromBeginning();
        break;
    default:
        break;
    }
}

void PlayerStudyWiring::tick()
{
    if (m_detached)
        return;
    m_modes->tick();
    MediaControl &media = *m_player.m_media;
    if (m_film && media.isAvailable() && media.openState() == MediaControl::MediaOpen) {
        const int state = media.playState();
        // A stopped film is back at its start by the program, not left there by the user.
        if (state == MediaControl::Playing || state == MediaControl::Paused) {
            const double position = media.currentPosition();
            if (position != m_film->position) {
                // Only the record of the open film changes here; it enters m_memory at the next
                // keepFilm, so ticks cost no file write.
                m_film->position = position;
                m_memoryDirty = true;
            }
        }
    }
}

void PlayerStudyWiring::filmOpenStateChanged(int state)
{
    if (m_detached)
        return;
    if (state == MediaControl::MediaOpen) {
        filmOpened();
        return;
    }
    // Any state other than MediaOpen ends the film. Saving comes before the reset because keepFilm
    // reads m_film; further such states find it empty and save nothing.
    keepFilm(true);
    m_film.reset();
    m_firstMark.reset();
    m_pendingMark.reset();
    m_modes->stopRepeat();
}

void PlayerStudyWiring::filmOpened()
{
    // A film opened over another one: the one before keeps where it was left.
    keepFilm(true);
    m_film.reset();
    m_firstMark.reset();
    m_pendingMark.reset();
    m_modes->stopRepeat();
    // Must follow keepFilm, which stores the old timing with the film before. The new film starts
    // from the default unless the memory holds a timing for it.
    m_timing = SubtitleTiming();

    MediaControl &media = *m_player.m_media;
    const QFileInfo file(media.URL());
    // For anything but an existing local file m_film stays empty, so no place or timing is
    // remembered, though the study modes still work.
    if (!file.isFile())
        return;
    m_film = OpenFilm { file.absoluteFilePath(), file.size(), 0.0 };
    const std::optional<FilmMemory::Film> kept = m_memory.find(m_film->path, m_film->size);
    if (!kept)
        return;
    // Set before the resume test, so a film that starts at its beginning still gets its kept
    // timing.
    m_timing = SubtitleTiming(kept->scale, kept->shift);
    const std::optional<double> resume
        = FilmMemory::resumePosition(kept->position, media.duration());
    if (!resume)
        return;
    m_player.m_navigator->ResyncSubtitleCursor(*resume);
    media.setCurrentPosition(*resume);
    // Without this the record would hold 0.0 until the next tick, and a save in between would lose
    // the place just resumed.
    m_film->position = *resume;
    say(translate("Resumed at %1 (Home: from the beginning)").arg(clockText(*resume)));
}

// With write false the record only enters m_memory, and the dirty flag leaves the file to a later
// save. With no film open nothing is remembered or written.
void PlayerStudyWiring::keepFilm(bool write)
{
    if (!m_film)
        return;
    m_memory.remember(
        { m_film->path, m_film->size, m_film->position, m_timing.scale(), m_timing.shift() });
    m_memoryDirty = true;
    if (write)
        saveMemory();
}

void PlayerStudyWiring::saveMemory()
{
    // Restarted before the outcome is known, so a failed attempt also holds back the saves on
    // pause.
    m_lastSave.start();
    if (m_memory.save()) {
        m_memoryDirty = false;
        return;
    }
    // Said once on the terminal; the films' places of this run are lost, nothing else.
    if (m_memory.takeProblem() != FilmMemory::Problem::None) {
        QTextStream(stderr) << "TevoroPlayer: "
                            << translate("The film memory could not be saved to %1 (%2).")
                                   .arg(m_memory.filePath(), m_memory.reason())
                            << '\n';
    }
    // Cleared after a failure too: the periodic timer tries again only once the position or the
    // timing has changed.
    m_memoryDirty = false;
}

void PlayerStudyWiring::listSelectionChanged()
{
    // The player moves the selection itself while the film runs; only the user's own picks may set
    // the span or finish a mark.
    if (m_detached || m_player.m_sync.SelectionByPlayer || !m_player.m_subsForm)
        return;
    const QItemSelectionModel *selection = m_player.m_subsForm->ui().LV_Subs->selectionModel();
    const QModelIndexList rows = selection->selectedRows();
    // An emptied selection leaves m_userSelection as it was, so the lines last picked can still be
    // repeated.
    if (rows.isEmpty())
        return;
    // The list shows the rows through its search filter: the spans and marks are in track rows.
    const SubtitleFilterModel &filter = *m_player.m_subsForm->filterModel();
    const auto trackRow = [&filter](const QModelIndex &shown) {
        return std::int32_t(filter.mapToSource(shown).row());
    };
    // The selected rows come in no promised order, so the smallest and largest are searched for:
    // track rows 9, 4 and 6 give the pair 4 and 9.
    std::int32_t first = trackRow(rows.first());
    std::int32_t last = first;
    for (const QModelIndex &index : rows) {
        first = std::min(first, trackRow(index));
        last = std::max(last, trackRow(index));
    }
    m_userSelection = std::make_pair(first, last);

    if (!m_pendingMark)
        return;
    // The line heard at the pending moment: the row clicked. The click sent the film to it;
    // the film goes back to the moment marked.
    const double film = *std::exchange(m_pendingMark, std::nullopt);
    m_pendingExpiry.stop();
    const QModelIndex current = selection->currentIndex();
    // When several rows are selected, the current index tells which one was clicked; the first
    // track row stands in if there is none.
    addMark(current.isValid() ? trackRow(current) : first, film);
    m_player.m_navigator->ResyncSubtitleCursor(film);
    m_player.m_media->setCurrentPosition(film);
}

void PlayerStudyWiring::togglePauseAtEnd()
{
    const bool on = !m_modes->pauseAtEnd();
    m_modes->setPauseAtEnd(on);
    // The constructor reads this setting to start the modes, so it has to follow each change.
    m_player.m_settings.PauseAtSubtitleEnd = on;
    say(on ? translate("Pause at the end of each subtitle: on")
           : translate("Pause at the end of each subtitle: off"));
}

void PlayerStudyWiring::replay()
{
    if (!m_modes->replay())
        say(translate("No subtitle to go back to"));
}

void PlayerStudyWiring::toggleLoop()
{
    // Read before the toggle, because a false result has two meanings: the loop was on and is now
    // off, or there was no subtitle to loop.
    const bool was = m_modes->repeat() == StudyModes::Repeat::Row;
    if (m_modes->toggleLoop())
        say(translate("Loop the subtitle: on"));
    else
        say(was ? translate("Loop the subtitle: off") : translate("No subtitle to go back to"));
}

void PlayerStudyWiring::toggleRepeatSelection()
{
    // A second press ends the span whatever is selected by then; repeating a new selection takes
    // one more press.
    if (m_modes->repeat() == StudyModes::Repeat::Span) {
        m_modes->stopRepeat();
        say(translate("Repeat A-B: off"));
        return;
    }
    if (!m_userSelection) {
        say(translate("Select the lines to repeat in the subtitles window first"));
        return;
    }
    if (m_modes->repeatRows(m_userSelection->first, m_userSelection->second))
        say(translate("Repeat A-B: lines %1 to %2")
                .arg(m_userSelection->first + 1)
                .arg(m_userSelection->second + 1));
    else
        say(translate("No subtitle to go back to"));
}

QString PlayerStudyWiring::delayText() const
{
    const QString ms = signedMilliseconds(m_timing.shiftMilliseconds());
    // An exact comparison: a scale of 1.00001 still shows the speed, as 1.0000.
    if (m_timing.scale() == 1.0)
        return translate("Subtitle delay: %1 ms").arg(ms);
    return translate("Subtitle delay: %1 ms, speed %2")
        .arg(ms, QString::number(m_timing.scale(), 'f', 4));
}

void PlayerStudyWiring::delayBy(double seconds)
{
    m_timing.delayBy(seconds);
    timingChanged();
    say(delayText());
}

// With the list window hidden, one press marks the subtitle due at that moment. With it visible,
// the first press only stores the film time; a row picked in the list or a second press completes
// the mark.
void PlayerStudyWiring::markSyncPoint()
{
    MediaControl &media = *m_player.m_media;
    if (!media.isAvailable() || media.openState() != MediaControl::MediaOpen
        || m_player.m_track->count() == 0) {
        say(translate("No subtitle to go back to"));
        return;
    }
    if (m_pendingMark) {
        // M again: the line is the subtitle shown at the moment marked.
        const double film = *std::exchange(m_pendingMark, std::nullopt);
        m_pendingExpiry.stop();
        // rowAt expects the subtitles' own time, so the film time is first converted through the
        // current timing.
        addMark(m_modes->rowAt(m_timing.subtitleTime(film)), film);
        return;
    }
    const double film = media.currentPosition();
    if (m_player.m_subsForm && m_player.m_subsForm->isVisible()) {
        // The moment of the key press is what counts; the film may run on while the user looks for
        // the line.
        m_pendingMark = film;
        m_pendingExpiry.start();
        say(translate("Sync point: pick the line just heard in the subtitles window (M again: "
                      "the subtitle shown)"));
        return;
    }
    addMark(m_modes->rowAt(m_timing.subtitleTime(film)), film);
}

void PlayerStudyWiring::addMark(std::int32_t row, double filmSeconds)
{
    const SubtitleTimeIndex &index = m_player.m_synchronizer->timeIndex();
    // A track row and its place in the time index are different numbers, so the start time is
    // reached through placeOfRow. A negative row, or one without a place, is refused and the first
    // point stays.
    const std::int32_t place = row >= 0 ? index.placeOfRow(row) : -1;
    if (place < 0) {
        say(translate("No subtitle to go back to"));
        return;
    }
    const SubtitleTiming::Mark mark { row, index.entries()[std::size_t(place)].startSeconds,
        filmSeconds };
    // The first point alone changes no timing; it waits for a second, since a fit needs two.
    if (!m_firstMark) {
        m_firstMark = mark;
        say(translate("Sync point 1: line %1 at %2. Now mark a second line far from it.")
                .arg(row + 1)
                .arg(clockText(filmSeconds)));
        return;
    }
    const SubtitleTiming::Fit fit = SubtitleTiming::fitThrough(*m_firstMark, mark);
    if (!fit.timing) {
        // The first point stays for another try, unless it is itself the trouble.
        if (fit.refusal == SubtitleTiming::FitRefusal::Implausible)
            m_firstMark.reset();
        say(translate(SubtitleTiming::refusalText(fit.refusal)));
        return;
    }
    // Replaces scale and shift together, so earlier delay steps are not added on top of the fit.
    m_timing = *fit.timing;
    m_firstMark.reset();
    timingChanged();
    say(translate("Subtitles fitted: delay %1 ms, speed %2")
            .arg(signedMilliseconds(m_timing.shiftMilliseconds()),
                QString::number(m_timing.scale(), 'f', 4)));
}

void PlayerStudyWiring::resetTiming()
{
    m_timing = SubtitleTiming();
    m_firstMark.reset();
    m_pendingMark.reset();
    // This also puts the default timing into the film memory in place of the kept one, so the
    // reset holds when the film is next opened.
    timingChanged();
    say(translate("Subtitle timing reset to the file's own times"));
}

void PlayerStudyWiring::timingChanged()
{
    // The cursor follows the rows to where they are now due; the pane follows at the next tick.
    MediaControl &media = *m_player.m_media;
    if (media.isAvailable() && media.openState() == MediaControl::MediaOpen)
        m_player.m_navigator->ResyncSubtitleCursor(media.currentPosition());
    // Remembered without writing, so a run of quick delay steps does not cost a file write each;
    // the periodic save picks them up.
    keepFilm(false);
}

void PlayerStudyWiring::startFromBeginning()
{
    MediaControl &media = *m_player.m_media;
    if (!media.isAvailable() || media.openState() != MediaControl::MediaOpen)
        return;
    m_player.m_navigator->ResyncSubtitleCursor(0.0);
    media.setCurrentPosition(0.0);
    // A paused or stopped film starts playing too, not just a running one.
    if (media.playState() != MediaControl::Playing)
        media.play();
    // Set at once, or a save before the next tick would keep the old place.
    if (m_film)
        m_film->position = 0.0;
    say(translate("From the beginning"));
}
