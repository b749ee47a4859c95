#pragma once

#include <QString>

#include <optional>

// Turns the small HTML dialect that the player writes into well-formed Qt rich text.
//
// The player builds its label texts by plain concatenation and relies on forgiving rendering:
// the subtitle pane closes bold with a second "<b>", the error lines close a font with a bare
// "<FONT>", subtitle files bring their own <i>, <u> and <font color> tags, and nothing is
// escaped. Qt's own parser reads FONT size as the HTML scale 1-7 and would keep every unclosed
// tag open, so the text is rewritten first: the translation keeps a small formatting state and
// writes every text run as a span carrying its complete style, which makes unbalanced, stray
// and repeated tags harmless.
//
// Understood: P align, FONT size (points) / face / color, B, I, U, S, BR, A href, comments.
// Any other tag is dropped with its text kept. Text between tags is copied as it stands, so
// entities such as &amp; keep working; a "<" that starts no tag is shown as itself.
//
// The work grows linearly with the text, whatever tags, comments and stray "<" it holds: the
// pane shows whatever a subtitle file brings.
//
// Used by HtmlLabel on the GUI thread; the functions are pure and may be called anywhere.
class PlayerHtml
{
public:
    static QString toQtRichText(const QString &playerHtml);

    // A colour attribute value as 0xRRGGBB: #RRGGBB (also #RGB, or six hex digits without the
    // #), a Delphi colour name such as clRed, or a CSS colour name. Empty when not understood.
    static std::optional<quint32> parseColor(QStringView value);

    // The colour as CSS writes it: "#rrggbb".
    static QString colorName(quint32 rgb);
};
