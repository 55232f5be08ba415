#include "OnboardingPlaceholder.h"

#include "AppCopy.h"
#include "AppModel.h"
#include "Style/BeamButton.h"
#include "Style/PageHeader.h"

#include <QLabel>
#include <QVBoxLayout>

OnboardingPlaceholder::OnboardingPlaceholder(AppModel& model, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("page"));
    auto* detail = new QLabel(AppCopy::Onboarding::detail(5));
    detail->setWordWrap(true);
    auto* next = new BeamButton(AppCopy::Onboarding::skip());
    // The model is captured by reference and must outlive the button.
    connect(next, &QPushButton::clicked, this, [&model] { model.completeOnboarding({}); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 48, 48, 48);
    layout->setSpacing(24);
    layout->addWidget(new PageHeader(AppCopy::Onboarding::title(), detail));
    layout->addWidget(next, 0, Qt::AlignLeft);
    layout->addStretch(1);
}
