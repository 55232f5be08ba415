/*
 * Checks the layout overlay: where its panel is placed and how it drops in, that toggling, Escape
 * and losing activation hide it, and that typing edits a search query shared with the keyboard
 * picture. It also checks that the exported keyboard image is twice the picture's size and drawn
 * in the current palette. Each test uses a Fixture whose model holds two bindings, and opens the
 * panel through LayoutOverlay::toggle.
 */
#include "PortDoubles.h"

#include "AppCopy.h"
#include "CheatSheet/CheatSheetSearch.h"
#include "CheatSheet/ExportKeyboardImage.h"
#include "CheatSheet/KeyboardImageView.h"
#include "CheatSheet/LayoutOverlay.h"
#include "CheatSheet/LayoutPanel.h"
#include "Keyboard/KeyboardView.h"
#include "Style/Palette.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QTest>

using namespace Qt::StringLiterals;

// Registered so the placement data table can hold the expected start and end points.
Q_DECLARE_METATYPE(LayoutOverlay::Placement)

namespace {

const AppInfo safari{u"com.apple.Safari"_s, u"Safari"_s, {}};
const AppInfo slack{u"com.slack.Slack"_s, u"Slack"_s, {}};

// An overlay over a model with two bindings; reducedMotion answers the overlay's question.
struct Fixture {
    Fixture()
    {
        model = &h.build();
        model->setBinding(BoundKey{1, u"S"_s}, safari);
        model->setBinding(BoundKey{37, u"L"_s}, slack);
    }

    // Opens by toggling; the shown tests call it only while the panel is hidden.
    LayoutPanel& open()
    {
        overlay.toggle(*model);
        return *overlay.panel();
    }

    KeyboardImageView* picture() const
    {
        // The panel's content cast to the picture view; the cast yields null if the content is
        // another widget type.
        return qobject_cast<KeyboardImageView*>(overlay.panel()->content());
    }

    ModelHarness h;
    AppModel* model = nullptr;
    bool reducedMotion = false;
    // Declared after reducedMotion, and the lambda reads the flag on every call, so a test can
    // flip it between openings.
    LayoutOverlay overlay{[this] { return reducedMotion; }};
};

} // namespace

class CheatSheetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppCopy::install(); }

    void placement_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("reducesMotion");
        QTest::addColumn<LayoutOverlay::Placement>("expected");

        // A 1000-high screen whose available area starts 25 below the top; the panel rests a tenth down.
        const QRect screen(0, 0, 1400, 1000);
        // Here the panel's x is (1400 - 600) / 2 = 400, its rest y is a tenth of 1000 = 100, and
        // the drop starts at the available top, 25.
        const QRect available(0, 25, 1400, 975);
        QTest::newRow("drops from the available top") << screen << available << QSize(600, 400) << false
                                                      << LayoutOverlay::Placement{{400, 25}, {400, 100}};
        // With reduced motion the start is the rest point, so there is no drop.
        QTest::newRow("reduced motion starts at rest") << screen << available << QSize(600, 400) << true
                                                       << LayoutOverlay::Placement{{400, 100}, {400, 100}};
        // A 950-high panel resting at 100 would end at 1050; it rests at 50 instead, so its bottom
        // meets the available bottom, 25 + 975 = 1000.
        QTest::newRow("taller than the room below keeps its bottom inside")
            << screen << available << QSize(600, 950) << false
            << LayoutOverlay::Placement{{400, 25}, {400, 50}};
        // Here x = 1400 + (1920 - 920) / 2 = 1900, and a tenth of 1080 is 108, which lies above
        // the available top; both points are therefore held at 120.
        QTest::newRow("second screen, panel below a top bar")
            << QRect(1400, 0, 1920, 1080) << QRect(1400, 120, 1920, 960) << QSize(920, 500) << false
            << LayoutOverlay::Placement{{1900, 120}, {1900, 120}};
    }

    void placement()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, available);
        QFETCH(QSize, size);
        QFETCH(bool, reducesMotion);
        QFETCH(LayoutOverlay::Placement, expected);

        QCOMPARE(LayoutOverlay::placement(screen, available, size, reducesMotion), expected);
    }

    void toggledTwiceShowsThenHidesAtOnce()
    {
        Fixture f;
        LayoutPanel& panel = f.open();
        QVERIFY(panel.isVisible());
        // A frameless tool window that stays on top of other windows.
        QVERIFY(panel.windowFlags().testFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint));
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        // Hidden while it still drops in.
        f.overlay.toggle(*f.model);
        QVERIFY(!panel.isVisible());

        // Reopened, and at rest at once when the desktop asks for less motion.
        f.reducedMotion = true;
        // With reduced motion the panel is fully opaque and at its rest point as soon as it opens,
        // with no waiting.
        f.open();
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.windowOpacity(), 1.0);
        const QScreen* screen = panel.screen();
        QCOMPARE(panel.pos(),
                 LayoutOverlay::placement(screen->geometry(), screen->availableGeometry(), panel.size(), true)
                     .end);
    }

    void theDropEndsAtRestAndOpaque()
    {
        Fixture f;
        LayoutPanel& panel = f.open();
        const QScreen* screen = panel.screen();
        const LayoutOverlay::Placement place =
            LayoutOverlay::placement(screen->geometry(), screen->availableGeometry(), panel.size(), false);
        // The panel opens at the drop's start and is at rest once fully opaque, checked with a
        // one-second limit.
        QCOMPARE(panel.pos(), place.start);
        QTRY_COMPARE_WITH_TIMEOUT(panel.windowOpacity(), 1.0, 1000);
        QCOMPARE(panel.pos(), place.end);
    }

    void typingSearches()
    {
        Fixture f;
        LayoutPanel& panel = f.open();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        KeyboardView* keyboard = f.picture()->keyboard();

        // The typed text goes both to the overlay's search and to the keyboard picture's query.
        QTest::keyClicks(&panel, u"Sa"_s);
        QCOMPARE(f.overlay.search().query(), u"Sa"_s);
        QCOMPARE(keyboard->query(), u"Sa"_s);
        // Punctuation and chords with Control are no search.
        QTest::keyClick(&panel, Qt::Key_Comma);
        QTest::keyClick(&panel, Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(f.overlay.search().query(), u"Sa"_s);
        QTest::keyClick(&panel, Qt::Key_Backspace);
        QCOMPARE(f.overlay.search().query(), u"S"_s);
        QTest::keyClick(&panel, Qt::Key_Delete);
        QTest::keyClick(&panel, Qt::Key_Backspace);
        QCOMPARE(f.overlay.search().query(), QString());
        QCOMPARE(keyboard->query(), QString());

        QTest::keyClicks(&panel, u"sl"_s);
        // Escape hides the panel and leaves "sl" in the query, so the next opening must clear it
        // in both places.
        QTest::keyClick(&panel, Qt::Key_Escape);
        QVERIFY(!panel.isVisible());
        // The next opening starts afresh.
        f.open();
        QCOMPARE(f.overlay.search().query(), QString());
        QCOMPARE(f.picture()->keyboard()->query(), QString());
    }

    void losingTheKeyboardHides()
    {
        Fixture f;
        LayoutPanel& panel = f.open();
        QVERIFY(QTest::qWaitForWindowActive(&panel));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // QTRY because the panel hides only once it has lost activation to the other window.
        QTRY_VERIFY(!panel.isVisible());
    }

    void theImageIsTwiceThePictureInTheCurrentColours_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void theImageIsTwiceThePictureInTheCurrentColours()
    {
        QFETCH(bool, dark);
        const QPalette original = QApplication::palette();
        QPalette palette = original;
        palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x28) : QColor(0xF4, 0xF4, 0xF4));
        // The palette is set before the Fixture is built so that the views and the export both
        // draw with it; the original is put back at the end.
        QApplication::setPalette(palette);

        Fixture f;
        KeyboardImageView view(*f.model, true);
        view.adjustSize();
        const QImage image = ExportKeyboardImage::render(*f.model);
        // The export is the laid-out picture drawn at device pixel ratio 2.
        QCOMPARE(image.size(), view.size() * 2);
        QCOMPARE(image.devicePixelRatio(), 2.0);
        // The wash fades out towards the bottom, where the window colour shows as it is.
        const QColor corner = image.pixelColor(1, image.height() - 1);
        const QColor window = Palette::window();
        // The bottom-left pixel may differ from the window colour by at most 6 across red, green
        // and blue together.
        QVERIFY2(std::abs(corner.red() - window.red()) + std::abs(corner.green() - window.green()) +
                         std::abs(corner.blue() - window.blue()) <=
                     6,
                 qPrintable(corner.name() + u" against "_s + window.name()));
        // The keyboard is drawn: the first tile's well colour lies a margin in.
        const int inside = int(ExportKeyboardImage::scale * (KeyboardImageView::margin + 40));
        QVERIFY(image.pixelColor(inside, inside).rgb() != Palette::window().rgb());
        QApplication::setPalette(original);
    }
};

QTEST_MAIN(CheatSheetTest)
#include "tst_cheatsheet.moc"
