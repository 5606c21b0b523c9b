#pragma once

// A fixture document component as a table library declares it, over `dokumenti`: a browser
// that prints through the print chooser (external "printman", CHOOSE with the forms of
// `offered`), and a "printer" component on `printcontroler` whose subclass prepares data per
// print form: "STAVKE" builds a cursor of its own and starts the report there, a form whose id
// begins with "PDF" gets the log's PDF document, a form named in `refuse` is refused in
// `beforeprint`.

#include "printing/printcontroler.h"
#include "printing/printdata.h"

#include "component/appcontrollers.h"
#include "component/appfactory.h"
#include "component/appviews.h"
#include "engine/cursor.h"
#include "engine/datasession.h"

#include <QStringList>

namespace doktest {

inline const QString kModule = QStringLiteral("test_dok");

/// What the fixture's printer components did, shared by all of them.
struct PrinterLog {
    QStringList calls;       ///< "before:ID", "after:ID"
    int made = 0;            ///< printer components created
    QStringList refuse;      ///< forms whose beforeprint says no
    QByteArray pdf;          ///< the document of the form "PDF"
    QStringList startedOn;   ///< the StartSelect each print ran with
    std::function<void()> whilePrinting; ///< run inside beforeprint (a test's look at the task)
};
inline PrinterLog &printerLog()
{
    static PrinterLog log;
    return log;
}

class dokprinter : public printing::printcontroler {
    Q_OBJECT
public:
    explicit dokprinter(QWidget *parent = nullptr) : printcontroler(parent) { ++printerLog().made; }

protected:
    bool beforeprint(const QString &alias, component::ParamRef job) override
    {
        const QString form = job->value(QStringLiteral("id_obr")).toText().trimmed();
        printerLog().calls << QStringLiteral("before:") + form;
        if (printerLog().whilePrinting) printerLog().whilePrinting();
        if (printerLog().refuse.contains(form)) return false;
        if (!printcontroler::beforeprint(alias, job)) return false;
        if (form == QLatin1String("STAVKE")) {
            // A cursor of the printer's own, from the document read: the report starts there.
            engine::Cursor *doc = datasession().cursor(alias);
            engine::Cursor *lines = datasession().create(QStringLiteral("ispis_stavke"), QStringLiteral("opis C(30), iznos N(12,2)"));
            const QString broj = doc ? engine::rtrim(doc->value(QStringLiteral("broj")).value_or(engine::Value()).toText()) : QString();
            for (int i = 1; lines && i <= 3; ++i) {
                lines->append();
                lines->replace(0, engine::Value::text(QStringLiteral("Stavka %1 dokumenta %2").arg(i).arg(broj)));
                lines->replace(1, engine::Value::number(i * 10.5, 2));
            }
            if (lines) lines->goTop();
            job->set(QStringLiteral("StartSelect"), engine::Value::text(QStringLiteral("ispis_stavke")));
        }
        if (form.startsWith(QLatin1String("PDF")) && !printerLog().pdf.isEmpty()) printing::setpdfdata(*job, printerLog().pdf);
        printerLog().startedOn << job->value(QStringLiteral("StartSelect")).toText();
        return true;
    }
    void afterprint(const QString &alias, component::ParamRef job) override
    {
        printerLog().calls << QStringLiteral("after:") + job->value(QStringLiteral("id_obr")).toText().trimmed();
        if (datasession().isOpen(QStringLiteral("ispis_stavke"))) datasession().close(QStringLiteral("ispis_stavke"));
        printcontroler::afterprint(alias, job);
    }
};

/// The browser: F2 (task PRINT) offers `offered` for the current document through the chooser.
class dokbrowser : public component::browsercontroler {
    Q_OBJECT
public:
    explicit dokbrowser(QWidget *parent = nullptr) : browsercontroler(parent) {}
    static inline QStringList offered;
    /// The chooser this browser opened (null before the first print).
    QObject *chooser() { return linkedobjects().find(component::externalkey::PRINTMAN)
                                   ? linkedobjects().find(component::externalkey::PRINTMAN)->object.data()
                                   : nullptr; }

    bool printform(const QString &alias, component::ParamRef) override
    {
        QObject *chooser = linkedcomponent(component::externalkey::PRINTMAN);
        if (!chooser) return false;
        component::ParamRef printdata = component::ParamObject::create();
        for (const QString &form : offered)
            printing::addprintform(*printdata, form, currentobjid(alias), printing::printerfactoryref(kModule));
        component::ParamRef request = component::ParamObject::create();
        request->setObject(QStringLiteral("printdata"), printdata);
        sendtask(chooser, QStringLiteral("choose"), request);
        showcomponent(chooser);
        return true;
    }
};

class dokfactory : public component::factory {
    Q_OBJECT
public:
    explicit dokfactory(QObject *parent = nullptr) : component::factory(parent)
    {
        tablename = QStringLiteral("dokumenti");
        modulename = kModule;
        caption = QStringLiteral("Dokumenti");
        order = QStringLiteral("broj");
    }
    void initsect1() override
    {
        component::factory::initsect1();
        components.find(QStringLiteral("viewer"))->controler = component::classref{QStringLiteral("dokbrowser"), kModule,
                                                                                   component::ParamObject::create()};
        // The printer: the document's model and adapter, the library's print controller, an
        // empty container as its view.
        component::componentdef printer = *components.find(QStringLiteral("data"));
        printer.controler = component::classref{QStringLiteral("dokprinter"), kModule, component::ParamObject::create()};
        components.set(QStringLiteral("printer"), printer);
    }
    QObject *create(const QString &componentId) override
    {
        QObject *built = component::factory::create(componentId);
        if (componentId == QLatin1String("viewer"))
            if (auto *c = dynamic_cast<component::ControllerBase *>(built))
                c->externals().set(component::externalkey::PRINTMAN, component::externaldef(component::printmanfactoryref()));
        return built;
    }
};

inline void registerLibrary()
{
    component::registertablecomponent<dokfactory, component::editorview>(kModule);
    shell::ClassRegistry::addWidget(kModule, QStringLiteral("dokbrowser"), [](QWidget *p) { return new dokbrowser(p); });
    shell::ClassRegistry::addWidget(kModule, QStringLiteral("dokprinter"), [](QWidget *p) { return new dokprinter(p); });
}

} // namespace doktest
