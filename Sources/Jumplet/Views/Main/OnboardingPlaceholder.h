#pragma once

#include <QWidget>

class AppModel;

// What a first run shows until onboarding has its own page: the welcome title and a way on to the
// shortcuts.
class OnboardingPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit OnboardingPlaceholder(AppModel& model, QWidget* parent = nullptr);
};
