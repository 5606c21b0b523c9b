/*
 * Creates the model tests' tables, fills them and builds the component tree over them. SetUp
 * migrates the schema, seed() writes rows by plain SQL, and build() makes a model that holds no
 * rows until read() or a reload. Tests then look at the cursors through cur(), text() and num(),
 * at the hook calls through the model's call list, and at runtime errors through the collected
 * messages. The hooks can be told to refuse, which lets a test stop an operation halfway.
 */
#pragma once

// Fixture of the model tests: a component tree of a header table, its items and one embedded
// list in a memo of each (the header's countries, the item's documents), on each engine.

#include "componenttestsupport.h"

#include "component/model.h"

#include "engine/cursor.h"
#include "engine/cursorxmlio.h"
#include "engine/runtimeerror.h"

#include <gtest/gtest.h>

#include <functional>

namespace comptest {

// An item points to its header twice: pcguid holds the header's cguid and puq_id its uq_id. The
// memos rute and dokumenti hold the embedded lists as XML, so those lists have no table of their
// own.
inline const char *kModelTables = R"(
TABLE mhead
uq_id I NOT NULL
cguid C(32)
broj C(10)
naziv C(30)
rute M
KEY uq_id

TABLE mitem
uq_id I NOT NULL
cguid C(32)
pcguid C(32)
puq_id I
opis C(30)
dokumenti M
KEY uq_id
)";

/// A model whose hooks tests can veto and watch.
class TestModel : public component::xdestd2 {
public:
    // Grows in call order and is never emptied here; a test that compares the whole list after a
    // read clears it first.
    QStringList calls;                 ///< "afterread CA__MHEAD 1" and the like
    // Matched by hook name alone, so a veto holds for every alias.
    QStringList veto;                  ///< hook names that answer false
    bool failDiscard = false;          ///< the discarding of pending changes fails

protected:
    // Records the call before looking at the veto, so a refused hook still shows in the list.
    bool say(const char *hook, const QString &alias)
    {
        calls << QStringLiteral("%1 %2").arg(QString::fromLatin1(hook), alias);
        return !veto.contains(QString::fromLatin1(hook));
    }
    void after(const char *hook, const QString &alias, bool ok)
    {
        calls << QStringLiteral("%1 %2 %3").arg(QString::fromLatin1(hook), alias).arg(ok ? 1 : 0);
    }
    bool beforeread(const QString &a) override { return say("beforeread", a); }
    void afterread(const QString &a, bool ok) override { after("afterread", a, ok); }
    bool beforereload(const QString &a) override { return say("beforereload", a); }
    void afterreload(const QString &a, bool ok) override { after("afterreload", a, ok); }
    bool beforeadd(const QString &a) override { return say("beforeadd", a); }
    void afteradd(const QString &a, bool ok) override { after("afteradd", a, ok); }
    bool addvalid(const QString &a) override { return say("addvalid", a); }
    bool beforesave(const QString &a) override { return say("beforesave", a); }
    void aftersave(const QString &a, bool ok) override { after("aftersave", a, ok); }
    bool beforedelete(const QString &a) override { return say("beforedelete", a); }
    void afterdelete(const QString &a, bool ok) override { after("afterdelete", a, ok); }
    bool beforerevert(const QString &a) override { return say("beforerevert", a); }
    // The one after hook with an answer. It is true whatever the veto list says.
    bool afterrevert(const QString &a, bool ok) override
    {
        after("afterrevert", a, ok);
        return true;
    }
    // When told to fail it does not call the base, so the buffered changes stay in the cursor.
    bool discardpending(engine::Cursor &c, int mode) override
    {
        return failDiscard ? false : component::xdestd2::discardpending(c, mode);
    }
};

inline const QString HEAD = QStringLiteral("CA__MHEAD");
inline const QString RUTE = QStringLiteral("CA__MHEADRUTE");
inline const QString ITEM = QStringLiteral("CA__MITEM");
inline const QString DOCS = QStringLiteral("CA__MITEMDOCS");

// The model is null until build() has run, and the helpers that reach into it do not check for
// that.
class ModelDbTest : public ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp, so the failure has to be
        // asked for here before conn() is used.
        if (HasFatalFailure()) return;
        engine::Schema schema;
        QString error;
        ASSERT_TRUE(schema.loadFolder(appSchemaFolder(), &error)) << error.toStdString();
        ASSERT_TRUE(schema.addChangeText(kFixtureVersion, QString::fromUtf8(kFixtureTables), &error));
        // Each change text has its own version; one higher than the fixture tables puts the model
        // tables after them.
        ASSERT_TRUE(schema.addChangeText(kFixtureVersion + 1, QString::fromUtf8(kModelTables), &error)) << error.toStdString();
        ASSERT_TRUE(schema.migrate(conn(), &error)) << error.toStdString();
        // The tables have only just been created through this connection, so its catalogue is read
        // again.
        conn().reloadCatalogue();
        // The handler holds this fixture's pointer, so TearDown has to put the previous one back.
        previousHandler_ = engine::setRuntimeErrorHandler([this](const QString &m) { reported << m; });
    }

    void TearDown() override
    {
        // A test's statement hook may hold the fixture's pointer too. It goes first, so nothing is
        // recorded while the model is taken down.
        conn().setStatementHook({});
        // The model goes before the base tears down its part, and while errors still land in the
        // reported list.
        model.reset();
        engine::setRuntimeErrorHandler(previousHandler_);
        ComponentDbTest::TearDown();
    }

    /// The attribute-row XML of rows of the documents list (doctype, docref).
    static QString docsXml(int rows)
    {
        auto c = engine::Cursor::fromFieldList(QStringLiteral("d"), QStringLiteral("doctype c(5), docref c(20)"));
        for (int i = 1; i <= rows; ++i) {
            c->append();
            c->replace(0, engine::Value::text(QStringLiteral("D%1").arg(i)));
            // Angle brackets, ampersand and quotes have to survive the way into the memo's XML and
            // back. Row 1 reads "ref <1> & 'x'".
            c->replace(1, engine::Value::text(QStringLiteral("ref <%1> & 'x'").arg(i)));
        }
        return engine::cursorToAttributeXml(*c);
    }

    /// Two headers (1001 "HR1" with two items, 1002 "HR22" with one); the first item's
    /// memo holds `docs` documents, the first header's memo two countries.
    void seed(int docs = 2)
    {
        auto rute = engine::Cursor::fromFieldList(QStringLiteral("r"), QStringLiteral("zemlja c(2)"));
        for (const char *z : {"HR", "SI"}) {
            rute->append();
            rute->replace(0, engine::Value::text(QString::fromLatin1(z)));
        }
        const QString ruteXml = engine::cursorToAttributeXml(*rute);
        // The XML is bound as a parameter, so quotes in it need no escaping in the SQL text.
        run(QStringLiteral("INSERT INTO mhead (uq_id, cguid, broj, naziv, rute) VALUES (1001, 'G1001', 'HR1', 'Prvi', ?)"),
            {engine::Value::memo(ruteXml)});
        run(QStringLiteral("INSERT INTO mhead (uq_id, cguid, broj, naziv, rute) VALUES (1002, 'G1002', 'HR22', 'Drugi', '')"));
        run(QStringLiteral("INSERT INTO mitem (uq_id, cguid, pcguid, puq_id, opis, dokumenti) VALUES (2001, 'I2001', 'G1001', 1001, 'a', ?)"),
            {engine::Value::memo(docsXml(docs))});
        run(QStringLiteral("INSERT INTO mitem (uq_id, cguid, pcguid, puq_id, opis, dokumenti) VALUES (2002, 'I2002', 'G1001', 1001, 'b', '')"));
        // The only item of header 1002, and so the one left after a cascaded delete of 1001.
        run(QStringLiteral("INSERT INTO mitem (uq_id, cguid, pcguid, puq_id, opis, dokumenti) VALUES (2003, 'I2003', 'G1002', 1002, 'c', '')"));
    }

    /// The model of the tree, its adapters made as the factory makes them.
    void build()
    {
        // A second build() in one test drops the earlier model with its cursors and starts afresh.
        model = std::make_unique<TestModel>();
        component::modelconfigdata config;
        // The five flags say which operations on the master carry on to the slave: add, move,
        // read, update, delete.
        auto rule = [](const QString &m, const QString &s, bool add, bool move, bool read, bool update, bool del) {
            component::refintrule r;
            r.Master = m;
            r.Slave = s;
            r.Add = add;
            r.Move = move;
            r.Read = read;
            r.Update = update;
            r.Delete = del;
            return r;
        };
        // The empty master makes the header the root of the tree.
        config.RefIntRules.push_back(rule(QString(), HEAD, false, false, false, false, false));
        // No cascade on delete: the countries live in the header's memo and go with its row.
        config.RefIntRules.push_back(rule(HEAD, RUTE, true, true, true, true, false));
        component::refintrule items = rule(HEAD, ITEM, true, true, true, true, true);
        items.SJoin = std::make_shared<std::vector<component::JoinItem>>(
            std::vector<component::JoinItem>{{QStringLiteral("mhead"), QStringLiteral("mhead.uq_id = mitem.puq_id")}});
        // Each marker is replaced by a bound parameter, and the quotes around a text marker go
        // with it. With header 1001 current this becomes mitem.pcguid = ? AND mitem.puq_id = ?,
        // bound to its guid and 1001.
        items.SFilterExp = QStringLiteral(" mitem.pcguid = '<<CA__MHEAD.CGUID>>'  AND mitem.puq_id = <<CA__MHEAD.UQ_ID>> ");
        // The order of the rules matters: a test alters the items rule by its index, 2.
        config.RefIntRules.push_back(items);
        config.RefIntRules.push_back(rule(ITEM, DOCS, true, true, true, true, false));
        model->configdata = config;
        auto params = component::ParamObject::create();
        params->set(QStringLiteral("Autoconfig"), engine::Value::logical(true));
        model->Init(params.get());

        component::datasourceentry head;
        head.alias = HEAD;
        // release() ends the unique_ptr's ownership; the entry carries a plain pointer.
        head.adapter = makeAdapter(configFor(QStringLiteral("mhead"))).release();
        component::datasourceentry rute;
        rute.alias = RUTE;
        rute.embeded = true;
        // Alias and field of the memo that holds the list.
        rute.source = QStringLiteral("CA__MHEAD.RUTE");
        rute.fields = QStringLiteral("zemlja c(2)");
        // A read offers at least 3 + 1 rows: two stored countries are followed by two blank ones.
        rute.startnumofrec = 3;
        // Keeps the blank rows out of the memo when the list is written back.
        rute.savefilter = QStringLiteral("!EMPTY(zemlja)");
        component::datasourceentry item;
        item.alias = ITEM;
        // The order by makes item 2001 ("a") the first and so the current row after a read.
        item.adapter =
            makeAdapter(configFor(QStringLiteral("mitem"), QStringLiteral("C"), QStringLiteral("select * from mitem order by mitem.uq_id")))
                .release();
        component::datasourceentry docs;
        docs.alias = DOCS;
        docs.embeded = true;
        docs.source = QStringLiteral("CA__MITEM.DOKUMENTI");
        docs.fields = QStringLiteral("doctype c(5), docref c(20)");
        docs.startnumofrec = 9;
        docs.savefilter = QStringLiteral("!EMPTY(doctype)");
        // Masters are added before their slaves.
        for (auto *e : {&head, &rute, &item, &docs}) model->adddatasource(*e);
    }

    engine::Cursor &cur(const QString &alias)
    {
        engine::Cursor *c = model->cursorOf(alias);
        EXPECT_NE(c, nullptr) << alias.toStdString();
        // Stands in for a missing cursor, so the test goes on to report its failure instead of
        // dereferencing null.
        static engine::Cursor none(QStringLiteral("none"), {});
        return c ? *c : none;
    }
    // C columns come back padded to their width, so the blanks are cut before comparing. The field
    // must exist, as the result is dereferenced unchecked.
    QString text(const QString &alias, const char *field) { return engine::rtrim(cur(alias).value(QString::fromLatin1(field))->toText()); }
    double num(const QString &alias, const char *field) { return cur(alias).value(QString::fromLatin1(field))->toNumber(); }

    static component::ParamRef objid(std::initializer_list<std::pair<const char *, engine::Value>> members)
    {
        auto p = component::ParamObject::create();
        for (const auto &[n, v] : members) p->set(QString::fromUtf8(n), v);
        return p;
    }

    // The temporary object lives until the end of the full expression, so the reference holds
    // during the call.
    bool read(int uqId) { return model->dataread(HEAD, *objid({{"UQ_ID", engine::Value::integer(uqId)}})); }

    std::unique_ptr<TestModel> model;
    QStringList reported;

private:
    engine::RuntimeErrorHandler previousHandler_;
};

} // namespace comptest
