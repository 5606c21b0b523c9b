#include "declbrowser.h"

#include "component/xgrdstd2.h"

#include "base/notices.h"
#include "engine/cursor.h"
#include "engine/datasession.h"
#include "shell/messagebox2.h"
#include "shell/messageboxmodel.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace ncts {

namespace {

const QString kHead = QStringLiteral("CA__GDHEAD");

} // namespace

gdheadbrwview::gdheadbrwview(QWidget *parent) : gd::browserview(parent)
{
    gridg2bmsg = new component::xgrdstd2(this);
    gridg2bmsg->setObjectName(QStringLiteral("gridg2bmsg"));
    gridg2bmsg->Init();
    if (auto *box = qobject_cast<QVBoxLayout *>(layout())) {
        box->setSpacing(4);
        box->addWidget(gridg2bmsg);
        box->setStretch(0, 3);
        box->setStretch(1, 1);
    }
    resize(860, 520);
}

browsercontroler::browsercontroler(QWidget *parent) : component::browsercontroler(parent) {}

component::xgrdstd2 *browsercontroler::gridg2bmsg() const
{
    auto *v = qobject_cast<gdheadbrwview *>(view());
    return v ? v->gridg2bmsg : nullptr;
}

bool browsercontroler::movefirst(const QString &alias, bool onlyChildren)
{
    const bool ok = component::browsercontroler::movefirst(alias, onlyChildren);
    if (alias.trimmed().compare(kHead, Qt::CaseInsensitive) != 0) return ok;
    // The answers the move read are shown by the grid built anew over them.
    if (component::xgrdstd2 *g = gridg2bmsg()) {
        engine::SessionGuard inSession(datasession());
        g->configure();
    }
    refreshform();
    return ok;
}

QString browsercontroler::notyet(const QString &taskname)
{
    const QString t = taskname.trimmed().toUpper();
    if (t == QLatin1String("EXPORT_G2B")) return QStringLiteral("Slanje u G2B Carinski klijent još nije dostupno.");
    if (t == QLatin1String("EXPORT")) return QStringLiteral("Izvoz deklaracije u XML još nije dostupan.");
    if (t == QLatin1String("G2BMSGSHOW")) return QStringLiteral("Pregled opisa poruke još nije dostupan.");
    if (t == QLatin1String("PRINT")) return QStringLiteral("Ispis deklaracije još nije dostupan.");
    return QString();
}

void browsercontroler::taskdispatch(const QString &taskname, component::ParamRef &taskparams)
{
    if (const QString text = notyet(taskname); !text.isEmpty()) {
        base::showForASecond(text);
        return;
    }
    component::browsercontroler::taskdispatch(taskname, taskparams);
}

bool browsercontroler::KeyPress(QKeyEvent *event)
{
    const auto mods = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if ((mods == Qt::NoModifier && event->key() == Qt::Key_F2) || (mods == Qt::ControlModifier && event->key() == Qt::Key_P)) {
        base::showForASecond(notyet(QStringLiteral("PRINT")));
        return true;
    }
    return component::browsercontroler::KeyPress(event);
}

bool browsercontroler::printform(const QString &, component::ParamRef)
{
    base::showForASecond(notyet(QStringLiteral("PRINT")));
    return false;
}

bool browsercontroler::confirmdelete()
{
    QString mrn;
    if (model())
        if (const engine::Cursor *c = model()->cursorOf(kHead); c && !c->eof())
            mrn = engine::rtrim(c->value(QStringLiteral("movrefnum")).value_or(engine::Value()).toText()).trimmed();
    QString question = QStringLiteral("Želite obrisati podatak ?");
    if (!mrn.isEmpty())
        question = QStringLiteral("Deklaracija ima MRN %1 i prijavljena je na carini; brisanjem se ne poništava kod carine.\n")
                       .arg(mrn)
                   + question;
    // Yes/No, a question, "Ne" preselected.
    return shell::messagebox2(question, 4 + 32 + 256, QStringLiteral("Brisanje")) == shell::MbYes;
}

} // namespace ncts
