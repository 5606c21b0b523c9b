#pragma once

#include "adaptervalues.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;

namespace auxui {

class sgrid;

namespace earlier {

/// The earlier type-ahead search of a grid column. Typed characters gather in the column's
/// header; in SQL mode (`lsqlsearch`, on by default) each one also opens the search dialog with
/// the text, and Enter makes the record source's adapter keep only the rows whose column equals
/// the text (a bound value in its HAVING clause) and fills it again; the clause stays, also when
/// no row meets it. In local mode Enter goes to the first row whose column begins with the text.
/// Restoring the caption colours the header grey, Backspace white.
class ingrid : public QObject {
    Q_OBJECT
public:
    /// The search of `column` of `grid`, taking the grid's keys while that column is current.
    ingrid(sgrid *grid, int column);
    ~ingrid() override;

    QString clocateexpression; ///< "alias.field" searched
    QString csearchstring;
    bool lsqlsearch = true;

    /// The search dialog opened while typing in SQL mode; the grid's search dialog unless replaced.
    std::function<void(const QString &text)> opensearch;

    /// Enter: the search of the gathered text; true when the record source shows a row for it.
    bool search();
    /// The colour of the column's header.
    QColor headerColour() const;
    /// The name the search text is bound under in the adapter's clauses.
    static const QString kValueName;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(QKeyEvent *event);
    QPointer<sgrid> grid_;
    int column_;
    /// The adapter's own values with the search text beside them, bound while a search holds
    /// its condition; the adapter gets its own back when the box goes.
    AdapterValues adapterValues_{{kValueName}};
};

} // namespace earlier
} // namespace auxui
