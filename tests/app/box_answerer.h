// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Helpers of the form tests: answer the modal message boxes that the code under test
// opens, and catch the addresses it hands to the desktop's browser.

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace tess::testing {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
};

// Answers each message box that opens with the given button and remembers it.
class BoxAnswerer : public QObject {
  public:
    explicit BoxAnswerer(QMessageBox::StandardButton answer) : m_answer(answer) {
        connect(&m_poll, &QTimer::timeout, this, [this] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (!box || !box->isVisible() || box->property("answered").toBool()) continue;
                box->setProperty("answered", true);
                seen.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                             box->textFormat()});
                if (QAbstractButton* button = box->button(m_answer))
                    button->click();
                else
                    box->reject();
            }
        });
        m_poll.start(10);
    }
    QList<SeenBox> seen;

  private:
    QMessageBox::StandardButton m_answer;
    QTimer m_poll;
};

class UrlCatcher : public QObject {
    Q_OBJECT

  public:
    QList<QUrl> opened;

  public Q_SLOTS:
    void open(const QUrl& url) { opened.append(url); }
};

}  // namespace tess::testing
