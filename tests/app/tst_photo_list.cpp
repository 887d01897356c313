// SPDX-License-Identifier: GPL-3.0-or-later
// The photo list's model: rows in their sorted places as they arrive in batches, equal
// names in arrival order, removal of scattered rows, and the selection moving with its
// rows.

#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QtTest>

#include "app/photo_list.h"
#include "intake/photo_order.h"

using tess::PhotoItem;

namespace {

PhotoItem Row(const QString& folder, const QString& name) {
    return {name, QStringLiteral("1x1"), folder + '/' + name};
}

QStringList Paths(const PhotoListModel& model) {
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i) out.append(model.row(i).fullPath);
    return out;
}

}  // namespace

class TestPhotoList : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Batches give the same list as inserting every row alone (the reference order).
    void batchesEqualOneByOneInsertion_data() {
        QTest::addColumn<int>("batchSize");
        QTest::newRow("one row at a time") << 1;
        QTest::newRow("batches of 7") << 7;
        QTest::newRow("one batch") << 1000;
    }

    void batchesEqualOneByOneInsertion() {
        QFETCH(int, batchSize);
        // Folders of the same names (p0..p9, IMG_10 / IMG_9, b / C) in a shuffled order.
        QList<PhotoItem> incoming;
        const QStringList names = {"p0.jpg", "IMG_10.jpg", "b.jpg", "IMG_9.jpg",
                                   "C.jpg",  "a b.jpg",    "ä.jpg"};
        for (int f = 0; f < 30; ++f)
            for (const QString& n : names) incoming.append(Row(QString("/f%1").arg(f), n));
        QRandomGenerator random(7);
        for (qsizetype i = incoming.size() - 1; i > 0; --i)
            incoming.swapItemsAt(i, random.bounded(int(i + 1)));

        QList<PhotoItem> reference;
        tess::PhotoOrder order;
        for (const PhotoItem& item : incoming) order.insert(reference, item);

        PhotoListModel model;
        for (qsizetype i = 0; i < incoming.size(); i += batchSize)
            model.insertPhotos(incoming.mid(i, batchSize));
        QCOMPARE(model.rows(), reference);
        QCOMPARE(model.rowCount(), names.size() * 30);
        QVERIFY(model.row(0).displayName == "a b.jpg" || model.row(0).displayName == "ä.jpg");
    }

    void theSelectionMovesWithItsRowsAndRemovalKeepsTheOrder() {
        PhotoListModel model;
        model.insertPhotos({Row("/a", "b.jpg"), Row("/a", "d.jpg"), Row("/a", "f.jpg")});
        QItemSelectionModel selection(&model);
        selection.select(model.index(1, 0),
                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        model.insertPhotos({Row("/a", "e.jpg"), Row("/a", "a.jpg"), Row("/a", "c.jpg")});
        QCOMPARE(selection.selectedRows().size(), 1);
        QCOMPARE(selection.selectedRows().constFirst().row(), 3);
        QCOMPARE(model.row(3).displayName, QStringLiteral("d.jpg"));

        model.removePhotos({5, 0, 2, 3});
        QCOMPARE(Paths(model), QStringList({"/a/b.jpg", "/a/e.jpg"}));
        QCOMPARE(model.fullPaths(), QSet<QString>({"/a/b.jpg", "/a/e.jpg"}));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(TestPhotoList)
#include "tst_photo_list.moc"
