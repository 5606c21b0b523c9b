#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace engine {
class Cursor;
}

namespace base {

/// One field's line of the filter dialog: the field, its operator and the value typed.
struct FilterTerm {
    QString field;
    QString op = QStringLiteral("=");
    QString value;
};

/// The filter condition over `cursor` of the terms with a value, joined by .AND. or .OR.;
/// values are written as literals of their field's type (numbers with the decimal comma and
/// thousands points between groups of three digits, dates dd.mm.yyyy, logicals .T./.F. or
/// D/N). Empty when no term has a value. Nullopt when a term's value cannot be read as its
/// field's type: no term is left out unseen; `refusal` then says which term and why, in
/// Croatian, and `refusedTerm` gives its index.
std::optional<QString> filterCondition(const engine::Cursor &cursor, const QList<FilterTerm> &terms, bool joinOr,
                                       QString *refusal = nullptr, int *refusedTerm = nullptr);

/// The filter dialog of the base grid: one line per field of the selected work area with an
/// operator and a value; "Filter" sets or clears the work area's
/// filter, moves to the first row and closes.
class filter : public QDialog {
    Q_OBJECT
public:
    explicit filter(QWidget *parent = nullptr);

    /// The lines as the user has filled them.
    QList<FilterTerm> terms() const;
    /// Sets the value (and optionally the operator) of a field's line; false for an unknown field.
    bool setTerm(const QString &field, const QString &value, const QString &op = QStringLiteral("="));
    QRadioButton *orButton() const { return or_; }
    /// What "Filter" does: the work area's filter from the lines, the notice, the first row, close.
    /// A line whose value cannot be read is named in a warning, gets the focus, and the dialog
    /// stays open with the work area's filter as it was; false then.
    bool applyFilter();

private:
    struct Line {
        QString field;
        QComboBox *op;
        QLineEdit *value;
    };
    QList<Line> lines_;
    QRadioButton *or_ = nullptr;
};

} // namespace base
