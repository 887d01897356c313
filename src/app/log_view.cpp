#include "app/log_view.h"

#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

int LogModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_lines.size());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const Line& l = line(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return l.text;
        case Qt::ForegroundRole: {
            const tess::LogRgb rgb = tess::LogColourRgb(l.colour);
            return QColor(rgb.r, rgb.g, rgb.b);
        }
        case Qt::ToolTipRole:
            if (!l.reason.isEmpty()) return l.reason;
            break;
        default:
            break;
    }
    return {};
}

void LogModel::append(const QString& text, tess::LogColour colour, const QString& reason) {
    const int row = rowCount();
    beginInsertRows({}, row, row);
    m_lines.push_back({text, colour, reason});
    endInsertRows();
}

void LogModel::clear() {
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

LogView::LogView(QWidget* parent) : QListView(parent) {
    setModel(&m_model);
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
    // A white sheet whatever the theme: the line colours are fixed and must stay legible.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    setPalette(pal);
}

void LogView::appendLine(const QString& text, tess::LogColour colour, const QString& reason) {
    m_model.append(text, colour, reason);
    // The scroll follows once per burst of lines: the view lays out only then.
    if (m_scrollPending) return;
    m_scrollPending = true;
    QTimer::singleShot(0, this, [this] {
        m_scrollPending = false;
        scrollToBottom();
    });
}

void LogView::clearLines() {
    m_model.clear();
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
        std::sort(rows.begin(), rows.end());
        QStringList text;
        for (const QModelIndex& i : rows) text.append(m_model.line(i.row()).text);
        if (!text.isEmpty()) QApplication::clipboard()->setText(text.join(u'\n'));
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
