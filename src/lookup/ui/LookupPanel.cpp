/*
 * Shows the looked-up word with its entries and turns the buttons into signals. showLookingUp()
 * puts the panel into a waiting state; showAnswer() then stores the answer, renders it as HTML and
 * sets the word and first definition that the buttons and meaning() read later. Because the answer
 * is kept, retranslate() can render it again without a new look-up.
 */
#include "lookup/ui/LookupPanel.h"

#include "lookup/LookupMessages.h"
#include "translation/Translate.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

LookupPanel::LookupPanel(QWidget *parent)
    : QFrame(parent)
    , m_title(new QLabel(this))
    , m_entries(new QTextBrowser(this))
    , m_known(new QPushButton(this))
    , m_card(new QPushButton(this))
    , m_close(new QPushButton(this))
{
    // Style sheets and findChild() reach widgets by these names, so a rename must be made there
    // too.
    setObjectName(QStringLiteral("LookupPanel"));
    m_title->setObjectName(QStringLiteral("L_LookupWord"));
    m_entries->setObjectName(QStringLiteral("TB_LookupEntries"));
    m_known->setObjectName(QStringLiteral("B_LookupKnown"));
    m_card->setObjectName(QStringLiteral("B_LookupCard"));
    m_close->setObjectName(QStringLiteral("B_LookupClose"));
    setFrameShape(QFrame::StyledPanel);
    // A plain frame takes no focus by default; with it, the panel itself can receive Esc in
    // keyPressEvent().
    setFocusPolicy(Qt::StrongFocus);

    QFont big = m_title->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    m_title->setFont(big);
    // Without this the label would guess the format and could read a word with angle brackets as
    // markup.
    m_title->setTextFormat(Qt::PlainText);
    // Links in dictionaries are text to read, not places the player goes.
    m_entries->setOpenLinks(false);
    m_entries->setOpenExternalLinks(false);
    m_known->setCheckable(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_known);
    buttons->addWidget(m_card);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_entries, 1);
    layout->addLayout(buttons);

    // toggled fires on changes made in code as well as on clicks, which is why setKnown() blocks
    // it.
    connect(m_known, &QPushButton::toggled, this, [this](bool known) {
        if (!m_word.isEmpty())
            emit knownToggled(m_word, known);
    });
    connect(m_card, &QPushButton::clicked, this, [this] { emit cardRequested(m_word, meaning()); });
    connect(m_close, &QPushButton::clicked, this, &LookupPanel::closeRequested);
    // Needs the buttons made above. No answer is stored yet, so this only sets the texts.
    retranslate();
}

void LookupPanel::retranslate()
{
    m_known->setText(Translate(QStringLiteral("Known")));
    m_known->setToolTip(
        Translate(QStringLiteral("Mark the word as known: it is shown in another colour")));
    m_card->setText(Translate(QStringLiteral("Card")));
    m_card->setToolTip(Translate(QStringLiteral("Save the line as a study card")));
    m_close->setText(Translate(QStringLiteral("Close (Esc)")));
    if (m_answer)
        showAnswer(*m_answer, m_consulted);
}

void LookupPanel::showLookingUp(const QString &word)
{
    // Otherwise a language change during the look-up would bring back the previous word's answer.
    m_answer.reset();
    m_word = word;
    m_firstDefinition.clear();
    m_title->setText(word);
    m_entries->setPlainText(LookupMessages::lookingUp(word));
    m_known->setEnabled(false);
    m_card->setEnabled(false);
}

void LookupPanel::showAnswer(const LookupAnswer &answer, const QList<DictionaryInfo> &consulted)
{
    m_answer = answer;
    m_consulted = consulted;
    m_word = answer.word.text;
    m_title->setText(m_word);
    // Kept as plain text, so that meaning() need not take it back out of the HTML.
    m_firstDefinition = answer.entries.isEmpty() ? QString() : answer.entries.first().definition;

    QString html;
    for (const QString &note : LookupMessages::notes(answer, consulted))
        html += QStringLiteral("<p><i>%1</i></p>").arg(note.toHtmlEscaped());
    if (answer.entries.isEmpty() && !m_word.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(LookupMessages::notFound(m_word).toHtmlEscaped());
    for (const LookupEntry &entry : answer.entries) {
        // The definition is escaped before its newlines become break tags; the other way round the
        // tags would show as text. Passing all values to one arg() call keeps a "%1" inside a
        // definition from being filled in by a later value.
        html += QStringLiteral("<p><b>%1</b> <small>— %2 · %3 “%4”</small><br>%5</p>")
                    .arg(entry.headword.toHtmlEscaped(), entry.dictionaryName.toHtmlEscaped(),
                        LookupMessages::formText(entry.formKind).toHtmlEscaped(),
                        entry.form.toHtmlEscaped(),
                        entry.definition.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    }
    // Replaces the document and so drops any selection: meaning() goes back to the first entry.
    m_entries->setHtml(html);
    m_known->setEnabled(!m_word.isEmpty());
    m_card->setEnabled(!m_word.isEmpty());
}

void LookupPanel::setKnown(bool known)
{
    // setChecked() would emit toggled, and the panel would report a state it was just given as the
    // user's choice.
    const QSignalBlocker quiet(m_known);
    m_known->setChecked(known);
}

bool LookupPanel::isKnown() const
{
    return m_known->isChecked();
}

QString LookupPanel::meaning() const
{
    // Trimmed, so a selection of spaces alone counts as none.
    const QString selected = m_entries->textCursor().selectedText().trimmed();
    if (!selected.isEmpty())
        return selected.left(MaxMeaningCharacters);
    // The first lines of the first entry, without the headword line dictionaries repeat.
    QStringList lines = m_firstDefinition.split(u'\n', Qt::SkipEmptyParts);
    // A single line is kept, as removing it would leave nothing. "gehen", "to go", "to walk" on
    // three lines gives the last two.
    if (lines.size() > 1)
        lines.removeFirst();
    // Trimmed after the cut, which may fall just behind a space or line break.
    return lines.join(u'\n').left(MaxMeaningCharacters).trimmed();
}

void LookupPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested();
        // Accepted, so Esc does not travel on to the parent widget and act there as well.
        event->accept();
        return;
    }
    QFrame::keyPressEvent(event);
}
