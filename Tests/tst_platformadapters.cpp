#include "AppModelFactory.h"
#include "PlatformAdapterFactory.h"
#include "Storage/InMemoryUserDefaults.h"

#include <QFile>
#include <QFuture>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Kind = PlatformAdapterFactory::Kind;
Q_DECLARE_METATYPE(PlatformAdapterFactory::Kind)

class TestPlatformAdapters : public QObject {
    Q_OBJECT

private slots:
    // The model over each set, started as at launch: the simulated one runs the hyper key, the desktop one
    // says what is missing instead of pretending.
    void modelStartsOverEachSet_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("engineRuns");
        QTest::addColumn<bool>("listsMissingPermission");

        QTest::newRow("simulated macOS services") << Kind::simulated << true << false;
        QTest::newRow("this desktop, without keyboard access") << Kind::desktop << false << true;
    }

    void modelStartsOverEachSet()
    {
        QFETCH(Kind, kind);
        QFETCH(bool, engineRuns);
        QFETCH(bool, listsMissingPermission);

        QTemporaryDir dir;
        PlatformAdapterFactory factory(kind);
        PlatformAdapters adapters = factory.make();
        if (kind == Kind::desktop && adapters.permissions->currentStatus().accessibilityGranted)
            QSKIP("this machine grants keyboard access: the model would grab the real keyboards");
        const std::unique_ptr<AppModel> model =
            AppModelFactory::make(std::move(adapters), std::make_shared<InMemoryUserDefaults>(),
                                  {{u"JUMPLET_LOCAL_DIR"_s, dir.path()}}, u"Jumplet"_s, u"Default"_s);
        model->start();

        QCOMPARE(model->permissionStatus().accessibilityGranted, engineRuns);
        QCOMPARE(model->hasPermissionPoll(), !engineRuns);
        QCOMPARE(model->setupIssues().contains(SetupIssue::accessibilityMissing()), listsMissingPermission);
        model->stopEngine();
        model->stopSecureInputWatch();
    }

    // Both sets offer what this desktop offers: no cloud drive, the Caps Lock options by name with the
    // command that removes them, and a picture of where they are.
    void eachSetOffersThisDesktopsSettings_data()
    {
        QTest::addColumn<Kind>("kind");
        QTest::newRow("simulated") << Kind::simulated;
        QTest::newRow("this desktop") << Kind::desktop;
    }

    void eachSetOffersThisDesktopsSettings()
    {
        QFETCH(Kind, kind);
        PlatformAdapterFactory factory(kind);
        const PlatformFacts facts = factory.make().facts;

        QCOMPARE(facts.syncModes(), (QList<SyncMode>{SyncMode::off, SyncMode::custom}));
        QVERIFY(facts.keyboardSettings.capsLockOptions);
        QVERIFY(facts.keyboardSettings.removalCommand);
        QVERIFY(!facts.keyboardSettings.removalCommand().isEmpty());
        QVERIFY(QFile::exists(facts.capsLockHelpPicture));
    }

    // Without sway, i3 or KWin here, jumps launch the desktop entry; one that no entry has fails with why.
    void desktopJumpToAnUnknownApplicationFails()
    {
        PlatformAdapterFactory factory(Kind::desktop);
        PlatformAdapters adapters = factory.make();
        QFuture<ActivationOutcome> outcome =
            adapters.activator->activateOrCycle(u"org.example.NoSuchApplication"_s, false);
        QTRY_VERIFY(outcome.isFinished());
        QVERIFY(!outcome.result().isSuccess());
        QVERIFY(!outcome.result().reason.isEmpty());
        QCOMPARE(adapters.activator->windowRaising(), AppActivatorPort::WindowRaising::unsupported);
    }
};

QTEST_MAIN(TestPlatformAdapters)
#include "tst_platformadapters.moc"
