#pragma once

#include <QLabel>

// A folder's full path on one line, shortened in the middle when it does not fit, whole in its tooltip.
class FolderPathLabel : public QLabel {
    Q_OBJECT

public:
    explicit FolderPathLabel(QWidget* parent = nullptr);

    QString path() const { return m_path; }
    void setPath(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_path;
};
