// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The process log log_Main: one coloured line per entry, read-only, no word wrap, the
// vertical scroll bar always present, always scrolled to the newest line; a line wider
// than the view scrolls sideways. A failed photo's reason is its line's tooltip, any
// other line's tooltip is its whole text. The sheet follows the palette (a dark theme
// gives a dark log); the green and red lines are lighter on a dark sheet so that they
// read on both.
//
// A list view over a model of lines rather than a rich-text box: appending is constant
// time whatever the length of the log (a rich-text insert per line grows slower with
// every line), and only the visible lines are laid out and painted. Lines can be
// selected and copied (Ctrl+C) as plain text. User-interface thread only.

#include <QAbstractListModel>
#include <QListView>
#include <QString>
#include <vector>

#include "processing/log_sink.h"

class LogModel : public QAbstractListModel {
    Q_OBJECT

  public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void append(const QString& text, tess::LogColour colour, const QString& reason);
    void clear();
    // The colours of the lines for a dark sheet (true) or a light one.
    void setDarkSheet(bool dark);

    struct Line {
        QString text;
        tess::LogColour colour = tess::LogColour::Black;
        QString reason;  // empty but beside a failed photo's line
    };
    const Line& line(int index) const { return m_lines[static_cast<std::size_t>(index)]; }

  private:
    std::vector<Line> m_lines;
    bool m_darkSheet = false;
};

class LogView : public QListView {
    Q_OBJECT

  public:
    explicit LogView(QWidget* parent = nullptr);

    // AppendLogLine: the line at the end, then the newest line scrolled into view.
    void appendLine(const QString& text, tess::LogColour colour, const QString& reason = {});
    void clearLines();

    const LogModel& lines() const { return m_model; }
    int lineCount() const { return m_model.rowCount(); }
    // The whole log as plain text, one line per row.
    QString plainText() const;
    int widestLine() const { return m_widestLine; }

  Q_SIGNALS:
    // Enter is not taken by the log: it goes to the page's default button.
    void enterPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void followPalette();
    void widenTo(const QString& text);

    LogModel m_model;
    bool m_scrollPending = false;
    int m_widestLine = 0;  // pixels of the widest line so far: all rows are this wide
};
