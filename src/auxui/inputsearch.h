#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLineEdit;

namespace auxui {

class ingrid;
class sgrid;

/// The small search dialog of a type-ahead search box ("Traži"): leaving its value box sets the
/// adapter's HAVING clause to the box's column equal to the value and shows the result in the
/// grid, then closes. The operator list is offered but does not enter the condition.
class inputsearch : public QDialog {
    Q_OBJECT
public:
    /// A dialog for the search box of `column` of `grid`.
    inputsearch(sgrid *grid, int column, QWidget *parent = nullptr);

    /// The grid, while it lives.
    QPointer<sgrid> oGridRef;
    /// The search box, while its grid lives; null otherwise.
    ingrid *oIngrRef() const;

    QComboBox *operators = nullptr;
    QLineEdit *inputsearchexp = nullptr;

private:
    void search();

    int column_;
    bool done_ = false;
};

} // namespace auxui
