// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The intake dialog frm_Insert: turns the intake names into photo-list rows in two
// stages, each on a worker of its own, one after the other:
//
//  1. thr_Search expands the folders among the names into candidates
//     (tess::SearchCandidates);
//  2. thr_Add checks the candidates against the rows listed when it starts and makes one
//     row per accepted candidate (tess::AddCandidates).
//
// The dialog is modal and borderless; the caller runs it with exec(), which returns once
// the add stage has ended, or the search stage has ended after an abort. "Abort", Esc and
// a close request from the window system all raise the abort flag; the dialog then closes
// as soon as the running stage has returned, so no stage ever outlives the dialog (the
// destructor raises the flag too and waits for the workers).
//
// Hand-over: the workers collect rows and the latest progress text under a lock; the
// user-interface thread takes them every few milliseconds and at each stage's end, so rows
// arrive in candidate order, in batches, and the label shows the newest progress text.
// Rows not yet handed over when Abort is pressed are dropped: after Abort no row reaches
// the list. Everything public runs on the user-interface thread.

#include <QDialog>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

#include "intake/photo_item.h"

class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;
class QShowEvent;
class QTimer;
class Worker;

class Tfrm_Insert : public QDialog {
    Q_OBJECT

  public:
    // names: the IntakeNames snapshot; listedPaths: called on the UI thread when the add
    // stage starts, gives the full paths of the rows present then.
    Tfrm_Insert(const QStringList& names, std::function<QSet<QString>()> listedPaths,
                QWidget* owner);
    ~Tfrm_Insert() override;

    // Test seam: called on the add stage's worker before candidate `index` is examined,
    // after its progress text was posted, so that a test can hold the stage there and act
    // while it runs however fast the machine is. Set before exec(); empty: none.
    void setAddStagePause(std::function<void(int index)> pause) { m_addPause = std::move(pause); }

  public Q_SLOTS:
    // Esc and the window system's close request: an abort while a stage runs; the
    // dialog closes when the stage has ended.
    void reject() override;

  Q_SIGNALS:
    // UI thread, in candidate order, in batches.
    void rowsAdded(const QList<tess::PhotoItem>& rows);
    // UI thread, each time the progress label takes a new text.
    void progressShown(const QString& text);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    enum class Stage { None, Search, Add };

    void FormCreate();
    void FormShow();
    void Button1Click();
    void thr_SearchExecute();
    void thr_SearchTerminate();
    void thr_AddExecute();
    void thr_AddTerminate();
    void tmr_RefreshTimer();

    // Worker side: record the newest progress text (as numbers) or one row.
    void postProgress(Stage stage, int a, int b);
    void postRow(const tess::PhotoItem& row);
    // UI side: hand the collected rows and the newest progress text over.
    void flushPending();
    void finish();

    QFrame* pnl_Scan = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lbl_Add = nullptr;
    QPushButton* Button1 = nullptr;
    Worker* thr_Search = nullptr;
    Worker* thr_Add = nullptr;
    QTimer* tmr_Refresh = nullptr;
    QTimer* m_handOver = nullptr;

    const QStringList m_names;
    std::function<QSet<QString>()> m_listedPaths;
    std::function<void(int)> m_addPause;
    QStringList m_candidates;    // written by thr_Search, read by thr_Add after it ended
    QStringList m_addedFolders;  // the folder named that each candidate was found in
    QSet<QString> m_listed;      // the add stage's own copy
    std::atomic<bool> m_abort{false};
    bool m_started = false;
    bool m_finished = false;

    // Shared with the running stage; guarded by m_lock.
    QMutex m_lock;
    QList<tess::PhotoItem> m_pendingRows;
    Stage m_pendingStage = Stage::None;  // None: no new progress text
    int m_pendingA = 0;
    int m_pendingB = 0;
};
