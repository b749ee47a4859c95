/*
 * Checks a colour button whose popup offers "Automatic" and a grid of 40 swatches. Colours travel
 * as Windows values with red in the lowest byte, while Qt and the palette names put red first, so
 * many expected numbers are the names with their bytes reversed. A choice can come from the
 * program through setSelectedColor, by index through selectPaletteEntry, or from a click in the
 * popup; the first of these emits no signal, the other two emit colorSelected. Popup entries are
 * found by object name.
 */
#include "widgets/ui/ColorPalettePicker.h"

#include <QAbstractButton>
#include <QLayout>
#include <QMenu>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdint>

Q_DECLARE_METATYPE(std::uint32_t)

namespace {

// Returns null when the picker has no menu or the name is unknown, so callers can test for an
// entry's absence too.
QAbstractButton *popupEntry(const ColorPalettePicker &picker, const QString &name)
{
    // The entries exist as soon as the picker is constructed; most tests look them up without
    // opening the popup.
    return picker.menu() ? picker.menu()->findChild<QAbstractButton *>(name) : nullptr;
}

// Indexes follow paletteNames, from Swatch0 to Swatch39.
QAbstractButton *swatch(const ColorPalettePicker &picker, int index)
{
    return popupEntry(picker, QStringLiteral("Swatch%1").arg(index));
}

} // namespace

class TestColorPalettePicker : public QObject
{
    Q_OBJECT

private slots:
    void palette_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << 0 << "#000000";
        QTest::newRow("brown") << 1 << "#993300";
        // Differs from its neighbour #333333 in the blue byte alone. Evening the two out would
        // leave 39 distinct names and fail the set size check.
        QTest::newRow("the near-black seventh") << 6 << "#333335";
        QTest::newRow("grey after it") << 7 << "#333333";
        QTest::newRow("start of row 2") << 8 << "#800000";
        QTest::newRow("pure red") << 16 << "#FF0000";
        QTest::newRow("start of row 5") << 32 << "#FF99CC";
        QTest::newRow("last") << 39 << "#FFFFFF";
    }
    void palette()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        const QStringList &names = ColorPalettePicker::paletteNames();
        QCOMPARE(names.size(), 40);
        // A set drops duplicates, so a size of 40 proves that no colour occurs twice.
        QCOMPARE(QSet<QString>(names.cbegin(), names.cend()).size(), 40);
        QCOMPARE(names.at(index), name);

        ColorPalettePicker picker;
        QAbstractButton *entry = swatch(picker, index);
        QVERIFY(entry);
        // The tooltip ties the swatch to its name: a grid built in another order than the list
        // would fail here.
        QCOMPARE(entry->toolTip(), name);
    }

    void gridLayout()
    {
        ColorPalettePicker picker;
        QWidget *grid = swatch(picker, 0)->parentWidget();
        // The popup has not been shown, so its layout has not run yet; without these two calls the
        // geometries would say nothing about the final grid.
        grid->adjustSize();
        grid->layout()->activate();
        // Positions are relative to the parent widget, which makes them comparable among the
        // swatches of one grid.
        const auto at = [&](int i) { return swatch(picker, i)->geometry(); };
        // 8 across, 5 down, in palette order.
        QCOMPARE(at(7).top(), at(0).top());
        QVERIFY(at(7).left() > at(6).left());
        // Swatch 8 starts the second row: same left edge as swatch 0, but further down.
        QCOMPARE(at(8).left(), at(0).left());
        QVERIFY(at(8).top() > at(0).top());
        QCOMPARE(at(39).left(), at(7).left());
        QCOMPARE(at(39).top(), at(32).top());
        // There is no entry after the fortieth.
        QVERIFY(!swatch(picker, 40));
        // "Automatic" spans the whole width above the colours.
        const QRect automatic = popupEntry(picker, QStringLiteral("Automatic"))->geometry();
        // QRect::bottom is the last row inside the rectangle, so strictly less means that the two
        // do not overlap.
        QVERIFY(automatic.bottom() < at(0).top());
        QVERIFY(automatic.left() <= at(0).left());
        QVERIFY(automatic.right() >= at(7).right());
    }

    void conversion_data()
    {
        QTest::addColumn<std::uint32_t>("windowsColor");
        QTest::addColumn<QColor>("color");
        QTest::newRow("255 is pure red") << std::uint32_t(255) << QColor(255, 0, 0);
        QTest::newRow("128 is dark red") << std::uint32_t(128) << QColor(128, 0, 0);
        // 12942928 is 0xC57E50; read from the low byte up, that is red 0x50 = 80, green 0x7E = 126
        // and blue 0xC5 = 197.
        QTest::newRow("transport strip") << std::uint32_t(12942928) << QColor(80, 126, 197);
        // 15324873 is 0xE9D6C9, which gives red 201, green 214 and blue 233.
        QTest::newRow("about panel shade") << std::uint32_t(15324873) << QColor(201, 214, 233);
        QTest::newRow("blue in the third byte") << std::uint32_t(0xFF0000) << QColor(0, 0, 255);
        QTest::newRow("black") << std::uint32_t(0) << QColor(0, 0, 0);
        QTest::newRow("white") << std::uint32_t(0xFFFFFF) << QColor(255, 255, 255);
    }
    void conversion()
    {
        QFETCH(std::uint32_t, windowsColor);
        QFETCH(QColor, color);
        // Both directions run on the same pair, so swapping red and blue in one of them cannot go
        // unnoticed.
        QCOMPARE(ColorPalettePicker::toQColor(windowsColor), color);
        QCOMPARE(ColorPalettePicker::toWindowsColor(color), windowsColor);
    }

    void conversionEdges()
    {
        // The high byte marks system colours in Windows; it is no part of the RGB value.
        QCOMPARE(ColorPalettePicker::toQColor(0x020000FFu), QColor(255, 0, 0));
        // An invalid QColor has no colour of its own and becomes black.
        QCOMPARE(ColorPalettePicker::toWindowsColor(QColor()), std::uint32_t(0));
        // Hue 0 at full saturation is pure red. The colour is stored as HSV, so the conversion has
        // to go by its RGB equivalent.
        QCOMPARE(
            ColorPalettePicker::toWindowsColor(QColor::fromHsv(0, 255, 255)), std::uint32_t(255));
    }

    void selectPaletteEntry_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("emits");
        QTest::addColumn<std::uint32_t>("expected");
        // Index -1 stands for the "Automatic" entry; 0 to 39 are the swatches.
        QTest::newRow("Automatic gives black") << -1 << true << std::uint32_t(0);
        // The name reads red, green, blue and the value blue, green, red: #333335 becomes
        // 0x353333.
        QTest::newRow("#333335") << 6 << true << std::uint32_t(0x353333);
        QTest::newRow("#FF0000") << 16 << true << std::uint32_t(255);
        QTest::newRow("#3366FF") << 21 << true << std::uint32_t(0xFF6633);
        QTest::newRow("#FFFFFF") << 39 << true << std::uint32_t(0xFFFFFF);
        // An index outside -1 to 39 changes nothing: the colour set beforehand, 0x123456, stays
        // and no signal is sent.
        QTest::newRow("past the end") << 40 << false << std::uint32_t(0x123456);
        QTest::newRow("below Automatic") << -2 << false << std::uint32_t(0x123456);
    }
    void selectPaletteEntry()
    {
        QFETCH(int, index);
        QFETCH(bool, emits);
        QFETCH(std::uint32_t, expected);
        ColorPalettePicker picker;
        // Attached before setSelectedColor, so that a signal sent by that call would be counted.
        QSignalSpy selected(&picker, &ColorPalettePicker::colorSelected);
        picker.setSelectedColor(0x123456);
        QCOMPARE(selected.count(), 0); // the program's own choice is not the user's

        picker.selectPaletteEntry(index);
        QCOMPARE(picker.selectedColor(), expected);
        QCOMPARE(selected.count(), emits ? 1 : 0);
        if (emits)
            QCOMPARE(selected.at(0).at(0).value<std::uint32_t>(), expected);
    }

    void pickingFromThePopup_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<std::uint32_t>("expected");
        QTest::newRow("Automatic") << "Automatic" << std::uint32_t(0);
        // Full blue sits in the third byte of the Windows value, hence 0xFF0000.
        QTest::newRow("#0000FF") << "Swatch13" << std::uint32_t(0xFF0000);
        QTest::newRow("#FFCC99") << "Swatch33" << std::uint32_t(0x99CCFF);
    }
    void pickingFromThePopup()
    {
        QFETCH(QString, entry);
        QFETCH(std::uint32_t, expected);
        ColorPalettePicker picker;
        // White differs from the expected value of all three rows, so a click without effect
        // cannot pass.
        picker.setSelectedColor(0x00FFFFFF);
        picker.resize(105, 25);
        picker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picker));
        QSignalSpy selected(&picker, &ColorPalettePicker::colorSelected);

        // A failing QVERIFY inside the lambda would leave just the lambda, so the result is
        // carried out in this flag and checked after the popup has closed.
        bool clicked = false;
        // showMenu does not return until the popup closes. The click is therefore queued first and
        // runs inside the popup's own event loop.
        QTimer::singleShot(0, this, [&] {
            QAbstractButton *button = popupEntry(picker, entry);
            // Checking visibility makes sure that the click lands in an open popup and not on a
            // button that is merely constructed.
            if (button && picker.menu()->isVisible()) {
                QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
                clicked = true;
            }
            picker.menu()->close(); // never leave the popup's loop running
        });
        picker.showMenu();

        QVERIFY(clicked);
        // One click gives one signal; setting the colour and closing the popup add none.
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.at(0).at(0).value<std::uint32_t>(), expected);
        QCOMPARE(picker.selectedColor(), expected);
        QVERIFY(!picker.menu()->isVisible());
    }

    void chosenSwatchIsMarked()
    {
        ColorPalettePicker picker;
        // The program sets a colour value, not an index; the picker finds the swatch with that
        // colour and marks it.
        picker.setSelectedColor(ColorPalettePicker::toWindowsColor(QColor("#FF0000")));
        QVERIFY(swatch(picker, 16)->isChecked());
        QVERIFY(!swatch(picker, 0)->isChecked());
        // Moving the mark takes it off the former swatch, so the two are not checked together.
        picker.selectPaletteEntry(39);
        QVERIFY(!swatch(picker, 16)->isChecked());
        QVERIFY(swatch(picker, 39)->isChecked());
    }

    void buttonShowsTheColour_data()
    {
        QTest::addColumn<std::uint32_t>("windowsColor");
        QTest::newRow("red") << std::uint32_t(255);
        QTest::newRow("transport blue") << std::uint32_t(12942928);
    }
    void buttonShowsTheColour()
    {
        QFETCH(std::uint32_t, windowsColor);
        ColorPalettePicker picker;
        picker.resize(105, 25);
        picker.setSelectedColor(windowsColor);
        const QImage image = picker.grab().toImage();
        const QRgb expected = ColorPalettePicker::toQColor(windowsColor).rgb();
        // Two points on the middle row of the 105 by 25 button, well apart, both have to show the
        // plain colour with no frame, text or symbol over it.
        QCOMPARE(image.pixel(20, 12), expected);
        QCOMPARE(image.pixel(50, 12), expected);
    }

    void automaticTextIsAProperty()
    {
        ColorPalettePicker picker;
        QCOMPARE(picker.property("automaticText").toString(), QStringLiteral("Automatic"));
        // setProperty returns true just for a property declared with Q_PROPERTY; a misspelt name
        // would create a dynamic one and return false.
        QVERIFY(picker.setProperty("automaticText", QStringLiteral("Automatico")));
        // The entry is still found under "Automatic": the object name stays fixed while the
        // visible text is translated.
        auto *automatic
            = qobject_cast<QToolButton *>(popupEntry(picker, QStringLiteral("Automatic")));
        QVERIFY(automatic);
        QCOMPARE(automatic->text(), QStringLiteral("Automatico"));
    }
};

QTEST_MAIN(TestColorPalettePicker)
#include "tst_colorpalettepicker.moc"
