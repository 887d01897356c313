// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/log_view.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

namespace {

// Every row as wide as the widest line of the log.
class LogLineDelegate : public QStyledItemDelegate {
  public:
    explicit LogLineDelegate(LogView* view) : QStyledItemDelegate(view), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Takes the larger of the row's own hint and the view's widest line: a hint of 120 with a
        // widest line of 500 gives 500.
        size.setWidth(std::max(size.width(), m_view->widestLine()));
        return size;
    }

  private:
    const LogView* m_view;
};

}  // namespace

int LogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    // line() does no bounds check of its own, so an index past the end has to stop here.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Line& l = line(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return l.text;
        case Qt::ForegroundRole: {
            // Black is the sheet's own text colour, whatever the theme.
            if (l.colour == tess::LogColour::Black) return {};
            // Black has already returned, so whatever is not green here gets the light red.
            if (m_darkSheet)
                return l.colour == tess::LogColour::Green ? QColor(96, 208, 96)
                                                          : QColor(255, 112, 112);
            const tess::LogRgb rgb = tess::LogColourRgb(l.colour);
            return QColor(rgb.r, rgb.g, rgb.b);
        }
        case Qt::ToolTipRole:
            return l.reason.isEmpty() ? l.text : l.reason;
        default:
            break;
    }
    return {};
}

void LogModel::append(const QString& text, tess::LogColour colour, const QString& reason) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    // The push has to stand between begin and end: views are told of the new row before the count
    // changes and again after it.
    m_lines.push_back({text, colour, reason});
    endInsertRows();
}

void LogModel::setDarkSheet(bool dark) {
    if (dark == m_darkSheet) return;
    m_darkSheet = dark;
    // An empty model has no first or last index to announce. Only the foreground role is named,
    // since texts and tooltips stay the same.
    if (!m_lines.empty()) Q_EMIT dataChanged(index(0), index(rowCount() - 1), {Qt::ForegroundRole});
}

void LogModel::clear() {
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

LogView::LogView(QWidget* parent) : QListView(parent) {
    setModel(&m_model);
    setItemDelegate(new LogLineDelegate(this));
    setUniformItemSizes(true);
    setWordWrap(false);
    setWrapping(false);
    setTextElideMode(Qt::ElideNone);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::StyledPanel);
    setLineWidth(1);
    followPalette();
}

void LogView::followPalette() {
    // Lightness runs from 0 to 255, so a base colour in the lower half counts as dark.
    m_model.setDarkSheet(palette().color(QPalette::Base).lightness() < 128);
}

void LogView::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        followPalette();
    if (event->type() == QEvent::FontChange) {
        // Measured again in the new font.
        m_widestLine = 0;
        // widenTo only ever raises the width, so without the reset to zero a smaller font would
        // keep the old, larger one.
        for (int i = 0; i < lineCount(); ++i) widenTo(m_model.line(i).text);
    }
}

// The rows share one size (uniformItemSizes keeps appending fast), taken from the
// first row: its width is raised to the widest line so that the view scrolls sideways
// to the end of every line.
void LogView::widenTo(const QString& text) {
    // Spacing counts on both sides and 8 pixels are added: a text of 200 pixels with a spacing of
    // 2 gives 212.
    const int width = fontMetrics().horizontalAdvance(text) + 2 * spacing() + 8;
    if (width <= m_widestLine) return;
    m_widestLine = width;
    scheduleDelayedItemsLayout();
}

void LogView::appendLine(const QString& text, tess::LogColour colour, const QString& reason) {
    m_model.append(text, colour, reason);
    widenTo(text);
    // The scroll follows once per burst of lines: the view lays out only then.
    if (m_scrollPending) return;
    m_scrollPending = true;
    // A timer of zero fires once control is back in the event loop; with the view as its context
    // it is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_scrollPending = false;
        scrollToBottom();
    });
}

void LogView::clearLines() {
    m_model.clear();
    // Otherwise the next, shorter lines would keep the width of a line that is gone.
    m_widestLine = 0;
}

QString LogView::plainText() const {
    QStringList text;
    text.reserve(lineCount());
    for (int i = 0; i < lineCount(); ++i) text.append(m_model.line(i).text);
    return text.join(u'\n');
}

void LogView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        Q_EMIT enterPressed();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        QModelIndexList rows = selectionModel()->selectedRows();
        // Selected rows come in the order of the selection, so they are sorted back into log
        // order.
        std::sort(rows.begin(), rows.end());
        QStringList text;
        for (const QModelIndex& i : rows) text.append(m_model.line(i.row()).text);
        // Without a selection the clipboard keeps what it has, yet the key still counts as
        // handled.
        if (!text.isEmpty()) QApplication::clipboard()->setText(text.join(u'\n'));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
