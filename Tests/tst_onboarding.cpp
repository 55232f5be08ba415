/*
 * Drives the onboarding page with mouse and key events over a model whose installed-apps double
 * lists seven fixture applications. Picking rows gives them letters, with at most five picks.
 * Searching filters the rows but keeps picked ones shown. Finishing binds the picks, skipping
 * binds nothing, and Tab and Return move through the page as a keyboard user expects. Fixture
 * fills the catalogue before building the model, then shows a 700×640 view. Tests that check focus
 * first wait for the window to become active.
 */
#include "PortDoubles.h"

#include "AppCopy.h"
#include "Onboarding/AppRow.h"
#include "Onboarding/OnboardingView.h"
#include "Style/BeamButton.h"
#include "Style/WellButton.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// This order is the order the rows appear in, and the order the search test expects visible names
// in.
const QList<AppInfo> catalogue = {
    {u"com.apple.mail"_s, u"Mail"_s, {}},         {u"com.apple.Safari"_s, u"Safari"_s, {}},
    {u"com.slack.Slack"_s, u"Slack"_s, {}},       {u"org.gnome.Terminal"_s, u"Terminal"_s, {}},
    {u"org.gnome.Maps"_s, u"Maps"_s, {}},         {u"org.mozilla.firefox"_s, u"Firefox"_s, {}},
    {u"org.gnome.Calendar"_s, u"Calendar"_s, {}},
};

// The onboarding page over a model whose catalogue holds the fixture applications, shown as on a first run.
struct Fixture {
    Fixture()
    {
        // The catalogue must be set before build() for the view to read it.
        h.installedApps->apps = catalogue;
        model = &h.build();
        view = std::make_unique<OnboardingView>(*model);
        view->resize(700, 640);
        view->show();
    }

    // Returns nullptr for an unknown name.
    AppRow* row(const QString& name) const
    {
        for (AppRow* row : view->rows()) {
            if (row->app().name == name)
                return row;
        }
        return nullptr;
    }

    void click(const QString& name) const { QTest::mouseClick(row(name), Qt::LeftButton); }

    QStringList visibleNames() const
    {
        QStringList names;
        for (AppRow* row : view->rows()) {
            // isVisibleTo(view) judges whether a row is hidden by the search itself, apart from
            // whether the window is shown.
            if (row->isVisibleTo(view.get()))
                names.append(row->app().name);
        }
        return names;
    }

    ModelHarness h;
    AppModel* model = nullptr;
    std::unique_ptr<OnboardingView> view;
};

} // namespace

class OnboardingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { AppCopy::install(); }

    void showingReadsTheCatalogueAndFocusesTheSearch()
    {
        Fixture f;
        QCOMPARE(f.view->rows().size(), catalogue.size());
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        QVERIFY(f.view->searchField()->hasFocus());
    }

    void lettersAreShownBeforeFinishingAndFinishingBindsThem()
    {
        Fixture f;
        for (const QString& name : {u"Safari"_s, u"Slack"_s, u"Mail"_s})
            f.click(name);
        // Alphabetical order decides contested letters; Return and Space are reserved, not letters.
        QCOMPARE(f.row(u"Mail"_s)->letter(), std::optional(u"M"_s));
        QCOMPARE(f.row(u"Safari"_s)->letter(), std::optional(u"S"_s));
        QCOMPARE(f.row(u"Slack"_s)->letter(), std::optional(u"L"_s));
        QCOMPARE(f.row(u"Maps"_s)->letter(), std::nullopt);
        QVERIFY(f.row(u"Safari"_s)->isChecked());
        QCOMPARE(f.view->selectedCount()->text(), AppCopy::Onboarding::selectedCount(3, 5));
        // Screen readers hear a picked row as checked, and its letter.
        for (const auto& [name, picked] : {std::pair(u"Safari"_s, true), std::pair(u"Maps"_s, false)}) {
            QAccessibleInterface* row = QAccessible::queryAccessibleInterface(f.row(name));
            QVERIFY(row && row->state().checkable);
            QCOMPARE(bool(row->state().checked), picked);
            QCOMPARE(row->text(QAccessible::Name), name);
        }
        // The row's accessible description carries its letter.
        QCOMPARE(QAccessible::queryAccessibleInterface(f.row(u"Safari"_s))->text(QAccessible::Description),
                 u"S"_s);

        // Taking a pick back takes its letter away.
        f.click(u"Mail"_s);
        QCOMPARE(f.row(u"Mail"_s)->letter(), std::nullopt);
        // Picking it again restores its letter, so three bindings are expected.
        f.click(u"Mail"_s);

        QTest::mouseClick(f.view->finishButton(), Qt::LeftButton);
        QVERIFY(f.model->hasCompletedOnboarding());
        QStringList bound;
        for (const KeyBinding& binding : f.model->bindings())
            bound.append(binding.key.label + u' ' + binding.appName);
        bound.sort();
        QCOMPARE(bound, (QStringList{u"L Slack"_s, u"M Mail"_s, u"S Safari"_s}));
        // The binding store holds the same three bindings after finishing.
        QCOMPARE(f.h.store().load().size(), 3); // written to the binding files
    }

    void aSixthPickIsRefused()
    {
        Fixture f;
        for (const QString& name : {u"Mail"_s, u"Safari"_s, u"Slack"_s, u"Terminal"_s, u"Maps"_s})
            f.click(name);
        AppRow* sixth = f.row(u"Firefox"_s);
        // After five picks, every unpicked row is disabled, and clicking one changes nothing.
        QVERIFY(!sixth->isEnabled());
        f.click(u"Firefox"_s);
        QVERIFY(!sixth->isChecked());
        QCOMPARE(sixth->letter(), std::nullopt);
        QCOMPARE(f.view->suggestions().size(), 5);
        QCOMPARE(f.view->selectedCount()->text(), AppCopy::Onboarding::selectedCount(5, 5));

        // Taking one pick back enables the sixth row again.
        f.click(u"Maps"_s);
        QVERIFY(sixth->isEnabled());
        f.click(u"Firefox"_s);
        QVERIFY(sixth->isChecked());
    }

    void searchKeepsWhatIsPicked_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<bool>("saysNoMatch");

        const QStringList all = {u"Mail"_s, u"Safari"_s,  u"Slack"_s,   u"Terminal"_s,
                                 u"Maps"_s, u"Firefox"_s, u"Calendar"_s};
        QTest::newRow("nothing typed") << QString() << all << false;
        QTest::newRow("spaces only") << u"   "_s << all << false;
        // Matching ignores case and finds the text anywhere in a name. The picked row stays
        // visible in every row of this table, even when it does not match.
        QTest::newRow("letter case ignored")
            << u"MA"_s << QStringList{u"Mail"_s, u"Terminal"_s, u"Maps"_s} << false;
        QTest::newRow("trimmed") << u" fire "_s << QStringList{u"Terminal"_s, u"Firefox"_s} << false;
        QTest::newRow("no match still shows the picked") << u"zzz"_s << QStringList{u"Terminal"_s} << true;
    }

    void searchKeepsWhatIsPicked()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, visible);
        QFETCH(bool, saysNoMatch);

        Fixture f;
        f.click(u"Terminal"_s);
        QTest::keyClicks(f.view->searchField(), search);
        QCOMPARE(f.visibleNames(), visible);
        QCOMPARE(f.view->noMatch()->isVisibleTo(f.view.get()), saysNoMatch);
        if (saysNoMatch)
            QCOMPARE(f.view->noMatch()->text(), AppCopy::Common::noMatchingApps(search));
    }

    void finishNeedsAPickAndSkipBindsNothing()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        QVERIFY(!f.view->finishButton()->isEnabled());
        // With nothing picked, Return does not finish onboarding.
        QTest::keyClick(f.view->searchField(), Qt::Key_Return);
        QVERIFY(!f.model->hasCompletedOnboarding());

        f.click(u"Safari"_s);
        QTest::mouseClick(f.view->skipButton(), Qt::LeftButton);
        QVERIFY(f.model->hasCompletedOnboarding());
        QVERIFY(f.model->bindings().isEmpty());
    }

    // Tab walks from the search through the rows to Get Started, then Skip, with no stop that shows nothing;
    // Shift+Tab walks back.
    void tabGoesThroughTheRowsBeforeTheButtons()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        QVERIFY(f.view->searchField()->hasFocus());
        QTest::keyClick(f.view.get(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f.view->rows().first());
        // Space on the focused row picks it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QVERIFY(f.view->rows().first()->isChecked());

        QList<QWidget*> expected(f.view->rows().cbegin(), f.view->rows().cend());
        // Tab is expected to wrap from Skip back to the search field. The loop takes one step
        // fewer than the list's length, because the first stop is already recorded.
        expected << f.view->finishButton() << f.view->skipButton() << f.view->searchField();
        QList<QWidget*> visited{QApplication::focusWidget()};
        for (qsizetype step = 1; step < expected.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget());
        }
        QCOMPARE(visited, expected);
        for (QWidget* stop : std::as_const(visited))
            QVERIFY(stop->isVisible());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.view->skipButton());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), f.view->finishButton());
    }

    void returnFinishesFromTheSearchField()
    {
        Fixture f;
        QVERIFY(QTest::qWaitForWindowActive(f.view.get()));
        f.click(u"Firefox"_s);
        f.view->searchField()->setFocus();
        QTest::keyClick(f.view->searchField(), Qt::Key_Return);
        QVERIFY(f.model->hasCompletedOnboarding());
        QCOMPARE(f.model->bindings().size(), 1);
        // The single pick is bound to the first letter of its name.
        QCOMPARE(f.model->bindings().constFirst().key.label, u"F"_s);
    }
};

QTEST_MAIN(OnboardingTest)
#include "tst_onboarding.moc"
