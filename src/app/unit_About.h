// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box frm_About: the product's picture and name, "Version " with the
// build's ProductVersion and the copyright line, a read-only text with a short
// description and the licences of the libraries used, and the home page link.
//
// Created for each showing with the main window as owner and shown modally
// (exec()); "OK", Enter, Escape and the frame's close button close it. Clicking
// the link opens the home page in the browser and leaves the box open.

#include <QDialog>
#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QTextEdit;

class Tfrm_About : public QDialog {
    Q_OBJECT

  public:
    // homePageAddress: the build's home page unless a test gives its own.
    explicit Tfrm_About(QWidget* owner, const QString& homePageAddress = QString());

    // The fixed text of the read-only panel.
    static QString AboutText();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    void TntButton1Click();
    void TntLabel4Click();

    QString m_homePageAddress;
    QLabel* TntImage1 = nullptr;
    QFrame* pnl_About = nullptr;
    QLabel* lbl_BA = nullptr;
    QLabel* lbl_Version = nullptr;
    QTextEdit* TntRichEdit1 = nullptr;
    QFrame* pnl_Bottom = nullptr;
    QFrame* TntBevel1 = nullptr;
    QLabel* TntLabel4 = nullptr;
    QPushButton* TntButton1 = nullptr;
};
