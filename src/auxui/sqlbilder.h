#pragma once

#include "base/trazifilter.h"
#include "engine/value.h"

#include <QString>

#include <functional>
#include <vector>

class QDrag;
class QListWidget;
class QPushButton;

namespace auxui {

/// The report builder: the opener names the tables, the select list, the join and fixed clauses
/// and the report layout; the user adds conditions on the shown fields, drags fields into the
/// order and group lists and prints or previews the layout over one query's result, read into
/// a cursor under a unique seven-character alias that closes afterwards. The values the user
/// types are bound as parameters of their field's type, never written into the query's text.
class sqlbilder : public base::trazidialog {
    Q_OBJECT
public:
    explicit sqlbilder(QWidget *parent = nullptr);

    // Settings of the opener, set before the dialog is shown.
    QString cfrom;        ///< tables separated by ","
    QString cfields;      ///< select list; "alias.*" stands for every field of a table
    QString cjoin;        ///< join condition, may be empty
    QString cwhere;       ///< fixed condition, may be empty
    QString cgroupby;     ///< fixed GROUP BY list; disables the group list
    QString corderby;     ///< fixed ORDER BY list; disables the order list
    QString creportfile;  ///< the layout to print

    QListWidget *orderList = nullptr; ///< "Order By"
    QListWidget *groupList = nullptr; ///< "Group By"
    QPushButton *orderClear = nullptr;
    QPushButton *orderClearAll = nullptr;
    QPushButton *groupClear = nullptr;
    QPushButton *groupClearAll = nullptr;
    QPushButton *printButton = nullptr;
    QPushButton *previewButton = nullptr;
    QPushButton *closeButton = nullptr;

    /// Builds the field table and the shown list from the settings (what showing the dialog
    /// does). False when a table does not exist: the note is shown and the dialog closes.
    bool prepare();
    /// Adds the shown row's field name at the end of `list` (what dropping a dragged row does),
    /// unless it has none or the list already holds it.
    void dropField(int row, QListWidget *list);
    /// "Print" (or "PreView" when `preview`): runs the query and prints its result. False when
    /// a test or the query failed.
    bool run(bool preview);

    /// The query text the last "Print" or "PreView" ran and the values bound to its marks.
    const QString &lastQuery() const { return lastQuery_; }
    const std::vector<engine::Value> &lastParameters() const { return lastParameters_; }
    /// The rows of the last result as "cell|cell" lines (trimmed cells), read before it closed.
    const QStringList &lastRows() const { return lastRows_; }

    /// Runs the drag a field row starts (the platform's drag and drop by default); tests put
    /// their own in, which hands the drag's events to the widgets under it.
    static std::function<void(QDrag &)> &dragRunner();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct FieldRow {
        base::ConditionRow row;
        QString alias;
    };
    void clearChosen(QListWidget *list);
    /// The user condition as SQL with "?" marks; false when a row cannot be applied.
    bool userCondition(QString &sql, std::vector<engine::Value> &bound) const;

    std::vector<FieldRow> fieldTable_;
    QPoint pressAt_;
    bool pressed_ = false;
    bool prepared_ = false;
    QString lastQuery_;
    std::vector<engine::Value> lastParameters_;
    QStringList lastRows_;
};

} // namespace auxui
