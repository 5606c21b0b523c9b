#pragma once

// Fixture of the transit declaration's tests: the application's schema on each engine with the
// firm, a user and a branch loaded as the program loads them at login, the declaration's
// classes registered as the program registers them, the framework's reports, message boxes
// and notices caught, and the installation key of sealed secrets in the test's own folder.

#include "../component/componenttestsupport.h"

#include "transit/declfactory.h"

#include "base/secrets.h"
#include "component/appcontrollers.h"
#include "component/controllerbase.h"
#include "component/model.h"
#include "engine/cursor.h"
#include "engine/runtimeerror.h"
#include "shell/classregistry.h"
#include "shell/context.h"
#include "shell/dialoganswerer.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace transittest {

/// The firm's tax number of the fixture.
inline const QString kOib = QStringLiteral("69583062411");

class TransitTest : public comptest::ComponentDbTest {
protected:
    void SetUp() override
    {
        ComponentDbTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(conn().setBranchPrefix(QStringLiteral("07"))) << conn().lastError().toStdString();
        base::setSecretKeyPath(dir_.filePath(QStringLiteral("secret.key")));
        ncts::registerTransitComponents();
        previousHandler_ = engine::setRuntimeErrorHandler([this](const QString &m) { reported << m; });
        previousAnswerer_ = shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
            messages << r.message;
            questions.push_back(r);
            return answer;
        });
        saved_ = {shell::oapp().company, shell::oapp().user, shell::oapp().ou};
        run(QStringLiteral("INSERT INTO drzave (uq_id, ison3, isoa2, naziv) VALUES (1, '191', 'HR', 'Hrvatska')"));
        run(QStringLiteral("INSERT INTO drzave (uq_id, ison3, isoa2, naziv) VALUES (2, '040', 'AT', 'Austrija')"));
        setFirm(QStringLiteral("191"), kOib);
        setUser(QStringLiteral("Zagreb"));
        insertDemoCaptions();
    }
    void TearDown() override
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        shell::oapp().company = saved_.company;
        shell::oapp().user = saved_.user;
        shell::oapp().ou = saved_.ou;
        shell::setDialogAnswerer(previousAnswerer_);
        engine::setRuntimeErrorHandler(previousHandler_);
        base::setSecretKeyPath(QString());
        ComponentDbTest::TearDown();
    }

    /// The column captions of the transit tables' lists, as the demo rows of the installation
    /// give them to the data dictionary (only the captions: the demo's lookups and declarations
    /// stay out of the tests' database).
    void insertDemoCaptions()
    {
        QFile file(QStringLiteral(NCTS_DATA_DIR "/demo/transit.rows"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        std::vector<std::map<QString, QString>> sections;
        for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
            if (line.startsWith(QLatin1Char('['))) {
                sections.emplace_back();
                sections.back()[QStringLiteral("[")] = line;
                continue;
            }
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && !sections.empty()) sections.back()[line.left(eq).trimmed().toLower()] = line.mid(eq + 1).trimmed();
        }
        int key = 900000;
        int captions = 0;
        for (auto &s : sections) {
            if (s[QStringLiteral("[")] != QLatin1String("[datadictionary]") || s[QStringLiteral("attrname")] != QLatin1String("CAPTION"))
                continue;
            run(QStringLiteral("INSERT INTO datadictionary (uq_id, objpath, objname, objtype, attrname, attrtxt, attrtype) "
                               "VALUES (?, ?, ?, 'FIELD', 'CAPTION', ?, 'C')"),
                {engine::Value::integer(++key), engine::Value::text(s[QStringLiteral("objpath")]),
                 engine::Value::text(s[QStringLiteral("objname")]), engine::Value::text(s[QStringLiteral("attrtxt")])});
            ++captions;
        }
        ASSERT_GT(captions, 0) << "the demo rows caption the transit lists";
    }
    /// The firm's row, loaded as at login: its country's numeric code and its tax number.
    void setFirm(const QString &country, const QString &oib)
    {
        run(QStringLiteral("DELETE FROM company"));
        run(QStringLiteral("INSERT INTO company (uq_id, naziv, sjedadr, sjedmje, sjedpb, sif_drzave, oib, guatype, guarefnum, nctsdata) "
                           "VALUES (1, 'Demo Špedicija d.o.o.', 'Ulica grada Vukovara 1', 'Zagreb', '10000', ?, ?, '1', "
                           "'09HR00000000000A1', '<VFPData><nctsdata><lrnpref>DS</lrnpref></nctsdata></VFPData>')"),
            {engine::Value::text(country), engine::Value::text(oib)});
        auto company = std::make_shared<shell::Company>();
        ASSERT_TRUE(company->Init(conn())) << company->lastError().toStdString();
        shell::oapp().company = company;
    }
    /// The user "Ana Horvat" (stored with padding blanks) of a branch in the given city.
    void setUser(const QString &branchCity)
    {
        run(QStringLiteral("DELETE FROM operateri"));
        run(QStringLiteral("DELETE FROM poslovnice"));
        run(QStringLiteral("INSERT INTO operateri (uq_id, oper_id, ime, prezime, posl_id) VALUES (1, 'ANA', '  Ana  ', 'Horvat   ', '02')"));
        run(QStringLiteral("INSERT INTO poslovnice (uq_id, posl_id, naziv, mjesto) VALUES (1, '02', 'Poslovnica', ?)"),
            {engine::Value::text(branchCity)});
        auto user = std::make_shared<shell::UserAttr>();
        ASSERT_TRUE(user->Init(conn(), QStringLiteral("ANA")));
        auto ou = std::make_shared<shell::Poslovnice>();
        ASSERT_TRUE(ou->Init(conn(), QStringLiteral("02")));
        shell::oapp().user = user;
        shell::oapp().ou = ou;
    }

    /// A component of the declaration's factory, as the launcher and the externals build it.
    static std::unique_ptr<QObject> build(const QString &componentId)
    {
        QObject *made = shell::ClassRegistry::createObject(ncts::kModule, QStringLiteral("factory"));
        std::unique_ptr<ncts::factory> f(dynamic_cast<ncts::factory *>(made));
        if (!f) {
            delete made;
            return nullptr;
        }
        return std::unique_ptr<QObject>(f->create(componentId));
    }
    static component::ControllerBase *controllerOf(QObject *o) { return dynamic_cast<component::ControllerBase *>(o); }

    /// One stored text, trimmed; empty when the query finds no row.
    QString stored(const QString &sql, const std::vector<engine::Value> &params = {})
    {
        const auto r = rows(sql, params);
        return r.empty() ? QString() : engine::rtrim(r.front().front().toText()).trimmed();
    }
    qint64 count(const QString &table, const QString &where = QString(), const std::vector<engine::Value> &params = {})
    {
        const auto r = rows(QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                            params);
        return r.empty() ? -1 : qint64(r.front().front().toNumber());
    }
    /// The stored value of counter "LRN"; 0 when it has no row.
    qint64 lrnCounter()
    {
        const auto r = rows(QStringLiteral("SELECT value FROM dbcounters WHERE counterid = 'LRN'"));
        return r.empty() ? 0 : qint64(r.front().front().toNumber());
    }

    QStringList reported;
    QStringList messages;
    std::vector<shell::DialogRequest> questions;
    int answer = 1;

private:
    struct Saved {
        std::shared_ptr<shell::Company> company;
        std::shared_ptr<shell::UserAttr> user;
        std::shared_ptr<shell::Poslovnice> ou;
    } saved_;
    engine::RuntimeErrorHandler previousHandler_;
    shell::DialogAnswerer previousAnswerer_;
};

/// The text of a cursor field, trimmed.
inline QString text(const engine::Cursor &c, const char *field)
{
    return engine::rtrim(c.value(QString::fromLatin1(field)).value_or(engine::Value()).toText()).trimmed();
}

} // namespace transittest

namespace transittest {

/// Sends a key to a widget as the user's keyboard would (through the application's filters).
inline void key(QWidget *target, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, k, mods);
    QApplication::sendEvent(target, &release);
}

/// Leaves a widget's picture under `name` beside the test program, in the build folder.
inline bool savePicture(QWidget &w, const QString &name)
{
    QApplication::processEvents();
    return w.grab().save(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
}

/// The text between `<tag>` and its closing tag in a message, empty without the tag.
inline QString between(const QString &text, const QString &tag)
{
    const qsizetype b = text.indexOf(QLatin1Char('<') + tag + QLatin1Char('>'));
    if (b < 0) return QString();
    const qsizetype from = b + tag.size() + 2;
    return text.mid(from, text.indexOf(QStringLiteral("</") + tag, from) - from);
}

/// Answers the next modal dialog with `work` once it is shown.
inline void whenModal(std::function<void(QWidget *)> work)
{
    QTimer::singleShot(0, [work] {
        QWidget *w = QApplication::activeModalWidget();
        for (int i = 0; !w && i < 50; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
            w = QApplication::activeModalWidget();
        }
        ASSERT_NE(w, nullptr);
        work(w);
    });
}

} // namespace transittest

using transittest::between;
using transittest::whenModal;
