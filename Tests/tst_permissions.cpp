/*
 * Tests PermissionsAdapter and LoginItem over simulated accessibility, workspace and
 * service-management objects that record what was asked of them. Reading the status must never
 * prompt or open anything, and requesting or opening settings must each do exactly one of these.
 * LoginItem::set returns nullopt on success or the system's error text otherwise.
 * LoginItem::isEnabled is true for Status::enabled only.
 */
#include "AppKit/PermissionsAdapter.h"
#include "ServiceManagement/LoginItem.h"
#include "Simulated/SimulatedAccessibility.h"
#include "Simulated/SimulatedServiceManagement.h"
#include "Simulated/SimulatedWorkspace.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using Status = ServiceManagement::Status;

class TestPermissions : public QObject {
    Q_OBJECT

private slots:
    void statusFollowsTheSystemWithoutPrompting();
    void requestPromptsAndSettingsOpenThePrivacyPage();
    void loginItemRegistersAndReportsTheSystemError();
    void loginItemIsOnOnlyWhenEnabled_data();
    void loginItemIsOnOnlyWhenEnabled();
};

void TestPermissions::statusFollowsTheSystemWithoutPrompting()
{
    SimulatedAccessibility accessibility;
    SimulatedWorkspace workspace;
    PermissionsAdapter permissions(accessibility, workspace);

    // The simulation starts untrusted. Flipping trusted shows up on the next call, so the status
    // is read afresh each time.
    QCOMPARE(permissions.currentStatus(), PermissionStatus{false});
    accessibility.trusted = true;
    QCOMPARE(permissions.currentStatus(), PermissionStatus{true});
    // Neither read prompted the user or opened a URL.
    QCOMPARE(accessibility.prompts, 0);
    QVERIFY(workspace.openedUrls.isEmpty());
}

void TestPermissions::requestPromptsAndSettingsOpenThePrivacyPage()
{
    SimulatedAccessibility accessibility;
    SimulatedWorkspace workspace;
    PermissionsAdapter permissions(accessibility, workspace);

    permissions.requestAccessibility();
    QCOMPARE(accessibility.prompts, 1);
    permissions.openAccessibilitySettings();
    QCOMPARE(workspace.openedUrls.size(), 1);
    QCOMPARE(workspace.openedUrls.first().toString(),
             u"x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility"_s);
}

void TestPermissions::loginItemRegistersAndReportsTheSystemError()
{
    SimulatedServiceManagement service;
    QCOMPARE(LoginItem::set(service, true), std::nullopt);
    QVERIFY(LoginItem::isEnabled(service));
    QCOMPARE(LoginItem::set(service, false), std::nullopt);
    QVERIFY(!LoginItem::isEnabled(service));

    // Once the service reports an error, registering fails with that exact text and the item stays
    // off.
    service.error = u"Operation not permitted"_s;
    QCOMPARE(LoginItem::set(service, true), std::optional(u"Operation not permitted"_s));
    QVERIFY(!LoginItem::isEnabled(service));
    // The log holds all three calls in order, so the failed register still reached the service.
    QCOMPARE(service.calls, (QStringList{u"register"_s, u"unregister"_s, u"register"_s}));
}

void TestPermissions::loginItemIsOnOnlyWhenEnabled_data()
{
    QTest::addColumn<Status>("status");
    QTest::addColumn<bool>("on");
    QTest::newRow("enabled") << Status::enabled << true;
    // Every status other than enabled counts as off, including one that only awaits approval.
    QTest::newRow("not registered") << Status::notRegistered << false;
    QTest::newRow("requires approval") << Status::requiresApproval << false;
    QTest::newRow("not found") << Status::notFound << false;
}

void TestPermissions::loginItemIsOnOnlyWhenEnabled()
{
    QFETCH(Status, status);
    QFETCH(bool, on);
    SimulatedServiceManagement service;
    service.status = status;
    QCOMPARE(LoginItem::isEnabled(service), on);
}

QTEST_GUILESS_MAIN(TestPermissions)
#include "tst_permissions.moc"
