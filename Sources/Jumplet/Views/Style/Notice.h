#pragma once

#include <QWidget>

class QLabel;

// A warning line: an orange warning sign, then the text.
class Notice : public QWidget {
    Q_OBJECT

public:
    explicit Notice(const QString& text, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

private:
    QLabel* m_label;
};
