/*
 * Joins a search field, a list view over AppListModel and a no-match label into one picker. Each
 * text change reruns filter over m_apps, the full list, and hands the result and the raw text to
 * the model, which holds only what is shown. Choosing goes through select: it stores m_selection,
 * marks it in the model, mirrors it into the view's selection model and emits selectionChanged. An
 * event filter on both the field and the list moves focus between them with Down and Up, and lets
 * Return, Enter or Space choose a row.
 */
#include "AppPickerView.h"

#include "AppCopy.h"
#include "AppListModel.h"
#include "AppModel.h"
#include "AppRowDelegate.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>

AppPickerView::AppPickerView(AppModel& model, QWidget* parent)
    : QWidget(parent), m_search(new QLineEdit), m_list(new QListView), m_noMatch(new QLabel),
      m_listModel(new AppListModel(
          [&model](const QString& bundleIdentifier) { return model.appIcon(bundleIdentifier); }, this))
{
    m_search->setPlaceholderText(AppCopy::BindingEditor::searchApps());
    m_search->setClearButtonEnabled(true);
    m_search->installEventFilter(this);

    m_list->setModel(m_listModel);
    m_list->setItemDelegate(new AppRowDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSpacing(1);
    m_list->setFixedHeight(220);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    // The view's selection is the chosen application alone, which assistive technology reads as the row's
    // selected state; moving through the list does not choose.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->installEventFilter(this);

    // As tall as the list, so the sheet keeps its size.
    m_noMatch->setFixedHeight(m_list->height());
    m_noMatch->setAlignment(Qt::AlignCenter);
    m_noMatch->setWordWrap(true);
    m_noMatch->setProperty("tone", QStringLiteral("mute"));
    m_noMatch->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(m_search);
    layout->addWidget(m_list);
    layout->addWidget(m_noMatch);

    connect(m_search, &QLineEdit::textChanged, this, &AppPickerView::refilter);
    // Return chooses the first shown row, then announces it separately so a caller can go on to
    // its next step.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        const QList<AppInfo> found = shownApps();
        if (found.isEmpty())
            return;
        select(found.first());
        emit topMatchSubmitted(found.first());
    });
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { select(m_listModel->apps().at(index.row())); });
}

QList<AppInfo> AppPickerView::filter(const QList<AppInfo>& apps, const QString& query)
{
    // Spaces and tabs only: a line break is not trimmed.
    qsizetype start = 0;
    qsizetype end = query.size();
    const auto isBlank = [](QChar character) {
        return character.isSpace() && character != u'\n' && character != u'\r';
    };
    while (start < end && isBlank(query[start]))
        ++start;
    while (end > start && isBlank(query[end - 1]))
        --end;
    const QString trimmed = query.mid(start, end - start);
    // An empty or blank query lists every application, unchanged and in order.
    if (trimmed.isEmpty())
        return apps;
    QList<AppInfo> found;
    for (const AppInfo& app : apps) {
        if (app.name.contains(trimmed, Qt::CaseInsensitive))
            found.append(app);
    }
    return found;
}

void AppPickerView::setApps(const QList<AppInfo>& apps)
{
    m_apps = apps;
    refilter();
}

QList<AppInfo> AppPickerView::shownApps() const
{
    return m_listModel->apps();
}

bool AppPickerView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Only when there is a row to land on; otherwise the field keeps the key.
    if (watched == m_search && key->key() == Qt::Key_Down && m_listModel->rowCount() > 0) {
        // From the field down into the list, as a search list does.
        m_list->setFocus(Qt::TabFocusReason);
        m_list->setCurrentIndex(m_listModel->index(0));
        return true;
    }
    if (watched == m_list &&
        (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space)) {
        const QModelIndex current = m_list->currentIndex();
        if (current.isValid()) {
            select(m_listModel->apps().at(current.row()));
            return true;
        }
    }
    // Up on the first row returns to the field; on other rows the view moves as usual.
    if (watched == m_list && key->key() == Qt::Key_Up && m_list->currentIndex().row() == 0) {
        m_search->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void AppPickerView::refilter()
{
    const QList<AppInfo> found = filter(m_apps, m_search->text());
    m_listModel->setApps(found, m_search->text());
    // The label shows only when the search empties the list; with no applications at all, the
    // empty list stays.
    const bool findsNothing = found.isEmpty() && !m_apps.isEmpty();
    m_noMatch->setText(AppCopy::Common::noMatchingApps(m_search->text().trimmed()));
    m_noMatch->setVisible(findsNothing);
    m_list->setVisible(!findsNothing);
    // The chosen application may have been filtered out and back in; this puts the view's
    // selection on its new row or clears it.
    selectChosenRow();
}

void AppPickerView::select(const AppInfo& app)
{
    m_selection = app;
    m_listModel->setChosen(app);
    selectChosenRow();
    emit selectionChanged(app);
}

void AppPickerView::selectChosenRow()
{
    const QList<AppInfo> shown = m_listModel->apps();
    // Matched by bundle identifier; with no selection nothing matches and the view's selection is
    // cleared.
    const auto chosen = std::find_if(shown.begin(), shown.end(), [this](const AppInfo& app) {
        return m_selection && app.bundleIdentifier == m_selection->bundleIdentifier;
    });
    if (chosen == shown.end())
        m_list->selectionModel()->clearSelection();
    else
        m_list->selectionModel()->select(m_listModel->index(int(chosen - shown.begin())),
                                         QItemSelectionModel::ClearAndSelect);
}
