#pragma once

#include <QPointer>
#include <QString>
#include <QTableView>

class QStandardItemModel;

namespace auxui {

/// A one-row grid under another grid (the source grid) that shows, under chosen columns, the
/// totals of those columns over the rows the source shows, and a label under one other column.
/// It follows the source's column widths, column order and sideways scrolling, and takes over
/// its horizontal scroll bar; the keyboard never moves into it.
class gridfooter : public QTableView {
    Q_OBJECT
public:
    explicit gridfooter(QWidget *parent = nullptr);
    ~gridfooter() override;

    QString csourcegrid;           ///< object name of the source grid among the footer's siblings
    QString csumcolumns;           ///< source column names to total, separated by ","
    QString ccolwithlabel;         ///< footer column that shows the label
    QString ctotallabelexpression; ///< the label, worked out at every recomputation; empty: "TOTAL"
    QString csourcegrdalias;       ///< alias of the rows to total; empty: the source's record source
    bool lisattached = false;

    QTableView *osourcegrid() const { return source_; }
    /// Attaches to the sibling named by csourcegrid when it is a grid with columns; otherwise
    /// the footer stays hidden. Then recomputes.
    void start();
    /// Attaches under `source`: its look, width, position and columns; on the first attach the
    /// source gives up one row's height (and its horizontal scroll bar) to the footer.
    void attachtogrid(QTableView *source);
    /// Recomputes the totals and the label.
    void calctotal();
    /// The text shown under a column (0-based), as the user sees it.
    QString cellText(int column) const;
    /// The footer's column names, taken from the source grid's.
    QStringList columnNames() const { return names_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void place();

    QPointer<QTableView> source_;
    /// The same grid as a plain object, for telling its events apart: while the grid is being
    /// destroyed it is no longer a QTableView, and reading source_ then would cast it as one.
    QPointer<QObject> watched_;
    QStandardItemModel *model_ = nullptr;
    QStringList names_;
    QList<QMetaObject::Connection> links_;
};

} // namespace auxui
