/*
 * Draws GradientPanel into images and reads single pixels to check its vertical gradient, its
 * border and its rounded rectangles. Further tests show the panel in a window, to see that the
 * border insets a child held by a layout and that mouse signals are sent for the bare panel but
 * not for its children. Gradient pixels are compared with a tolerance; flat areas, borders and
 * fills have to match exactly.
 */
#include "widgets/ui/ColorPalettePicker.h"
#include "widgets/ui/GradientPanel.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Gradients are sampled at pixel centres, so the first and last rows are a shade off the ends.
bool near(QRgb pixel, const QColor &expected, int tolerance = 4)
{
    // Each channel is judged alone: with a tolerance of 4, an expected red of 217 accepts 213 to
    // 221.
    return qAbs(qRed(pixel) - expected.red()) <= tolerance
        && qAbs(qGreen(pixel) - expected.green()) <= tolerance
        && qAbs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// Gives the failure message a readable colour such as "#d9e6f9", since QVERIFY2 reports no actual
// value by itself.
QString describe(QRgb pixel)
{
    return QColor(pixel).name();
}

} // namespace

class TestGradientPanel : public QObject
{
    Q_OBJECT

private slots:
    void colours_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QColor>("colorTo");
        QTest::newRow("command panel") << QColor("#D9E6F9") << QColor("#92B6ED");
        // With equal ends the gradient has to come out as a flat colour.
        QTest::newRow("plain transport strip") << QColor("#507EC5") << QColor("#507EC5");
        // Windows colour values: 255 is bright red and 128 dark red, so this strip darkens
        // downwards.
        QTest::newRow("paused transport strip")
            << ColorPalettePicker::toQColor(255) << ColorPalettePicker::toQColor(128);
        QTest::newRow("setup dialog") << QColor(Qt::white) << QColor("#C9D6E9");
    }
    void colours()
    {
        QFETCH(QColor, color);
        QFETCH(QColor, colorTo);
        GradientPanel panel;
        panel.resize(80, 100);
        panel.setColors(color, colorTo);
        // grab paints the widget without showing it, so no window or event loop is needed here.
        const QImage image = panel.grab().toImage();

        QVERIFY2(near(image.pixel(40, 0), color), qPrintable(describe(image.pixel(40, 0))));
        // At a height of 100 the last row is 99.
        QVERIFY2(near(image.pixel(40, 99), colorTo), qPrintable(describe(image.pixel(40, 99))));
        // Vertical: every row is one colour.
        QCOMPARE(image.pixel(0, 50), image.pixel(79, 50));
        const QColor middle = QColor(image.pixel(40, 50));
        // Whole-number mean per channel: #D9E6F9 to #92B6ED gives red (217 + 146) / 2 = 181, green
        // 206 and blue 243.
        const QColor halfway((color.red() + colorTo.red()) / 2,
            (color.green() + colorTo.green()) / 2, (color.blue() + colorTo.blue()) / 2);
        // Wider tolerance than at the ends, because row 50 lies half a row below the true middle
        // and the mean above is rounded down.
        QVERIFY2(near(middle.rgb(), halfway, 6), qPrintable(middle.name()));
    }

    void separateSetters()
    {
        GradientPanel panel;
        panel.resize(20, 40);
        // Setting one end must leave the other alone, so both are read back after the second call.
        panel.setColor(QColor("#102030"));
        panel.setColorTo(QColor("#405060"));
        QCOMPARE(panel.color(), QColor("#102030"));
        QCOMPARE(panel.colorTo(), QColor("#405060"));
        const QImage image = panel.grab().toImage();
        QVERIFY(near(image.pixel(10, 0), QColor("#102030")));
        QVERIFY(near(image.pixel(10, 39), QColor("#405060")));
    }

    void border_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("video panel") << 1;
        QTest::newRow("setup dialog") << 3;
    }
    void border()
    {
        QFETCH(int, width);
        const QColor line("#92B6ED");
        GradientPanel panel;
        panel.resize(80, 100);
        // A flat black fill makes the inside exact, so a border that is one pixel too wide or too
        // narrow shows at once.
        panel.setColors(Qt::black, Qt::black);
        panel.setBorder(width, line);
        const QImage image = panel.grab().toImage();
        // The middle of all four sides, away from the corners.
        for (const QPoint edge : { QPoint(0, 50), QPoint(79, 50), QPoint(40, 0), QPoint(40, 99) })
            QCOMPARE(image.pixel(edge), line.rgb());
        // The border takes columns 0 to width - 1. For width 3, column 2 is the last of the line
        // and column 3 the first of the fill; on the right, 79 - 3 = 76 is still fill.
        QCOMPARE(image.pixel(width - 1, 50), line.rgb());
        QCOMPARE(image.pixel(width, 50), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(79 - width, 50), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(40, width), qRgb(0, 0, 0));

        // Width 0 removes the line even though a colour is passed, and the fill reaches the edge
        // again.
        panel.setBorder(0, line);
        QCOMPARE(panel.grab().toImage().pixel(0, 50), qRgb(0, 0, 0));
    }

    void childFillsTheInsideOfTheBorder_data()
    {
        QTest::addColumn<QList<int>>("widths");
        QTest::newRow("window mode") << QList<int> { 1 };
        QTest::newRow("full screen") << QList<int> { 1, 0 };
        // Going back to 1 has to restore the inset, so the panel may neither add up widths nor
        // keep the zero.
        QTest::newRow("back to window mode") << QList<int> { 1, 0, 1 };
        QTest::newRow("thick") << QList<int> { 3 };
    }
    void childFillsTheInsideOfTheBorder()
    {
        QFETCH(QList<int>, widths);
        GradientPanel panel;
        auto *layout = new QVBoxLayout(&panel);
        // With the layout's own margins at zero, any inset of the child comes from the panel's
        // border.
        layout->setContentsMargins(0, 0, 0, 0);
        auto *child = new QWidget;
        // Adding the child to the layout makes the panel its parent, which then deletes it.
        layout->addWidget(child);
        panel.resize(200, 120);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        for (const int width : widths)
            panel.setBorder(width, QColor("#92B6ED"));
        // Just the last width counts, whatever came before it.
        const int width = widths.last();
        QCOMPARE(panel.borderWidth(), width);
        // The new geometry may arrive with a later layout event, so the check is repeated for a
        // while. For width 3 the child ends up at (3, 3) with a size of 194 by 114.
        QTRY_COMPARE(child->geometry(), QRect(width, width, 200 - 2 * width, 120 - 2 * width));
    }

    void roundedRects()
    {
        GradientPanel panel;
        panel.resize(160, 43);
        // Both ends are the same, so the background beside the shape can be compared exactly.
        panel.setColors(QColor("#D9E6F9"), QColor("#D9E6F9"));
        const QColor fill("#507EC5");
        // Covers columns 35 to 153 and rows 20 to 38, which is where the sample points below come
        // from.
        panel.addRoundedRect(QRect(35, 20, 119, 19), fill);
        const QImage image = panel.grab().toImage();
        QCOMPARE(image.pixel(90, 29), fill.rgb()); // inside
        QCOMPARE(image.pixel(35, 29), fill.rgb()); // left edge, outlined in the same colour
        QCOMPARE(image.pixel(153, 29), fill.rgb()); // right edge
        // The corner pixel belongs to the rectangle but lies outside its curve.
        QVERIFY(image.pixel(35, 20) != fill.rgb()); // the corner is rounded off
        QCOMPARE(image.pixel(34, 29), QColor("#D9E6F9").rgb()); // nothing outside
        QCOMPARE(image.pixel(90, 40), QColor("#D9E6F9").rgb());
    }

    void presses_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<int>("pressedCount");
        QTest::newRow("bare panel, left") << "panel" << Qt::LeftButton << 1;
        QTest::newRow("bare panel, right") << "panel" << Qt::RightButton << 1;
        QTest::newRow("button child") << "button" << Qt::LeftButton << 0;
        // QLabel ignores a press, so Qt passes it on to the panel. The panel has to tell such a
        // press from one made on itself and stay silent.
        QTest::newRow("label child, which leaves presses to its parent")
            << "label" << Qt::LeftButton << 0;
    }
    void presses()
    {
        QFETCH(QString, target);
        QFETCH(Qt::MouseButton, button);
        QFETCH(int, pressedCount);

        GradientPanel panel;
        panel.resize(200, 43);
        auto *pushButton = new QPushButton(QStringLiteral("B"), &panel);
        pushButton->setGeometry(10, 10, 40, 20);
        auto *label = new QLabel(QStringLiteral("L"), &panel);
        label->setGeometry(60, 10, 40, 20);
        // The signal is meant for the panel's bare surface and carries the button that was used.
        QSignalSpy pressed(&panel, &GradientPanel::pressed);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        // The casts give all branches of the conditional the same pointer type.
        QWidget *widget = target == u"panel" ? static_cast<QWidget *>(&panel)
            : target == u"button"            ? static_cast<QWidget *>(pushButton)
                                             : static_cast<QWidget *>(label);
        // Positions are relative to the target: x = 150 is clear of both children, the last of
        // which ends at 99, and (5, 5) lies inside either child.
        const QPoint where = target == u"panel" ? QPoint(150, 20) : QPoint(5, 5);
        QTest::mousePress(widget, button, {}, where);
        QTest::mouseRelease(widget, button, {}, where);

        QCOMPARE(pressed.count(), pressedCount);
        if (pressedCount > 0)
            QCOMPARE(pressed.at(0).at(0).value<Qt::MouseButton>(), button);
    }

    void doubleClickOnTheBarePanel()
    {
        GradientPanel panel;
        panel.resize(200, 100);
        auto *child = new QPushButton(QStringLiteral("B"), &panel);
        child->setGeometry(0, 0, 40, 20);
        QSignalSpy doubleClicked(&panel, &GradientPanel::doubleClicked);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTest::mouseDClick(&panel, Qt::LeftButton, {}, QPoint(100, 60));
        QCOMPARE(doubleClicked.count(), 1);
        // The count stays at 1 from the first double-click, so one made on the button adds
        // nothing.
        QTest::mouseDClick(child, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(doubleClicked.count(), 1);
    }
};

QTEST_MAIN(TestGradientPanel)
#include "tst_gradientpanel.moc"
