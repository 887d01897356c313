// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/photo_list.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QVBoxLayout>
#include <algorithm>

#include "app/file_icons.h"
#include "app/intake_sources.h"

// Keeps the photos as rows in name order, shows them in a two-column view, and provides a text
// panel that takes drops too. Dropped files do not go into the rows here: the view and the panel
// only emit their paths, and the rows are changed through insertPhotos, removePhotos and clear.
// Both batch changes work from the last run of neighbouring rows to the first, so positions worked
// out beforehand stay valid. The view also remembers the keys pressed in it and the width wanted
// for the name column, and reports clicks and key releases as signals.
PhotoListModel::PhotoListModel(QObject* parent) : QAbstractTableModel(parent) {}

int PhotoListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PhotoListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant PhotoListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const tess::PhotoItem& item = row(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return index.column() == NameColumn ? item.displayName : item.sizeText;
        case Qt::DecorationRole:
            if (index.column() == NameColumn) return FileTypeIcon(item.displayName);
            break;
        case Qt::ToolTipRole:
            if (index.column() == NameColumn) return item.fullPath;
            break;
        case FullPathRole:
            return item.fullPath;
        default:
            break;
    }
    return {};
}

QVariant PhotoListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == NameColumn ? tr("Name") : tr("Photo Size");
}

Qt::ItemFlags PhotoListModel::flags(const QModelIndex& index) const {
    // The invalid index stands for the space outside the rows: drops are for the list as a whole,
    // never for one row.
    if (!index.isValid()) return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

Qt::DropActions PhotoListModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
}

QList<tess::PhotoItem> PhotoListModel::rows() const {
    return QList<tess::PhotoItem>(m_rows.begin(), m_rows.end());
}

QSet<QString> PhotoListModel::fullPaths() const {
    QSet<QString> paths;
    paths.reserve(static_cast<qsizetype>(m_rows.size()));
    for (const tess::PhotoItem& item : m_rows) paths.insert(item.fullPath);
    return paths;
}

// Needs m_rows already in m_order, which it then preserves. With rows a, c, f and a batch d, b, e
// the sorted batch b, d, e gets the places 1, 2, 2; d and e go in together at 2, then b at 1,
// giving a, b, c, d, e, f.
void PhotoListModel::insertPhotos(const QList<tess::PhotoItem>& rows) {
    if (rows.isEmpty()) return;
    // The same rows as inserting them one by one, each after every row whose name sorts
    // before or equal to it: the batch sorted stably, then merged, each run of new rows
    // that lands between the same two old rows inserted (and announced) at once.
    std::vector<const tess::PhotoItem*> batch;
    batch.reserve(static_cast<std::size_t>(rows.size()));
    for (const tess::PhotoItem& item : rows) batch.push_back(&item);
    // Stable, so new photos of equal name keep the order they were given in.
    std::stable_sort(batch.begin(), batch.end(), [this](const auto* a, const auto* b) {
        return m_order.compare(a->displayName, b->displayName) < 0;
    });
    std::vector<int> places(batch.size());
    auto from = m_rows.begin();
    for (std::size_t i = 0; i < batch.size(); ++i) {
        // Both sequences are sorted, so each search may start where the last one ended.
        // upper_bound puts a new name behind old rows of the same name.
        from = std::upper_bound(from, m_rows.end(), batch[i]->displayName,
                                [this](const QString& name, const tess::PhotoItem& r) {
                                    return m_order.compare(name, r.displayName) < 0;
                                });
        places[i] = static_cast<int>(from - m_rows.begin());
    }
    // From the last run to the first, so that the places found in the old rows hold.
    std::size_t end = batch.size();
    while (end > 0) {
        std::size_t begin = end - 1;
        while (begin > 0 && places[begin - 1] == places[end - 1]) --begin;
        // The run shares one place, and everything inserted so far lies behind it, so the number
        // is still right.
        const int at = places[begin];
        const int count = static_cast<int>(end - begin);
        beginInsertRows({}, at, at + count - 1);
        std::vector<tess::PhotoItem> run;
        run.reserve(static_cast<std::size_t>(count));
        for (std::size_t i = begin; i < end; ++i) run.push_back(*batch[i]);
        m_rows.insert(m_rows.begin() + at, std::make_move_iterator(run.begin()),
                      std::make_move_iterator(run.end()));
        endInsertRows();
        end = begin;
    }
    // Sent once per non-empty batch, after its last run is in, so a listener finds the full list.
    Q_EMIT rowsArrived();
}

// Takes indices in whatever order and with duplicates: 5, 2, 3, 3 becomes 2, 3, 5, of which row 5
// goes first and then 2 to 3 as one block.
void PhotoListModel::removePhotos(QList<int> indices) {
    std::sort(indices.begin(), indices.end());
    // A duplicate would break the test for neighbours and be removed a second time, hitting the
    // row that moved up.
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    // From the last row to the first, each run of neighbours as one removal.
    int end = static_cast<int>(indices.size());
    while (end > 0) {
        int begin = end - 1;
        while (begin > 0 && indices[begin - 1] == indices[begin] - 1) --begin;
        const int first = indices[begin];
        const int last = indices[end - 1];
        // A run that reaches outside the list is skipped whole: 3 to 4 in a list of four rows
        // removes nothing.
        if (first >= 0 && last < rowCount()) {
            beginRemoveRows({}, first, last);
            m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
            endRemoveRows();
        }
        end = begin;
    }
}

void PhotoListModel::clear() {
    if (m_rows.empty()) return;
    beginResetModel();
    m_rows.clear();
    m_rows.shrink_to_fit();
    endResetModel();
}

PhotoListView::PhotoListView(QWidget* parent) : QTreeView(parent) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The order comes from insertPhotos, which relies on it, so the view must not re-sort.
    setSortingEnabled(false);
    setTextElideMode(Qt::ElideMiddle);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    header()->setSectionsClickable(false);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(true);
    // The stretched last section never gets narrower than its size at the start.
    header()->setDefaultSectionSize(sizeColumnMinPx());
    // A width set from outside (or by dragging the divider) is the one "Name" returns to.
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // m_fitting marks widths set by fitNameColumn; storing those would lose the wanted width
        // as soon as the view got narrow.
        if (section == PhotoListModel::NameColumn && !m_fitting) m_nameWidthPx = size;
    });

    // The selection stays visible when the list loses the focus.
    QPalette pal = palette();
    for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    setPalette(pal);
}

// A selection range covers a block of rows, and several ranges may touch the same row, so the
// numbers are collected, sorted and made unique.
QList<int> PhotoListView::selectedRowNumbers() const {
    QList<int> rows;
    if (!selectionModel()) return rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.parent().isValid()) continue;
        for (int r = range.top(); r <= range.bottom(); ++r) rows.append(r);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int PhotoListView::selectedCount() const {
    return static_cast<int>(selectedRowNumbers().size());
}

namespace {

// A drag is taken when it carries local files or folders (other URLs and text are not).
void AcceptLocalDrag(QDropEvent* event) {
    if (HasLocalPaths(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The dropped local paths, in the order given; empty (and the drop refused) when none.
QStringList TakeLocalDrop(QDropEvent* event) {
    const QStringList paths = LocalPathsOf(event->mimeData());
    if (paths.isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
    return paths;
}

}  // namespace

// The base class is left out, as it would judge the drag by the mime types of the model.
void PhotoListView::dragEnterEvent(QDragEnterEvent* event) {
    AcceptLocalDrag(event);
}

void PhotoListView::dragMoveEvent(QDragMoveEvent* event) {
    AcceptLocalDrag(event);
}

void PhotoListView::dropEvent(QDropEvent* event) {
    const QStringList paths = TakeLocalDrop(event);
    if (!paths.isEmpty()) Q_EMIT namesDropped(paths);
}

bool PhotoListView::event(QEvent* event) {
    // A menu shortcut takes the press before keyPressEvent would see it; its release
    // still counts (Del, Ctrl+A and the arrows all refresh the preview on release).
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeat is left out: only the first press of a held key counts.
        if (!key->isAutoRepeat()) m_keysDown.insert(key->key());
    }
    return QTreeView::event(event);
}

void PhotoListView::focusOutEvent(QFocusEvent* event) {
    // A key released after the focus has gone is reported elsewhere, so its entry would otherwise
    // outlast the press.
    m_keysDown.clear();
    QTreeView::focusOutEvent(event);
}

void PhotoListView::keyPressEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat()) m_keysDown.insert(event->key());
    QTreeView::keyPressEvent(event);
}

void PhotoListView::keyReleaseEvent(QKeyEvent* event) {
    QTreeView::keyReleaseEvent(event);
    // remove succeeds only for a press seen here. The release of an Enter pressed in a dialog that
    // then closed is thus ignored.
    if (!event->isAutoRepeat() && m_keysDown.remove(event->key())) Q_EMIT keyReleased(event->key());
}

bool PhotoListView::viewportEvent(QEvent* event) {
    const bool handled = QTreeView::viewportEvent(event);
    // Also when the vertical scroll bar comes or goes.
    if (event->type() == QEvent::Resize) fitNameColumn();
    return handled;
}

int PhotoListView::sizeColumnMinPx() const {
    // Room for the caption and for a size such as 10000x10000.
    return std::max(header()->sectionSizeHint(PhotoListModel::SizeColumn),
                    fontMetrics().horizontalAdvance(QStringLiteral("00000x00000")) + 12);
}

void PhotoListView::fitNameColumn() {
    // With 400 pixels of viewport and 100 for the size column, a wanted 350 is cut to 300; at 600
    // it is back to 350. The header's minimum wins when even less room is left.
    const int room = viewport()->width() - sizeColumnMinPx();
    const int width = std::max(header()->minimumSectionSize(), std::min(m_nameWidthPx, room));
    if (width == header()->sectionSize(PhotoListModel::NameColumn)) return;
    // resizeSection emits sectionResized before it returns, so the flag has to be up around the
    // call.
    m_fitting = true;
    header()->resizeSection(PhotoListModel::NameColumn, width);
    m_fitting = false;
}

void PhotoListView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTreeView::mouseDoubleClickEvent(event);
    Q_EMIT doubleClickedAnywhere();
}

void PhotoListView::mouseReleaseEvent(QMouseEvent* event) {
    QTreeView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton) Q_EMIT clickedAnywhere();
}

EmptyListTip::EmptyListTip(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnl_Tip"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));  // the list's sheet
    pal.setColor(QPalette::WindowText, QColor(159, 159, 159));
    setPalette(pal);
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    lbl_Note = new QLabel(this);
    lbl_Note->setObjectName(QStringLiteral("lbl_Note"));
    lbl_Note->setAlignment(Qt::AlignCenter);
    layout->addWidget(lbl_Note);
}

void EmptyListTip::setText(const QString& text) {
    lbl_Note->setText(text);
    adjustSize();
}

QString EmptyListTip::text() const {
    return lbl_Note->text();
}

void EmptyListTip::fitInto(int width) {
    // An earlier call may have left wrapping on, so it is switched off first to measure the text
    // on one line.
    lbl_Note->setWordWrap(false);
    adjustSize();
    // A text that fits stays on one line, and so does one given no positive width.
    if (this->width() <= width || width <= 0) return;
    lbl_Note->setWordWrap(true);
    // The height follows from the width, with the layout's margins counted in.
    resize(width, layout()->totalHeightForWidth(width));
}

void EmptyListTip::dragEnterEvent(QDragEnterEvent* event) {
    AcceptLocalDrag(event);
}

void EmptyListTip::dropEvent(QDropEvent* event) {
    const QStringList paths = TakeLocalDrop(event);
    if (!paths.isEmpty()) Q_EMIT namesDropped(paths);
}
