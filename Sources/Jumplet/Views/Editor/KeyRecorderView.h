#pragma once

#include "Model/BoundKey.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class LinkButton;
class QLabel;
class RecorderButton;

// A button that captures the next key the user presses anywhere in the application. While it records, every
// key press is consumed, so nothing reaches the window or its shortcuts: Escape stops, the hyper key's own
// key is refused, and any other key is tested by the rejection before it is taken.
class KeyRecorderView : public QWidget {
    Q_OBJECT

public:
    // Why a key may not be used; nothing accepts it.
    using Rejection = std::function<std::optional<QString>(const BoundKey& key)>;

    KeyRecorderView(AppModel& model, bool allowsClearing, QWidget* parent = nullptr);
    ~KeyRecorderView() override;

    void setRejection(Rejection rejection) { m_rejection = std::move(rejection); }
    std::optional<BoundKey> recordedKey() const { return m_recordedKey; }
    // Shows a key without announcing it, for a control that follows the model.
    void setRecordedKey(const std::optional<BoundKey>& key);
    bool isRecording() const { return m_isRecording; }
    QString rejectionMessage() const { return m_rejectionMessage; }

    void start();
    void stop();

signals:
    // The user recorded a key, or cleared it.
    void keyRecorded(const std::optional<BoundKey>& key);
    void recordingChanged(bool isRecording);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void handleKeyPress(const QKeyEvent& event);
    void record(const std::optional<BoundKey>& key);
    void refresh();

    AppModel& m_model;
    const bool m_allowsClearing;
    Rejection m_rejection;
    std::optional<BoundKey> m_recordedKey;
    bool m_isRecording = false;
    QString m_rejectionMessage;
    RecorderButton* m_button;
    LinkButton* m_change;
    LinkButton* m_clear;
    QLabel* m_message;
};
