#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// The syntax of one line of a language file: its kind, message entries, the character-set line,
// the untrimmed tokens of a main-window property line and the trimmed parts of a secondary
// window's line. Pure functions on text; the Translator calls them, on the GUI thread, and the
// tests call them directly.

// One token of a main-window property line.
struct TToken
{
    enum Kind : std::uint8_t { Path = 0, Property = 1, Value = 2 };

    QString text;
    std::uint8_t kind = Path;

    bool operator==(const TToken &) const = default;
};
using TTokens = QList<TToken>;

namespace LanguageLine {

enum class Kind { Empty, Comment, MessageEntry, Property, Other };

// The start of the line that carries the language's font character set.
inline constexpr QStringView CharsetLinePrefix = u"MainForm.ChrSet.caption=";

// Spaces and control characters (everything up to U+0020) trimmed from both ends. Unlike
// QString::trimmed this keeps a no-break space and drops a stray control character.
QString trimmed(QStringView text);

// Lower case for ASCII letters only; component and property names are ASCII identifiers, and
// other letters must not change under a locale's rules.
QString asciiLower(QStringView text);
bool equalsIgnoringAsciiCase(QStringView a, QStringView b);

// A whole text read as a decimal number the way the language files have always been read:
// leading spaces are allowed, then an optional sign and at least one digit, and nothing after.
// No value when the text is not such a number or does not fit in an int.
std::optional<int> readDecimal(QStringView text);

Kind kind(QStringView line);

// msg[nnn]=text: the three characters after the first "[" are the number, the text follows the
// first "=", untrimmed, with one pair of enclosing quotation marks (" or ', in any mix) removed.
// No value when those three characters are not a number or the line has no "=". The number is
// not range-checked here.
struct MessageEntry
{
    int number = 0;
    QString text;
};
std::optional<MessageEntry> messageEntry(QStringView line);

// Removes a pair of enclosing quotation marks from a message text of two or more characters.
QString unquoted(const QString &text);

bool isCharsetLine(QStringView line);
// The font character set a window takes from a character-set line: at most three characters
// after the "=", trimmed, as a decimal number (1 when not a number), low 8 bits.
int windowCharsetFromLine(QStringView line);
// CharPage from the caption of ChrSet read as a whole (1 when not a number), low 8 bits.
int charPageFromCaption(QStringView caption);

// Splits a main-window property line into tokens: each "." before the first "=" starts a path
// token, the first "=" makes the token before it the property name and starts the value, which
// takes everything after it. Nothing is trimmed.
TTokens tokens(QStringView line);

// A secondary window's line Window.Component.property=value. The component and property names are
// trimmed and in ASCII lower case, the value is trimmed. No value when the line lacks the second
// "." or an "=" after it.
struct FormLine
{
    QString window;
    QString component;
    QString property;
    QString value;
};
std::optional<FormLine> formLine(QStringView line);

} // namespace LanguageLine
