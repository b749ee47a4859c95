#pragma once

#include "lookup/DictionaryInfo.h"
#include "lookup/LookupAnswer.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QTextBrowser;

// The small panel beside the subtitle pane that shows what the dictionaries say about a clicked
// word: the word, notes (no dictionary for the language and the package that brings one, a
// small or damaged dictionary), then each entry with its headword, its dictionary and the form
// that found it ("dictionary form" for "gehst" → "gehen"). It only shows what it is given and
// says what the user wants: Known marks the word known (knownToggled), Card asks for a study
// card of the line with the chosen meaning (the text selected in the entries, else the first
// entry's first lines), Close or Esc asks to close it (closeRequested). The wiring looks the
// word up, pauses and resumes the film and places the panel.
//
// GUI thread only.
class LookupPanel : public QFrame
{
    Q_OBJECT

public:
    // The meaning a card takes from the first entry, at most.
    static constexpr int MaxMeaningCharacters = 300;

    explicit LookupPanel(QWidget *parent = nullptr);

    // While the answer is on its way.
    void showLookingUp(const QString &word);
    // consulted: the dictionaries of the answer's language, to tell a small one.
    void showAnswer(const LookupAnswer &answer, const QList<DictionaryInfo> &consulted = {});
    void setKnown(bool known);
    bool isKnown() const;
    QString word() const { return m_word; }
    // The meaning a card would take now.
    QString meaning() const;

    // Sets the texts in the current language (after a language change too).
    void retranslate();

signals:
    void closeRequested();
    void knownToggled(const QString &word, bool known);
    void cardRequested(const QString &word, const QString &meaning);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *m_title;
    QTextBrowser *m_entries;
    QPushButton *m_known;
    QPushButton *m_card;
    QPushButton *m_close;
    QString m_word;
    QString m_firstDefinition;
    // The answer shown, kept to show it again in another language.
    std::optional<LookupAnswer> m_answer;
    QList<DictionaryInfo> m_consulted;
};
