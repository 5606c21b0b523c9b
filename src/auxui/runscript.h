#pragma once

#include "engine/value.h"

#include <QDialog>
#include <QString>

#include <vector>

class QPushButton;

namespace auxui {

class sgrid;

/// The script list "Skripte": the rows of the opener's table `skripta` (an alias opened by
/// DBOpenAlias) that meet `cskriptfilter`, in the grid over the cursor `cskripta`; "Kreni >>" runs
/// the stored script of the current row's `idskripte`, "Odustajem" closes.
class runscript : public QDialog {
    Q_OBJECT
public:
    explicit runscript(QWidget *parent = nullptr);
    ~runscript() override;

    /// The condition on the scripts listed: SQL over the table's columns with a `?` for each
    /// bound value; "0 = 1" (none) by default.
    struct Condition {
        QString sql = QStringLiteral("0 = 1");
        std::vector<engine::Value> params;
    } cskriptfilter;

    /// Reads the list again under the condition; false (and said) when the read fails.
    bool filter();
    /// Runs the script of the current row (its `idskripte`, trimmed, in upper case); false when
    /// the list is empty.
    bool kreni();

    sgrid *Sgrid1 = nullptr;
    QPushButton *kreniButton = nullptr;
    QPushButton *odustajemButton = nullptr;
};

} // namespace auxui
