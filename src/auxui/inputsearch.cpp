/*
 * Asks for one value and hands it to the grid's search box. Finishing the value field, by Enter or
 * by leaving it, runs search, which calls havingseek and closes the dialog.
 */
#include "inputsearch.h"

#include "ingrid.h"
#include "sgrid.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace auxui {

inputsearch::inputsearch(sgrid *grid, int column, QWidget *parent) : QDialog(parent), oGridRef(grid), column_(column)
{
    setWindowTitle(QStringLiteral("Traži"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    operators = new QComboBox(this);
    const bool text = grid && column >= 0 && column < grid->builtColumns().size()
                      && engine::isTextType(grid->builtColumns()[column].type);
    operators->addItems({text ? QStringLiteral("Like") : QStringLiteral("="), "<>", ">=", "<=", ">", "<", "$"});
    operators->setCurrentIndex(0);
    inputsearchexp = new QLineEdit(this);
    inputsearchexp->setObjectName(QStringLiteral("inputsearchexp"));
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Operator"), operators);
    layout->addRow(QStringLiteral("Vrijednost"), inputsearchexp);
    connect(inputsearchexp, &QLineEdit::editingFinished, this, &inputsearch::search);
}

// Looked up at each use through the guarded grid pointer, so no pointer to a box outlives its
// grid.
ingrid *inputsearch::oIngrRef() const { return oGridRef ? oGridRef->searchBox(column_) : nullptr; }

void inputsearch::search()
{
    // Leaving the box once searches once; a later focus loss while the dialog closes does not.
    if (done_) return;
    // Set before the search: havingseek may open a question, and the focus moving there can end
    // the editing a second time.
    done_ = true;
    if (ingrid *box = oIngrRef()) box->havingseek(inputsearchexp->text());
    accept();
}

} // namespace auxui
