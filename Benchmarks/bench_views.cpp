/*
 * Times two Qt views painted offscreen into images at device pixel ratio 2: the keyboard picture
 * with 48 bound tiles, and one search keystroke in the application picker over 1,000 apps. Both
 * build an AppModel through ModelHarness, with icons drawn on the fly from each bundle identifier,
 * and both share one QApplication that stays alive for the whole run.
 */
#include "PortDoubles.h"

#include "AppCopy.h"
#include "Editor/AppPickerView.h"
#include "Keyboard/KeyboardView.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// One application for the whole run, offscreen unless a platform is asked for.
void ensureApplication()
{
    // Static because QApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "jumplet_benchmarks";
    static char* argv[] = {name, nullptr};
    // A later benchmark reuses the first application, since only one QApplication may exist.
    if (QApplication::instance())
        return;
    // An explicit QT_QPA_PLATFORM is kept; otherwise offscreen lets the run go without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never deleted; it lives until the process exits.
    new QApplication(argc, argv);
    AppCopy::install();
}

QIcon drawnIcon(int number)
{
    // A 68 px square holding a 64 px rounded tile inset 2 px on each side.
    QPixmap pixmap(68, 68);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The hue steps 37 degrees per number and wraps at 360; for example, number 10 gives 370 % 360
    // = 10.
    painter.setBrush(QColor::fromHsv(number * 37 % 360, 160, 220));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 2, 64, 64), 14, 14);
    return QIcon(pixmap);
}

// The keyboard picture with 48 bound tiles, each with its icon, painted into an image at scale 2, as a
// frame on a high-density screen.
void BM_KeyboardPictureRepaint48Tiles(benchmark::State& state)
{
    ensureApplication();
    ModelHarness harness;
    harness.appIcon = [](const QString& bundleIdentifier) {
        // Hash modulo 97 gives the same icon for the same identifier, with at most 97 distinct
        // colours.
        return drawnIcon(int(qHash(bundleIdentifier) % 97));
    };
    AppModel& model = harness.build();
    // Both extra rows are switched on before the rows are read, so their keys are among those
    // gathered.
    model.setShowsNumberRow(true);
    model.setShowsSymbolRow(true);
    QList<PhysicalKeyCode> keys;
    for (const KeyboardGrid::Row& row : model.keyboardRows(false))
        keys += row.keyCodes;
    // Function keys fill the rest, in the picture's extra row.
    for (PhysicalKeyCode functionKey : {122, 120, 99, 118, 96, 97, 98, 100, 101, 109, 103, 111})
        keys.append(functionKey);
    // Cut to 48 tiles, so grid keys come first and function keys are used only as needed.
    keys.resize(48);
    for (qsizetype index = 0; index < keys.size(); ++index)
        model.setBinding(BoundKey{keys[index], model.keyLabel().label(keys[index])},
                         AppInfo{u"org.example.App%1"_s.arg(index), u"Application %1"_s.arg(index), {}});

    KeyboardView view(model, {});
    view.resize(view.sizeHint());
    // Twice the widget's size in pixels with ratio 2, so render paints in logical coordinates at
    // high-density scale.
    QImage frame(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Cleared each round, so every frame paints from a transparent start.
        frame.fill(Qt::transparent);
        view.render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["tiles"] = double(keys.size());
}
BENCHMARK(BM_KeyboardPictureRepaint48Tiles)->Unit(benchmark::kMillisecond);

// One keystroke in the application picker's search over 1,000 applications: filtering, the list's reset
// and the painting of its visible rows.
void BM_AppPickerKeystroke1000Apps(benchmark::State& state)
{
    ensureApplication();
    ModelHarness harness;
    harness.appIcon = [](const QString& bundleIdentifier) {
        return drawnIcon(int(qHash(bundleIdentifier) % 97));
    };
    AppModel& model = harness.build();
    QList<AppInfo> apps;
    const QStringList words = {u"Studio"_s, u"Mail"_s, u"Notes"_s, u"Safari"_s, u"Terminal"_s, u"Photos"_s};
    // Names cycle through the six words with the number added; number 7 gives "Mail 7", since 7 %
    // 6 = 1.
    for (int number = 0; number < 1000; ++number)
        apps.append(AppInfo{u"org.example.App%1"_s.arg(number),
                            u"%1 %2"_s.arg(words[number % words.size()]).arg(number),
                            {}});
    AppPickerView picker(model);
    picker.setApps(apps);
    picker.resize(432, 270);
    // Shown so the list is laid out and its viewport has a real size for the frame below.
    picker.show();
    QImage frame(picker.list()->viewport()->size() * 2, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    const QStringList typing = {u"s"_s,     u"st"_s,     u"stu"_s,      u"stud"_s,
                                u"studi"_s, u"studio"_s, u"studio 1"_s, {}};
    qsizetype next = 0;
    for (auto _ : state) {
        // Cycles through the eight texts; on round 9, 9 % 8 = 1 picks "st".
        picker.searchField()->setText(typing[next++ % typing.size()]);
        picker.list()->viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_AppPickerKeystroke1000Apps)->Unit(benchmark::kMillisecond);

} // namespace
