#pragma once
// The preview pane pnl_Preview: the picture control img_Main filling it and the floating
// tip pnl_PreviewTip ("Preview") kept centred in it.
//
// setPath(P) asks for P's picture, decoded on the preview worker (preview_decoder.h) at
// the control's size; setting the path already set does nothing, the empty path clears
// the picture. A newer request supersedes one that is still decoding: the older decode
// is aborted and its result dropped, and the newest path is decoded once the worker is
// free. A resize of the pane decodes the shown photo again at the new size (the old
// picture, scaled, stands in meanwhile). A photo that cannot be decoded leaves the
// control empty and raises no message.
//
// User-interface thread only. The destructor aborts a decode and waits for the worker.

#include <QFrame>
#include <QImage>
#include <QString>
#include <memory>

class QLabel;
class QTimer;
class Worker;

// img_Main: paints the picture fitted and centred on its background colour.
class PreviewImage : public QWidget {
    Q_OBJECT

  public:
    explicit PreviewImage(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return m_picture; }
    void setBackground(const QColor& colour);
    QColor background() const { return m_background; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_picture;
    QColor m_background;
};

class PreviewPane : public QFrame {
    Q_OBJECT

  public:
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

    PreviewImage* image() const { return img_Main; }
    bool isDecoding() const;

  Q_SIGNALS:
    // The picture of path is on the control (null when it could not be decoded).
    void pictureReady(const QString& path, bool decoded);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Request;
    void request();
    void startNext();
    void centreTip();

    PreviewImage* img_Main = nullptr;
    QFrame* pnl_PreviewTip = nullptr;
    QLabel* lbl_Preview = nullptr;
    Worker* thr_Preview = nullptr;
    QTimer* m_resizeTimer = nullptr;

    QString m_path;
    std::shared_ptr<Request> m_running;  // the decode on the worker, if any
    bool m_wanted = false;               // the current path still needs a decode
};
