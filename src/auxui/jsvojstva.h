#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QTableWidget;

namespace auxui {

class jgrid;

/// The column-properties dialog "Svojstva" of a grid wrapper: page "Kolone" lists the columns
/// (visibility, key, caption, aggregate, format, width) with the current row's aggregate, total
/// prefix, caption and format below; page "Parametri" the print header and footer texts.
/// "Spremi" writes it all back to the wrapper and applies it; "Odustajem" changes nothing.
class jsvojstva : public QDialog {
    Q_OBJECT
public:
    /// One column as the dialog edits it; `option` is 1 to 8 (8: no aggregate).
    struct Row {
        bool visible = true;
        QString key;
        QString caption;
        int width = 0;
        int option = 8;
        QString prefix;
        QString format;
    };

    explicit jsvojstva(jgrid *owner);

    /// The rows the wrapper's column string gives (less its last ";" and carriage return).
    static QList<Row> rowsOf(const QString &columnString);
    /// The column string of the rows: option 8 written as 0, prefix at 50 and format at 30
    /// characters.
    static QString initString(const QList<Row> &rows);
    /// Writes the dialog's state to the wrapper and runs its Init.
    void makeinitstring();

    QTableWidget *columnsTable() const { return table_; }
    QLineEdit *headerEdit(int i) const { return texts_[i]; }
    QButtonGroup *aggregateGroup() const { return options_; }
    QLineEdit *prefixEdit() const { return prefix_; }
    QLineEdit *captionEdit() const { return caption_; }
    QComboBox *formatBox() const { return format_; }
    const QList<Row> &rows() const { return rows_; }

private:
    void showRow(int row);
    void takeRow(int row);
    void fillTable();

    jgrid *owner_;
    QList<Row> rows_;
    QTableWidget *table_ = nullptr;
    QButtonGroup *options_ = nullptr;
    QLineEdit *prefix_ = nullptr;
    QLineEdit *caption_ = nullptr;
    QComboBox *format_ = nullptr;
    QList<QLineEdit *> texts_;
    int shown_ = -1;
};

} // namespace auxui
