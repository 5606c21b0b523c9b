#pragma once

#include "base/ubxtextbox.h"
#include "shell/baseform.h"

#include "engine/propertybag.h"
#include "engine/value.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QVBoxLayout;

namespace engine {
class Cursor;
}

namespace auxui {

class opcije_con;
class sgrid;
class tbar;

/// Writing the rows of an alias of the current data session, shared by the master-file forms.
namespace masterwrite {
/// Whether the cursor has the three audit fields KORISNIK, TIP_UPD and DATUM_UPD.
bool hasAuditFields(const engine::Cursor &c);
/// Stamps the current row: TIP_UPD `tip` (empty: "U" while KORISNIK is empty, else "I"),
/// DATUM_UPD now, KORISNIK the audit user. Nothing without the audit fields.
void stamp(engine::Cursor &c, const QString &tip = {});
/// Writes the pending rows of `alias` (through its cursor adapter when it has one), refusing
/// rows another user changed since they were read; on failure `error` says why and every
/// pending change stays as it was.
bool write(const QString &alias, QString *error = nullptr);
/// Discards the pending changes of `alias`.
void discard(const QString &alias);
/// The table changes of `alias` go to: its adapter's update table, else the alias.
QString updateTable(const QString &alias);
/// Sets "field=expression;..." on the current row of `c`; a field that does not exist or an
/// expression that cannot be read refuses the whole list (nothing changes), named in `error`.
bool applyDefaults(engine::Cursor &c, const QString &defaults, QString *error = nullptr);
} // namespace masterwrite

/// The master-file form: a modal list of the rows of one alias (`ctable`) with the data toolbar,
/// a key map seen before the controls, add, edit and delete through an entry form of the class
/// registry, navigation, copy, the table-rights check and the lookup protocol of a lookup box.
class matform : public shell::UbxForm {
    Q_OBJECT
public:
    explicit matform(QWidget *parent = nullptr);
    ~matform() override;

    QString ctable;
    QString ceditform;     ///< an entry form of the class registry (module "auxui"); empty: none
    QString cdefaultvalue; ///< "field=expression;..." for a new row
    bool addtoolbar = true;
    std::optional<engine::Value> lookuprefparam;
    bool arhivamod = false;
    bool PREKID = false;
    /// The deletion log: a text beginning with "T" stamps a row "B" before it is deleted.
    QString loginx;

    sgrid *Grid1 = nullptr;
    tbar *datatoolbar = nullptr;
    opcije_con *Opcije_con1 = nullptr;

    /// The opening: the data toolbar, a lookup filter on the cursor, the lookup box.
    virtual void init(base::ubxtextbox *lookupobj = nullptr, const QString &lookuptable = {}, const QString &lookuporder = {},
              const QString &lookupfilter = {}, const std::optional<engine::Value> &lookuprefparam = std::nullopt);
    base::ubxtextbox *lookupObject() const { return lookupobj_; }

    Q_INVOKABLE int brisi(bool lforceda = false);
    Q_INVOKABLE void izlaz();
    Q_INVOKABLE virtual int izmjena();
    Q_INVOKABLE virtual int novizap();
    Q_INVOKABLE void prvi();
    Q_INVOKABLE void predhodni();
    Q_INVOKABLE void sljedeci();
    Q_INVOKABLE void zadnji();
    Q_INVOKABLE void trazi();
    Q_INVOKABLE bool replacedefaultvalue();
    Q_INVOKABLE bool copytoclipboard(const QString &cpalias = {});
    Q_INVOKABLE void filter();
    Q_INVOKABLE void createreport() {}
    /// Export: every row of the table changes of `ctable` go to, read into the cursor "C" + the
    /// table's name with the import key's name (`idkey`) and the table's (`idtable`) beside each
    /// row, offered in the export dialog; 0 without `ctable` or a cursor adapter.
    Q_INVOKABLE int exportdata();
    /// Import: the import dialog merges a file into the table; the list is read again afterwards.
    Q_INVOKABLE int inportdata();
    QString expinpnewfilds, expfildlist;

    /// True: the form's data come from the cursor adapters of its data environment, so a lookup
    /// filter becomes the where clause of the adapter of the lookup table, which is read again;
    /// false: the filter of the cursor.
    bool dataenvironmentca = false;
    /// The data environment: the aliases of the cursor adapters the form's data come from; an
    /// adapter is named by its alias there and found in the current data session at each use,
    /// so one that has ended is simply not there. Any object can hold one as this property.
    Q_PROPERTY(QStringList dataenvironment MEMBER dataenvironment)
    QStringList dataenvironment;
    /// Runs the requery of the adapter `ccaname` of the form's data environment, or of that of
    /// the object at the path `cobjname` (from the form, its members' names joined by "."),
    /// refilled (`lforcerefil`) or refreshed in place; the adapter's result, false without it.
    Q_INVOKABLE bool requeryca(const QString &ccaname, bool lforcerefil = true, const QString &cobjname = {});
    /// The adapter of the data environment whose update table is `ctablename` (trimmed, case
    /// ignored); empty when there is none. An empty name is said (" Mora biti upisan paramatar
    /// LOOKUPTABLE  ").
    Q_INVOKABLE QString vratica(const QString &ctablename);
    /// The table-rights check: false (and said) when the current user's TABLEPROP names the
    /// table changes of `ctable` go to.
    Q_INVOKABLE bool chkpristup();

    /// The archive view: on, it lists the rows of the table's archive "_" + table that meet
    /// `carhsqlupit` (its `?oreferenca.name` references bound from `params`), read-only; off, the
    /// adapter's statement, condition and order come back exactly and the row that was current
    /// is found again. Each call flips it; false when `ctable` has no cursor adapter.
    bool getarhiva(const QString &carhsqlupit = {}, const engine::PropertyBag &params = {});
    /// The changed fields of the current archive row.
    Q_INVOKABLE void arhivauvid();
    /// The FROM clause with every use of `table` as a table read from its archive instead,
    /// under the table's own name, so the rest of the statement still names it; other names,
    /// longer ones included, and quoted literals stay as written.
    static QString archiveFrom(const QString &from, const QString &table);

    virtual void beforeappendblank() {}
    virtual void afterappendblank() {}

    /// The body of the form, below the toolbar, where the grid and the subclass's controls go.
    QVBoxLayout *body() const { return body_; }

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

    /// The key map: true when the key was one of the form's keys. Every key still reaches the
    /// focused control unless the map closed the form.
    virtual bool mapKey(int key, Qt::KeyboardModifiers modifiers);

    engine::Cursor *tableCursor() const;
    /// The grid shows the record pointer of `ctable` again.
    void refreshForm();
    void setToolbarEnabled(bool on);
    /// Opens the entry form `ceditform` modally; false when the registry has no such form.
    bool openEditForm();

private:
    QPointer<base::ubxtextbox> lookupobj_;
    struct ArchiveSaves {
        QString sql, updatetable, keyfield, where, orderby, caption;
        const engine::PropertyBag *parameters = nullptr;
        engine::Value key;
    } saves_;
    engine::PropertyBag archiveParams_;
    const QEvent *seen_ = nullptr;
    QVBoxLayout *body_ = nullptr;
};

/// The entry form "Unos - Izmjena": the subclass's controls over the current row of the selected
/// alias, "Snimi" stamping and writing it and "Odustajem" (also Esc) discarding it. A save that
/// another user's change or a failed write refuses is said and leaves the typing in the open form.
class addform : public shell::UbxForm {
    Q_OBJECT
public:
    explicit addform(QWidget *parent = nullptr);

    bool releaseaftersave = true;
    QPushButton *snimi = nullptr;
    QPushButton *odustajem = nullptr;

    QVBoxLayout *body() const { return body_; }

    /// "Snimi": true when the row was written.
    Q_INVOKABLE bool save();
    /// "Odustajem": discards the changes of the selected alias and closes the form.
    Q_INVOKABLE void izlaz();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *body_ = nullptr;
};

/// The "Snimi" / "Odustajem" pair of a form that edits in place: "Snimi" runs `beforsave`,
/// stamps and writes the selected alias and on success runs `aftersave`; a refused write is
/// said with its reason and the typing stays. "Odustajem" (also Esc) calls the form's `izlaz`.
class snimi_odu : public QWidget {
    Q_OBJECT
public:
    explicit snimi_odu(QWidget *parent = nullptr);

    QPushButton *snimi = nullptr;
    QPushButton *odustajem = nullptr;
    std::function<void()> beforsave;
    std::function<void()> aftersave;

    /// The standard save; true when written.
    bool save();
    /// The standard cancel: the form's `izlaz`.
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QEvent *seen_ = nullptr;
};

/// Finds the first member of a container in tab order.
struct stool {
    /// The object path of the first direct member of `container` (in member order) whose
    /// property "tabindex" is 1: the path `containerPath`, a point and the member's name; empty
    /// when there is none.
    static QString getfrsttabindex(const QWidget *container, const QString &containerPath);
    /// The member getfrsttabindex names; null when there is none.
    static QWidget *firstTabMember(const QWidget *container);
};

} // namespace auxui
