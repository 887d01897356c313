// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The photo list lw_Files: its rows (PhotoListModel) and its view (PhotoListView).
//
// The model keeps the rows sorted by display name with the list's collation
// (tess::PhotoOrder) as they arrive: each row takes its place at once, after every row
// whose name sorts before it or equal to it. Rows are never changed after they are made;
// they leave only through removeRows() and clear(). A row's file-type icon is looked up
// from its display name (file_icons.h) when the view asks for it.
//
// Both classes live on the user-interface thread.

#include <QAbstractTableModel>
#include <QFrame>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <vector>

#include "intake/photo_item.h"
#include "intake/photo_order.h"

class PhotoListModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { NameColumn = 0, SizeColumn = 1, ColumnCount = 2 };
    // The full path of a row, for the view's users (not shown).
    static constexpr int FullPathRole = Qt::UserRole + 1;

    explicit PhotoListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;

    const tess::PhotoItem& row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
    QList<tess::PhotoItem> rows() const;
    // The full paths of every row: what the intake's add stage checks against.
    QSet<QString> fullPaths() const;

    // Inserts each row at its sorted place, as if one after the other in the order
    // given. Emits rowsInserted for each run of new rows that land together (selections
    // and the current row move with their rows), then rowsArrived once.
    void insertPhotos(const QList<tess::PhotoItem>& rows);
    // Removes the rows whose indices are given (any order), the last first, one range
    // at a time.
    void removePhotos(QList<int> indices);
    void clear();

  Q_SIGNALS:
    // After a batch of rows was inserted: the list's change notification for additions.
    void rowsArrived();

  private:
    std::vector<tess::PhotoItem> m_rows;
    tess::PhotoOrder m_order;
};

// The report view: columns "Name" (280 wide) and "Photo Size" (the rest), headers that
// cannot be clicked, whole-row multi-selection that stays visible without the focus, no
// in-place editing. When the list is too narrow for both, "Name" gives way (its texts are
// elided) so that the sizes stay readable; it takes its width back as the list widens.
// Drops of local files and folders are offered as namesDropped; the rest of the behaviour
// (context menu, Enter, double-click) is the window's.
class PhotoListView : public QTreeView {
    Q_OBJECT

  public:
    explicit PhotoListView(QWidget* parent = nullptr);

    // Rows selected, in list order; the first is the "first selected row".
    QList<int> selectedRowNumbers() const;
    int selectedCount() const;

  Q_SIGNALS:
    void namesDropped(const QStringList& paths);
    // A key pressed while the list had the focus was released (lw_FilesKeyUp). The
    // release of a key pressed elsewhere (Enter closing a dialog or a message box over
    // the list) is not offered: it would open the selected photo.
    void keyReleased(int key);
    // A click anywhere in the list, also below the last row (lw_FilesClick).
    void clickedAnywhere();
    // A double-click anywhere in the list, also below the last row.
    void doubleClickedAnywhere();

  protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

  private:
    int sizeColumnMinPx() const;
    void fitNameColumn();

    QSet<int> m_keysDown;     // pressed while the list had the focus, not yet released
    int m_nameWidthPx = 280;  // the width "Name" takes when there is room
    bool m_fitting = false;   // the view itself is resizing "Name"
};

// The empty-list tip pnl_Tip: a small white panel over the middle of the list with its
// grey note lbl_Note; drops on it are offered as on the list.
class EmptyListTip : public QFrame {
    Q_OBJECT

  public:
    explicit EmptyListTip(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    // Its own size when that fits into width pixels; else that wide, the text wrapped at
    // word boundaries (a longer text of a translation on a narrow list).
    void fitInto(int width);

  Q_SIGNALS:
    void namesDropped(const QStringList& paths);

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    class QLabel* lbl_Note = nullptr;
};
