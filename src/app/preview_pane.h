// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The preview pane pnl_Preview: the switch between the photo ("Original") and its result
// ("Result"), the picture control img_Main in a scroll area, the line under it, and the
// floating tip pnl_PreviewTip ("Preview") kept centred in the pane.
//
// setPath(P) asks for P's picture, decoded on the preview worker (preview_decoder.h) at
// the control's size; setting the path already set does nothing, the empty path clears
// the picture. A newer request supersedes one that is still decoding: the older decode
// is aborted and its result dropped, and the newest path is decoded once the worker is
// free. A resize of the pane decodes the shown photo again at the new size (the old
// picture, scaled, stands in meanwhile). A photo that cannot be decoded leaves the
// control empty and raises no message.
//
// "Result" shows what a run with the options of the moment would write for P: the photo
// goes through the run's own steps and writer on a worker of its own, the file made in
// memory only (processing/preview_result.h), and the decoded result is shown fitted as
// the photo is; a click toggles fit and 100 % (scrolling then). A change of the path or
// of the options (read through the options source, looked at every 100 ms) cancels a
// result being made and starts a new one 300 ms after the last change, so that a burst
// of edits makes one result. The line under the picture gives the result's size, format
// and bytes with the photo's, or the failure's reason in red; for "Original" the photo's
// part only.
//
// Each result made also samples the ratio of result to source bytes for the estimate of
// the whole run's output (estimateChanged); the samples are dropped when the options
// change, and the list's source bytes are summed on the worker when the list changed.
//
// User-interface thread only; it never waits for a worker, except the destructor, which
// cancels both and waits for them.

#include <QFrame>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "options/job_options.h"
#include "processing/run_estimate.h"

class QButtonGroup;
class QLabel;
class QScrollArea;
class QTimer;
class QToolButton;
class Worker;

// img_Main: paints the picture fitted and centred on its background colour, or at 100 %
// (one picture pixel a device pixel).
class PreviewImage : public QWidget {
    Q_OBJECT

  public:
    explicit PreviewImage(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    void setBackground(const QColor& colour);
    QColor background() const { return m_background; }
    void setActualSize(bool actual);
    bool isActualSize() const { return m_actual; }
    // The picture's size at 100 %, in this widget's (logical) pixels.
    QSize actualSizeHint() const;

  Q_SIGNALS:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage m_picture;
    QColor m_background;
    bool m_actual = false;
    bool m_pressed = false;
};

class PreviewPane : public QFrame {
    Q_OBJECT

  public:
    enum class Mode { Original, Result };

    explicit PreviewPane(QWidget* parent = nullptr);
    ~PreviewPane() override;

    // The path set on the control; empty when none.
    const QString& path() const { return m_path; }
    void setPath(const QString& path);
    void clear() { setPath(QString()); }

    void setTipVisible(bool visible);
    bool isTipVisible() const;
    // White while a preview is requested or shown; the window's button face otherwise.
    void setWhiteBackground(bool white);
    bool hasWhiteBackground() const;

    // Where the options of the moment come from (the window's record) and the list's
    // full paths (for the estimate); both called on the user-interface thread only.
    void setOptionsSource(std::function<tess::JobOptions()> options);
    void setListSource(std::function<QStringList()> paths);
    // The list's rows changed: its source bytes are summed again.
    void listChanged();

    Mode mode() const { return m_mode; }
    void setMode(Mode mode);

    PreviewImage* image() const { return img_Main; }
    // The line under the picture.
    QLabel* infoLine() const { return lbl_PreviewInfo; }
    bool isDecoding() const;
    bool isMakingResult() const;
    // The bytes of the result shown (the file a run would write); empty when none.
    const QByteArray& resultFile() const { return m_resultBytes; }
    // The estimate of the run's output as the status bar shows it; empty when none.
    const QString& estimateText() const { return m_estimateText; }

  Q_SIGNALS:
    // The picture of path is on the control (null when it could not be decoded).
    void pictureReady(const QString& path, bool decoded);
    // The result of path is shown, or its failure's reason (made false).
    void resultReady(const QString& path, bool made);
    // The estimate's text changed ("about 1.4 GB in all", or empty when there is none).
    void estimateChanged(const QString& text);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Request;
    struct ResultRequest;
    void request();
    void startNext();
    void centreTip();

    // --- results
    void btn_OriginalClick();
    void btn_ResultClick();
    void img_MainClick();
    void tmr_OptionsTimer();
    void scheduleResult();
    void startResult();
    void resultEnded(const std::shared_ptr<ResultRequest>& req);
    bool resultWanted() const;
    tess::JobOptions currentOptions() const;
    void showPicture();
    void showInfo();
    void setActualSize(bool actual);
    void updateEstimate();
    void updateOptionsWatch();

    QToolButton* btn_Original = nullptr;
    QToolButton* btn_Result = nullptr;
    QButtonGroup* m_modes = nullptr;
    QScrollArea* scr_Preview = nullptr;
    PreviewImage* img_Main = nullptr;
    QLabel* lbl_PreviewInfo = nullptr;
    QFrame* pnl_PreviewTip = nullptr;
    QLabel* lbl_Preview = nullptr;
    Worker* thr_Preview = nullptr;
    Worker* thr_Result = nullptr;
    QTimer* m_resizeTimer = nullptr;
    QTimer* tmr_Result = nullptr;   // the pause after the last change
    QTimer* tmr_Options = nullptr;  // looks at the options for changes

    QString m_path;
    Mode m_mode = Mode::Original;
    std::shared_ptr<Request> m_running;  // the decode on the worker, if any
    bool m_wanted = false;               // the current path still needs a decode
    QImage m_original;                   // the photo's picture, for m_path
    QString m_sourceLine;                // "6000 x 4000 JPEG, 8.1 MB" of m_path

    std::function<tess::JobOptions()> m_optionsSource;
    std::function<QStringList()> m_listSource;
    tess::JobOptions m_watchedOptions;  // as last looked at
    std::shared_ptr<ResultRequest> m_resultRunning;
    bool m_resultPending = false;  // a result (or the list's sum) is to be made
    QImage m_result;               // the result's picture fitted, for m_path
    QImage m_resultWhole;          // the same at its own size (100 %)
    QByteArray m_resultBytes;      // its file
    QString m_resultLine;          // its line, or the failure's reason
    bool m_resultFailed = false;
    bool m_resultCurrent = false;  // m_result/m_resultLine belong to m_path and the options

    tess::OutputEstimate m_estimate;
    qint64 m_listBytes = -1;   // the list's source bytes; -1 until summed
    int m_listGeneration = 0;  // counts listChanged(): a sum of an older list is dropped
    QString m_estimateText;
};
