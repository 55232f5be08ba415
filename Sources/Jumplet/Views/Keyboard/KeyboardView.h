#pragma once

#include "GridKey.h"
#include "Logic/KeyboardGrid.h"

#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class AppModel;

// The keyboard picture: one tile per key of the model's rows, each showing its binding, painted in one
// widget. Editable on the shortcuts page (click, arrows, Return, Delete, drag and drop, context menu);
// read-only on the cheat sheet, where a search query dims the tiles it does not find.
class KeyboardView : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool isEditable = true;
        bool showsJumpCounts = true;
        bool showsReservedKeys = false;
    };

    static constexpr int tileWidth = 80;
    static constexpr int tileHeight = 90;
    static constexpr int pitchX = 90;
    static constexpr int pitchY = 100;

    KeyboardView(AppModel& model, Options options, QWidget* parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    std::optional<KeyboardGrid::Position> selection() const;
    // The tile a drag over the picture outlines: the one a drop would land on.
    std::optional<KeyboardGrid::Position> dropTarget() const { return m_dropTarget; }
    void setSelection(std::optional<KeyboardGrid::Position> selection);
    const QList<KeyboardGrid::Row>& rows() const { return m_rows; }
    // Where a tile lies in the widget, for hit tests and tests.
    QRectF tileRect(KeyboardGrid::Position position) const;

    bool isEditable() const { return m_options.isEditable; }
    // The application whose tiles flash now, after a jump to it; empty once the flash has faded.
    QString flashingBundleIdentifier() const;
    GridKey keyAt(KeyboardGrid::Position position) const;
    // The tiles counted row by row, as assistive technology lists them.
    int tileCount() const;
    std::optional<KeyboardGrid::Position> positionAt(int index) const;
    std::optional<int> tileIndexAt(const QPoint& point) const;
    std::optional<int> selectedTileIndex() const;

    // What a tile does: edit asks the page, open brings the application forward, remove unbinds the key.
    void edit(KeyboardGrid::Position position);
    void open(const GridKey& key);
    void remove(const GridKey& key);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    // A tile was clicked, or Return or Space pressed on the selected one.
    void editRequested(KeyboardGrid::Position position, const GridKey& key);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void reload();
    std::optional<KeyboardGrid::Position> tileAt(const QPointF& point) const;
    bool acceptsDrop(const QDropEvent* event, std::optional<KeyboardGrid::Position>& target) const;
    bool outlineDropTarget(const QDropEvent* event);
    void startFlash();
    void announceSelection();
    QString toolTip(const GridKey& key) const;

    AppModel& m_model;
    Options m_options;
    QList<KeyboardGrid::Row> m_rows;
    QString m_query;
    std::optional<KeyboardGrid::Position> m_selection;
    std::optional<KeyboardGrid::Position> m_hovered;
    std::optional<KeyboardGrid::Position> m_dropTarget;
    std::optional<KeyboardGrid::Position> m_pressed;
    QPointF m_pressPoint;
    QString m_flashingBundleIdentifier;
    QVariantAnimation m_flash;
};
