#pragma once

#include "engine/datasession.h"
#include "engine/lifetime.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QButtonGroup;
class QComboBox;
class QLineEdit;

namespace engine {
class Cursor;
}

namespace auxui {

class jgrid;
class sgrid;

/// The column-properties dialog "Svojstva" of a grid wrapper. It keeps the wrapper's columns
/// in the cursor `cgridsett` (one row per column) of the current data session: page "Kolone"
/// lists them in an init-string grid (visibility and key editable) with the current row's
/// aggregate, total prefix, caption and format bound below; page "Parametri" holds the print
/// header and footer texts. "Spremi" writes it all back to the wrapper and applies it;
/// "Odustajem" changes nothing.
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
    ~jsvojstva() override;

    /// The rows the wrapper's column string gives (less its last ";" and carriage return).
    static QList<Row> rowsOf(const QString &columnString);
    /// The column string of the rows: option 8 written as 0, prefix at 50 and format at 30
    /// characters.
    static QString initString(const QList<Row> &rows);
    /// Writes the dialog's state (the rows of `cgridsett` from the first) to the wrapper and
    /// runs its Init; the alias selected before becomes selected again.
    void makeinitstring();

    /// The field list of `cgridsett`.
    static const char *const kCursorFields;

    sgrid *columnsGrid() const { return grid_; }
    QLineEdit *headerEdit(int i) const { return texts_[i]; }
    QButtonGroup *aggregateGroup() const { return options_; }
    QLineEdit *prefixEdit() const { return prefix_; }
    QLineEdit *captionEdit() const { return caption_; }
    QComboBox *formatBox() const { return format_; }
    /// The rows of `cgridsett` as they now stand.
    QList<Row> rows() const;

private:
    engine::Cursor *settings() const;
    /// Shows the current row of `cgridsett` in the controls below the grid.
    void showCurrent();
    /// Writes a control's value into the current row of `cgridsett`.
    void store(const QString &field, const engine::Value &value);

    QPointer<jgrid> owner_;
    engine::Watch<engine::DataSession> session_;
    sgrid *grid_ = nullptr;
    QButtonGroup *options_ = nullptr;
    QLineEdit *prefix_ = nullptr;
    QLineEdit *caption_ = nullptr;
    QComboBox *format_ = nullptr;
    QList<QLineEdit *> texts_;
    bool showing_ = false;
};

} // namespace auxui
