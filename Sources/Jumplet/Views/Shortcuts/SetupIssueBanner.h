#pragma once

#include "SetupIssue.h"

#include <QWidget>

#include <functional>

class QPushButton;

// One reason the hyper key does not work yet: a warning sign, the issue's title and detail, and the button
// that fixes it when there is something to press.
class SetupIssueBanner : public QWidget {
    Q_OBJECT

public:
    SetupIssueBanner(const SetupIssue& issue, std::function<void()> fix, QWidget* parent = nullptr);

    const SetupIssue& issue() const { return m_issue; }
    // Null when the banner has no fix.
    QPushButton* fixButton() const { return m_fixButton; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SetupIssue m_issue;
    QPushButton* m_fixButton = nullptr;
};
