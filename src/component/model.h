#pragma once

#include "engine/lifetime.h"

#include "condition.h"
#include "frameworkobject.h"
#include "paramobject.h"
#include "sqlobject.h"
#include "tree.h"

#include "engine/value.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace engine {
class Connection;
class Cursor;
class DataSession;
} // namespace engine

namespace component {

class xcastd2;

/// One cursor a model works with: filled by an adapter, or an embedded sub-table kept as XML
/// in a memo column of its master's current row.
struct datasourceentry {
    QString alias;            ///< the cursor's alias, upper case (the key of the entry)
    bool cannavigate = true;  ///< the moves do nothing while false
    int datamanmode = 0;      ///< 0 browse, 1 edit, 2 append
    bool multiselect = true;
    bool updated = false;
    QString parentalias;      ///< a data source this one's navigation depends on
    bool embeded = false;     ///< an embedded sub-table
    QString source;           ///< embedded: "MASTERALIAS.MEMOCOLUMN"
    QString fields;           ///< embedded: the field list of its cursor
    int startnumofrec = 0;    ///< embedded: blank rows are offered up to this count plus one
    QString savefilter;       ///< embedded: condition of the rows written back into the memo
    xcastd2 *adapter = nullptr; ///< the adapter (a member object of the model); null when embedded
};

/// One master/slave rule between two data sources.
struct refintrule {
    QString Master; ///< upper case; empty for the rule of a top data source
    QString Slave;
    JoinList SJoin;     ///< joins added to the slave's query; may be null
    QString SFilterExp; ///< the slave's server condition with "<<expression>>" merges
    QString CFilterExp; ///< carried, not used
    bool Add = false;
    bool Move = false;
    bool Read = false;
    bool Update = false;
    bool Delete = false;
};

/// The model's configuration: its master/slave rules in the order every cascade visits them.
struct modelconfigdata {
    std::vector<refintrule> RefIntRules;
};

/// One column of a cursor as `datasourcecolumns` lists it.
struct columninfo {
    QString name; ///< upper case
    QChar type;
    int width = 0;
    int decimals = 0;
};

/// The model of a component: its data sources and the master/slave rules between them. It
/// reads one object with its slaves, reloads, moves with the slaves following, searches,
/// filters and gives data out, and adds, saves, deletes and reverts a tree of rows, the writes
/// in nested transactions of the run's one connection. Operations answer true or false and
/// show nothing; subclasses shape them through the before/after hooks.
class xdestd2 : public QObject, public FrameworkObject, public TreeNotes, public TreeStatus, public TreeData, public TreeUnique {
    Q_OBJECT
    Q_PROPERTY(bool autoconfig MEMBER autoconfig)
public:
    /// A model working in the data session that is current now.
    explicit xdestd2(QObject *parent = nullptr);
    ~xdestd2() override;
    QObject *asObject() override { return this; }

    bool autoconfig = false;     ///< when true, Init ends with `configure`
    modelconfigdata configdata;  ///< what `configure` applies when given nothing
    std::vector<refintrule> RefIntRules;

    // --- creation and data sources (model_read.cpp) ---------------------------------------------
    /// Runs `initsect1`, applies the parameters, configures when `autoconfig` is set, runs `initsect2`.
    void Init(const ParamObject *params = nullptr) override;
    /// Replaces the rules by those of `config` (default `configdata`).
    void configure(const modelconfigdata *config = nullptr);
    /// Adds a data source after those added before; its adapter becomes a member of the model.
    void adddatasource(datasourceentry entry);
    /// The entries in the order they were added.
    const std::vector<datasourceentry> &datasources() const { return datasources_; }
    /// The entry of an alias (any case); null when none.
    datasourceentry *entry(const QString &alias);
    /// The cursor of an alias: the adapter's, or the embedded one open in the model's session.
    engine::Cursor *cursorOf(const QString &alias) const;

    /// The alias of the first data source; empty when there is none.
    QString getdefaultalias() const;
    /// A property of a data source: CANNAVIGATE (with the entries that name it as parent),
    /// UPDATED/LUPDATED, DATAMANMODE/NDATAMANMODE, ADAPTER, EMBEDED, SOURCE, ALIAS, FIELDS,
    /// STARTNUMOFREC, SAVEFILTER, PARENTALIAS, MULTISELECT; of any open cursor COLUMNS (a
    /// collection of its columns) and COLNAMES/COLUMNNAMES (the list of their names).
    DataSourceProp getdatasourceprop(const QString &alias, const QString &name) override;
    /// The columns of any open cursor of the session, in column order.
    std::vector<columninfo> datasourcecolumns(const QString &alias) const;
    /// Sets a property of an existing entry; always true.
    bool setdatasourceprop(const QString &alias, const QString &name, const engine::Value &value);
    /// The master of the first rule naming the alias as slave (exact match); empty when none.
    QString getmaster(const QString &alias) const;
    /// The first rule naming the alias as slave (exact match); null when none.
    const refintrule *getruleobj(const QString &alias) const;
    /// The key of the alias's current row: one member per key column of its adapter.
    ParamRef getobjid(const QString &alias) const;

    // --- reading and moving (model_read.cpp) ----------------------------------------------------
    /// Reads the rows of one object (any object of column values) with its slaves.
    bool dataread(const QString &alias, const ParamObject &objId);
    /// Reads an alias with the filter and its rule's condition, then its slaves; false when a
    /// query fails or an embedded list cannot be read (the slaves below are then not read).
    bool _read(const QString &alias, const Condition &filter, bool mustRead);
    /// Queries the alias again with its adapter's current condition, then its slaves.
    bool datareload(const QString &alias);
    bool _reload(const QString &alias);
    bool movefirst(const QString &alias, bool onlyChildren = false) override;
    bool movelast(const QString &alias, bool onlyChildren = false) override;
    bool movenext(const QString &alias, bool onlyChildren = false) override;
    bool moveprev(const QString &alias, bool onlyChildren = false) override;
    bool moveinchildren(const QString &alias, const QString &direction) override;
    /// Text merge of a server condition: every "<<expression>>" (with the quotes around it,
    /// when it stands inside a quoted literal) becomes a bound value. Nullopt, with the reason
    /// in `why`, when an expression cannot be parsed or evaluated.
    std::optional<Condition> textmerge(const QString &text, QString *why = nullptr) const;

    // --- adding, saving, deleting, reverting (model_write.cpp) ----------------------------------
    bool dataadd(const QString &alias);
    bool _add(const QString &alias);
    /// "add" links the current row to the master's row; "save" gives the master's key to
    /// every row of the master's `cguid`; any other action does nothing.
    void adjustfk(const QString &action, const QString &alias);
    /// Saves the alias (before hook, write, after hook). A table library's model may wrap it,
    /// e.g. to run a refused save again.
    virtual bool datasave(const QString &alias);
    bool _save(const QString &alias);
    /// Why the last save was refused, in Croatian for the user, when the model knows better than
    /// the database's words; empty otherwise. Each save starts with it empty.
    QString saverefusal;
    /// Deletes every row the object's equalities select, with its slaves' rows.
    bool datadelete(const QString &alias, const ParamObject &object);
    bool _delete(const QString &alias, const Condition &condition);
    bool datarevert(const QString &alias);
    bool _revert(const QString &alias);
    /// The buffering mode (1 to 5) of the alias's cursor, or of the selected one when the
    /// alias is empty; 0 when there is none.
    int getbuffermode(const QString &alias = QString()) const;

    // --- searching and data out (model_search.cpp) ----------------------------------------------
    bool finddata(const ParamObject &searchparams);
    bool findnextdata(const ParamObject &searchparams);
    void filterdata(const ParamObject &searchparams);
    /// 1 when something was put into `result`, else 0.
    virtual int getdata(const ParamObject &datarequest, ParamObject &result);
    bool chkisunique(const ParamObject &searchparams) override;

    // --- tree --------------------------------------------------------------------------------
    void setupdatedstatus(bool value, QObject *sender) override;
    bool lupdated() const override { return lupdated_; }
    void notifyparent(QObject *sender, const QString &note, ParamRef para) override;
    void notifychildren(QObject *sender, const QString &note, ParamRef para) override;

protected:
    const QMetaObject *frameworkBase() const override { return &QObject::staticMetaObject; }

    // Hooks: a hook without code answers true.
    virtual bool beforeread(const QString &) { return true; }
    virtual void afterread(const QString &, bool) {}
    virtual bool beforereload(const QString &) { return true; }
    virtual void afterreload(const QString &, bool) {}
    virtual bool beforeadd(const QString &) { return true; }
    virtual void afteradd(const QString &, bool) {}
    /// Prepares the values of a new row; the default gives it a new `cguid`.
    virtual void adddataprepare(const QString &alias, ParamObject &record);
    virtual bool addvalid(const QString &) { return true; }
    virtual bool beforesave(const QString &) { return true; }
    virtual void aftersave(const QString &, bool) {}
    virtual bool beforedelete(const QString &) { return true; }
    virtual void afterdelete(const QString &, bool) {}
    virtual bool beforerevert(const QString &) { return true; }
    virtual bool afterrevert(const QString &, bool) { return true; }
    /// Discards the pending changes of a cursor by its buffering mode; false when that failed.
    virtual bool discardpending(engine::Cursor &cursor, int mode);

    /// The run's one connection; null when the run has no database.
    engine::Connection *connection() const;

private:
    /// The merged condition of a rule; nullopt when the merge fails, which is reported once
    /// per condition text in the model's life (a rule fails the same way on every row).
    std::optional<Condition> mergedrule(const refintrule &rule);
    /// A slave whose condition could not be merged reads nothing, and so do the slaves below
    /// it: none of them keeps the rows of another master row.
    void readnothing(const QString &alias);
    bool readEmbedded(datasourceentry &e);
    bool saveEmbedded(datasourceentry &e);
    bool writeBack(const QString &alias, int mode);
    void discardAdded(const QString &alias, int recno);
    bool moveCursor(const QString &alias, int how, bool onlyChildren);

    engine::Watch<engine::DataSession> session_;
    std::vector<datasourceentry> datasources_;
    QStringList reportedmerges_; ///< condition texts whose failed merge was reported
    bool lupdated_ = false;
};

} // namespace component
