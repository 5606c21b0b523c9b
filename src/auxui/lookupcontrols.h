#pragma once

#include "engine/array.h"
#include "engine/lifetime.h"
#include "engine/value.h"

#include <QComboBox>
#include <QDialog>
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace engine {
class Cursor;
class DataSession;
class PropertyBag;
}

namespace auxui {

/// Puts values into the targets of a stored-values text ("FIELD=this.parent.box,..."): each
/// target is an object path from `from` ("THIS", "PARENT", then object names in any letter case);
/// a last member that is a control takes the value as that control holds one, otherwise the
/// property of that name (any case) of the object before it. A path naming nothing is skipped.
void distributeStoredValues(QObject *from, const QString &storedvalues,
                            const std::function<engine::Value(const QString &field)> &valueOf);

/// Runs the form `className` of the class registry (module "auxui") modally as a lookup form:
/// the form gets `caller` as its property LOOKUPOBJ and the table, order and filter as the
/// properties clookuptable, clookuporder and clookupfilter, and hands its record back by filling
/// the caller's return array. False when no such form is registered.
bool runLookupForm(QObject *caller, const QString &className, const QString &table, const QString &order,
                   const QString &filter);

/// A drop-down list filled by a SELECT (`cselect`) into the list cursor `cthisalias`, with extra
/// entries (`cadditem`, ";"-separated, "*" by default) after the query's rows. Picking an entry
/// distributes the fields of its row (`storedvalues`) and writes the shown value into the bound
/// field `crecordsource` ("alias.field") when that cursor is open.
class lookup_combo : public QComboBox {
    Q_OBJECT
public:
    explicit lookup_combo(QWidget *parent = nullptr);
    ~lookup_combo() override;

    QString cselect;
    QString cthisalias;
    QString cadditem = QStringLiteral("*");
    QString storedvalues;
    QString crecordsource;
    QString cfrstfild;
    /// The object whose properties the SELECT's `?oreferenca.name` references bind; not owned.
    const engine::PropertyBag *oreferenca = nullptr;

    /// The settings in place: fills the list, shows the bound field and distributes the row.
    void start();
    /// Fills the list from `cselect` and the extra entries.
    void Requery();
    /// Shows the bound field's value again and distributes the stored values.
    void Refresh();
    /// Appends the extra entries to the list cursor.
    void insernewitem();
    /// Distributes the stored values from the list cursor's current row.
    void addstoredvalues();
    /// The shown value.
    QString value() const { return currentText(); }
    void setValue(const QString &text);

private:
    void picked(int index);
    void showBound();
    engine::Cursor *listCursor() const;

    QString rememberedAlias_;
    engine::Watch<engine::DataSession> session_; ///< the session of the list cursor
};

/// A disabled text box (`ltxt`) with a button (`lookupcommand`, also F5) that opens the lookup
/// form `clookupform` of the class registry; the record it hands back in `returnarray` shows its
/// field `clookupreturnvalue` and goes to the targets of `storedvalues`.
class lookup_doform : public QWidget {
    Q_OBJECT
public:
    explicit lookup_doform(QWidget *parent = nullptr);

    QLineEdit *ltxt = nullptr;
    QPushButton *lookupcommand = nullptr;
    QString clookupform;
    QString clookuptable;
    QString clookuporder;
    QString clookupfilter;
    QString clookupreturnvalue;
    QString storedvalues;
    /// The picked record: field name (upper case) and value per row; first element false while
    /// nothing has been returned.
    engine::Array returnarray = engine::Array::twoDim(1, 2);

    /// Opens the lookup form modally and takes its record.
    void lookup();
    void addstoredvalues();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

/// A list of text values held as the lines of one text: `memovalue` names the source (a field
/// "alias.field" of the current data session), `listvalue` holds the items, each followed by a
/// carriage return.
class listmemo : public QWidget {
    Q_OBJECT
public:
    explicit listmemo(QWidget *parent = nullptr);

    QString memovalue;
    QString listvalue;
    QListWidget *list = nullptr;
    QLineEdit *addvalue = nullptr;
    QPushButton *cmdadd = nullptr;
    QPushButton *cmddel = nullptr;
    QPushButton *cmddelall = nullptr;

    /// The settings in place: the list from the source, then `listvalue` from the list.
    void start();
    void mem2list();
    void list2mem();
};

/// A bare modal form with a multi-select list; "Ok" leaves the ticked items in `selected()`,
/// "Odustajem" leaves none.
class mselectlist : public QDialog {
    Q_OBJECT
public:
    explicit mselectlist(QWidget *parent = nullptr);
    QListWidget *listboxitem = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *odustajem = nullptr;
    QStringList selected() const { return selected_; }

private:
    QStringList selected_;
};

} // namespace auxui
