#pragma once

#include "engine/expression.h"
#include "engine/value.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace engine {
class Cursor;
}

namespace base {

/// One field's row of a condition dialog: its name, the operator and the value in literal form
/// (both empty while the field has no condition) and its type.
struct ConditionRow {
    QString name;
    QString op;
    QString literal;
    engine::Type type = engine::Type::Character;
    QString caption; ///< shown in the list in place of the name when not empty
};

/// The literal form of a typed value for a field of `type`, as the field list shows it: texts
/// without quotes between single quotes, dates without braces between braces, a logical letter
/// between dots, numbers as typed. A "Between" value is its two bounds, each in that form,
/// joined by ",".
QString literalForm(engine::Type type, const QString &value, bool between);

/// The operators a condition dialog offers for a field of `type` and the one chosen at once
/// (-1: none). Nullopt for a type that leaves the list as it was.
struct OperatorChoice {
    QStringList operators;
    int chosen = 0;
};
std::optional<OperatorChoice> operatorsFor(engine::Type type);

/// The value one literal (one bound of a "Between") stands for in a field of `type`, as a
/// condition compares it; nullopt when it does not read as one.
std::optional<engine::Value> literalValue(engine::Type type, const QString &literal);

/// The condition of the rows that hold a value, joined by .AND. (or .OR. when `joinOr`): each a
/// comparison of its field with the value converted to the field's type and bound as a constant,
/// never read as expression text. Without `caseSensitive` character fields and their values are
/// compared in upper case. Nullopt when no row holds a value. `refused` is set, and nullopt
/// returned, when a row's value or operator cannot be applied; it then names that row's index.
std::optional<engine::Expression> conditionOf(const QList<ConditionRow> &rows, bool joinOr, bool caseSensitive,
                                              int *refused);

/// The condition dialog behind "Filter" and "Traži": the selected work area's fields with their
/// operators and values, the operator list, the value box and the way the conditions join.
class trazidialog : public QDialog {
    Q_OBJECT
public:
    /// The texts that tell the dialogs apart.
    struct Texts {
        QString caption;
        QString addButton;
        QString actionButton;
        QString betweenMessage;
        QString betweenTitle;
        QString numberMessage;
        QString numberTitle;
    };
    trazidialog(const Texts &texts, QWidget *parent);

    QTableWidget *fieldList = nullptr;  ///< field, operator, value per field
    QListWidget *operatorList = nullptr;
    QLineEdit *value = nullptr;
    QRadioButton *andOption = nullptr; ///< "I"
    QRadioButton *orOption = nullptr;  ///< "ILI"
    QCheckBox *caseBox = nullptr;      ///< "Osjetljivos na velika slova"
    QPushButton *addButton = nullptr;
    QPushButton *actionButton = nullptr;

    /// The condition table as it stands.
    const QList<ConditionRow> &rows() const { return rows_; }
    /// The add button: checks the value and stores it with the operator in the chosen field's
    /// row (an empty value clears the row's condition). False when nothing was stored.
    bool addCondition();

protected:
    /// The condition of the table, or the error box and the focus in the value box when a
    /// value cannot be applied (`ok` false then). Nullopt with `ok` true: no condition.
    std::optional<engine::Expression> condition(bool &ok);
    /// Replaces the condition table (a dialog over other fields than the selected work area's).
    void setRows(const QList<ConditionRow> &rows);
    /// Shows the refusal box of a value that cannot be applied and puts the focus into the value box.
    void refuseValue();

private:
    void chooseField(int row);
    void chooseOperator();
    void updateMask();
    void showRow(int row);
    void refuse(const QString &message, const QString &title);

    Texts texts_;
    QList<ConditionRow> rows_;
    int field_ = -1;
};

/// The filter dialog of the base grid ("Filter" and the alias): "Filter" sets the condition
/// as the selected work area's filter (or removes it when there is none), goes to the first
/// row and closes.
class filter : public trazidialog {
    Q_OBJECT
public:
    explicit filter(QWidget *parent = nullptr);
    /// What "Filter" does; false when a value could not be applied and the dialog stays open.
    bool applyFilter();
};

/// The same dialog ending in a search ("Traži"): "Find" goes to the first row for which the
/// condition holds and closes, or goes back to the row it was on and stays open.
class find : public trazidialog {
    Q_OBJECT
public:
    explicit find(QWidget *parent = nullptr);
    /// What "Find" does; true when a row was found.
    bool search();
};

} // namespace base
