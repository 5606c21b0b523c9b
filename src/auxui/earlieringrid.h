#pragma once

#include "engine/datasession.h"
#include "engine/lifetime.h"
#include "engine/propertybag.h"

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
    /// The adapter's own values with the search text beside them, bound while a search holds it.
    engine::PropertyBag values_;
    /// The values the adapter bound before the first search, given back when the box goes.
    const engine::PropertyBag *callerParameters_ = nullptr;
    QString adapterAlias_;
    engine::Watch<engine::DataSession> adapterSession_;
};

} // namespace earlier
} // namespace auxui
