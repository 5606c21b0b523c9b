#pragma once

// Fixtures of the field-control tests: a lookup component over a few records in lookup order
// that logs every call made on it, the roads a lookup row can name (a component factory, a
// window, a class of a library), a parent that answers the uniqueness question, and the lookup
// cache and data dictionary of a run.

#include "../shell/schematestsupport.h"

#include "component/boundlookup.h"
#include "component/frameworkobject.h"
#include "component/paramobject.h"
#include "component/tree.h"

#include "engine/connection.h"
#include "engine/datasession.h"
#include "engine/inistring.h"
#include "engine/propertybag.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"
#include "shell/context.h"
#include "shell/datadictionary.h"

#include <QMetaObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

/// Readable QString failures (gtest finds these by the global namespace of QString).
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']'; }

namespace comptest {

/// The calls of one test, in order, as the fixtures and the logging controls record them.
inline QStringList &calllog()
{
    static QStringList log;
    return log;
}

/// The records the fixture lookups serve, in lookup order: uq_id, sifra (the return field),
/// naziv.
inline std::vector<engine::PropertyBag> &lookuprecords()
{
    static std::vector<engine::PropertyBag> records;
    return records;
}

inline void setLookupRecords(std::initializer_list<std::pair<int, const char *>> rows)
{
    lookuprecords().clear();
    for (const auto &[id, code] : rows) {
        engine::PropertyBag r;
        r.set(QStringLiteral("uq_id"), engine::Value::integer(id));
        r.set(QStringLiteral("sifra"), engine::Value::text(QString::fromUtf8(code).leftJustified(10)));
        r.set(QStringLiteral("naziv"), engine::Value::text(QStringLiteral("Naziv ") + QString::fromUtf8(code)));
        lookuprecords().push_back(r);
    }
}

/// A lookup component over `lookuprecords()`: a filter set by `filterdata` takes effect at the
/// next RELOAD; `finddata` searches what was read (FLD equal, PART starting with); `getdata`
/// gives the return field ("FLD"), every field ("RC") or nothing (no mode). Every call goes to
/// the log.
class FixtureLookup : public QWidget,
                      public component::FrameworkObject,
                      public component::LookupComponent,
                      public component::TreeTasks,
                      public component::TreeLinks {
    Q_OBJECT
public:
    explicit FixtureLookup(QWidget *parent = nullptr) : QWidget(parent)
    {
        rows_ = lookuprecords();
        ++alive();
    }
    ~FixtureLookup() override { --alive(); }
    QObject *asObject() override { return this; }

    /// How many fixture lookups live.
    static int &alive()
    {
        static int n = 0;
        return n;
    }

    void Init(const component::ParamObject *params) override
    {
        if (params) parseparam(*params);
    }
    void parseparam(const component::ParamObject &params) override
    {
        calllog() << QStringLiteral("parseparam");
        received = params;
        caller = params.ref(QStringLiteral("Caller_ID"));
        callerKey = params.value(QStringLiteral("caller_key")).toText();
    }

    void filterdata(const component::ParamObject &sp) override
    {
        calllog() << QStringLiteral("filterdata ") + describe(sp);
        filter_ = sp;
        filtered_ = true;
    }
    bool finddata(const component::ParamObject &sp) override
    {
        calllog() << QStringLiteral("finddata ") + describe(sp);
        for (int i = 0; i < int(rows_.size()); ++i)
            if (matches(rows_[std::size_t(i)], sp)) {
                current_ = i;
                return true;
            }
        return false;
    }
    int getdata(const component::ParamObject &request, component::ParamObject &result) override
    {
        const engine::Value mode = request.value(QStringLiteral("retmode"));
        calllog() << QStringLiteral("getdata ") + (mode.isNull() ? QStringLiteral("-") : mode.toText());
        if (current_ < 0 || current_ >= int(rows_.size())) return 0;
        const engine::PropertyBag &row = rows_[std::size_t(current_)];
        const QString m = mode.toText().trimmed().toUpper();
        if (m == QLatin1String("FLD")) {
            const QString field = request.value(QStringLiteral("fldname")).toText().trimmed();
            if (!row.has(field)) return 0;
            result.set(field, row.value(field));
            return 1;
        }
        if (m == QLatin1String("RC")) {
            for (const auto &entry : row) result.set(entry.second.name, entry.second.value);
            return row.size();
        }
        return 0;
    }
    void exectask(const QString &taskname, component::ParamRef = nullptr) override
    {
        calllog() << taskname;
        if (taskname == QLatin1String("RELOAD")) {
            rows_.clear();
            for (const engine::PropertyBag &r : lookuprecords())
                if (!filtered_ || matches(r, filter_)) rows_.push_back(r);
            current_ = rows_.empty() ? -1 : 0;
        } else if (taskname == QLatin1String("MOVEFIRST")) {
            current_ = rows_.empty() ? -1 : 0;
        }
    }
    component::LinkedObjects &linkedobjects() override { return links_; }
    /// As a controller that closes: the opener's link to it is emptied.
    bool releaselinkedobject(QObject * = nullptr) override
    {
        calllog() << QStringLiteral("release");
        if (auto *opener = component::treeAs<component::TreeLinks>(caller.data()))
            if (component::LinkEntry *back = opener->linkedobjects().find(callerKey))
                if (back->object == this) back->object = nullptr;
        return true;
    }

    /// The user chooses the record of that position and presses Enter: SELECTIONDONE is
    /// reported to the caller as a controller reports it.
    void choose(int row)
    {
        current_ = row;
        report(QStringLiteral("SELECTIONDONE"));
    }
    /// Reports a finished task to the caller's `callback`.
    void report(const QString &task)
    {
        auto p = component::ParamObject::create();
        p->setRef(QStringLiteral("id"), this);
        p->set(QStringLiteral("key"), engine::Value::text(callerKey));
        p->set(QStringLiteral("task"), engine::Value::text(task));
        p->set(QStringLiteral("Alias"), engine::Value::text(QStringLiteral("ca__fixture")));
        if (caller) QMetaObject::invokeMethod(caller.data(), "callback", Qt::DirectConnection, Q_ARG(component::ParamRef, p));
    }
    int current() const { return current_; }

    component::ParamObject received;
    QPointer<QObject> caller;
    QString callerKey;

protected:
    const QMetaObject *frameworkBase() const override { return &QWidget::staticMetaObject; }

private:
    static QString describe(const component::ParamObject &sp)
    {
        return sp.value(QStringLiteral("searchmode")).toText() + QLatin1Char(' ') + sp.value(QStringLiteral("searchfld")).toText()
               + QLatin1Char('=') + engine::rtrim(engine::valueText(sp.value(QStringLiteral("searchval"))));
    }
    static bool matches(const engine::PropertyBag &row, const component::ParamObject &sp)
    {
        const QString field = sp.value(QStringLiteral("searchfld")).toText().trimmed();
        if (!row.has(field)) return false;
        const engine::Value have = row.value(field);
        const engine::Value want = sp.value(QStringLiteral("searchval"));
        if (have.isNumber()) return have.toNumber() == want.toNumber();
        const QString a = engine::rtrim(have.toText());
        const QString b = engine::rtrim(want.toText());
        return sp.value(QStringLiteral("searchmode")).toText() == QLatin1String("PART") ? a.startsWith(b) : a == b;
    }

    std::vector<engine::PropertyBag> rows_;
    component::ParamObject filter_;
    bool filtered_ = false;
    int current_ = -1;
    component::LinkedObjects links_;
};

/// The factory a lookup row with a `component` names: it makes a fixture lookup for any id
/// and logs the id asked.
class FixtureFactory : public shell::ComponentFactory {
    Q_OBJECT
public:
    using shell::ComponentFactory::ComponentFactory;
    void setParameters(const engine::PropertyBag &) override {}
    QObject *create(const QString &componentId) override
    {
        calllog() << QStringLiteral("create ") + componentId;
        if (refuse) return nullptr;
        return new FixtureLookup;
    }
    static inline bool refuse = false; ///< the factory makes nothing
};

inline const QString kFixtureModule = QStringLiteral("fixlib.lookups");

/// Registers the fixture factory ("fixturefactory" of module "fixturemod"), the lookup window
/// "frmfixture" and the class "lookupclass" of library "fixlib.lookups".
inline void registerLookupRoads()
{
    shell::ClassRegistry::addObject(QStringLiteral("fixturemod"), QStringLiteral("fixturefactory"),
                                    [](QObject *p) { return new FixtureFactory(p); });
    shell::ClassRegistry::addWidget(QString::fromLatin1(shell::kFormModule), QStringLiteral("frmfixture"), [](QWidget *p) {
        calllog() << QStringLiteral("form");
        return new FixtureLookup(p);
    });
    shell::ClassRegistry::addObject(kFixtureModule, QStringLiteral("lookupclass"), [](QObject *) {
        calllog() << QStringLiteral("class");
        return static_cast<QObject *>(new FixtureLookup);
    });
}

/// The parent of the controls under test: answers whether a value is unique (logging the
/// question) and records the changed state the controls report.
class FixtureParent : public QWidget,
                      public component::FrameworkObject,
                      public component::TreeStatus,
                      public component::TreeUnique {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QObject *asObject() override { return this; }
    void setupdatedstatus(bool value, QObject *) override
    {
        if (value) ++reported;
        updated = value;
    }
    bool lupdated() const override { return updated; }
    bool chkisunique(const component::ParamObject &sp) override
    {
        calllog() << QStringLiteral("chkisunique ") + sp.value(QStringLiteral("alias")).toText() + QLatin1Char('.')
                         + sp.value(QStringLiteral("searchfld")).toText();
        return unique;
    }
    bool unique = true;
    bool updated = false;
    int reported = 0; ///< changes reported upward

protected:
    const QMetaObject *frameworkBase() const override { return &QWidget::staticMetaObject; }
};

/// One lookup row: id, formsetname, component, factoryclass, module.
struct LookupRow {
    QString id, formsetname, component, factoryclass, module;
};

/// A SQLite database of the application's schema holding lookup rows, lookup templates and
/// data-dictionary rows; while it lives its lookup cache and its dictionary are the run's.
class LookupSetup {
public:
    LookupSetup(const std::vector<LookupRow> &lookups, const std::vector<std::pair<QString, QString>> &templates)
    {
        EXPECT_TRUE(conn.openNative(dir_.filePath(QStringLiteral("lookup.sqlite")))) << conn.lastError().toStdString();
        engine::Schema schema;
        QString error;
        EXPECT_TRUE(schema.loadFolder(appSchemaFolder(), &error) && schema.migrate(conn, &error)) << error.toStdString();
        int key = 1;
        for (const LookupRow &r : lookups)
            exec(QStringLiteral("INSERT INTO lookup (uq_id, lookup_id, formsetname, component, factoryclass, module) VALUES (?, ?, ?, ?, ?, ?)"),
                 {engine::Value::integer(key++), engine::Value::text(r.id), engine::Value::text(r.formsetname),
                  engine::Value::text(r.component), engine::Value::text(r.factoryclass), engine::Value::text(r.module)});
        for (const auto &[name, data] : templates)
            exec(QStringLiteral("INSERT INTO looktmpl (uq_id, templatename, templatedata) VALUES (?, ?, ?)"),
                 {engine::Value::integer(key++), engine::Value::text(name), engine::Value::memo(data)});
        EXPECT_TRUE(cache_.loadData(conn)) << cache_.lastError().toStdString();
        previousCache_ = shell::setLookupCache(&cache_);
        dictionary_ = std::make_unique<shell::DataDictionary>(conn, dbSession_);
        previousDictionary_ = shell::setDataDictionary(dictionary_.get());
    }
    ~LookupSetup()
    {
        shell::setDataDictionary(previousDictionary_);
        shell::setLookupCache(previousCache_);
        dbSession_.closeAll();
    }

    /// A data-dictionary attribute of a field of database DATA.
    void addField(const QString &table, const QString &field, const QString &attrname, const QString &attrtxt,
                  const QString &attrtype)
    {
        exec(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                            "VALUES (?, ?, ?, 'FIELD', ?, ?, ?)"),
             {engine::Value::integer(++ddKey_), engine::Value::text(QStringLiteral("DATA!") + table.toUpper()),
              engine::Value::text(field.toUpper()), engine::Value::text(attrname), engine::Value::text(attrtxt),
              engine::Value::text(attrtype)});
    }

    engine::Connection conn;

private:
    void exec(const QString &sql, const std::vector<engine::Value> &params)
    {
        EXPECT_TRUE(conn.exec(sql, params)) << sql.toStdString() << ": " << conn.lastError().toStdString();
    }

    QTemporaryDir dir_;
    shell::dbLookup cache_;
    const shell::dbLookup *previousCache_ = nullptr;
    engine::DataSession dbSession_;
    std::unique_ptr<shell::DataDictionary> dictionary_;
    shell::DataDictionary *previousDictionary_ = nullptr;
    int ddKey_ = 1000;
};

inline std::string str(const QString &s) { return s.toStdString(); }

/// A settings object from INI text (one name=value a line).
inline component::ParamRef settings(const QString &ini)
{
    engine::PropertyBag bag;
    engine::ParseIniStr2Object(ini, QString(), QString(), bag);
    return component::ParamObject::fromBag(bag);
}

} // namespace comptest
