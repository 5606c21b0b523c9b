#include "g2bfactory.h"

#include "g2bviewer.h"

#include "shell/app.h"
#include "shell/classregistry.h"
#include "shell/db.h"

#include <QSettings>

namespace customs {

namespace {

/// Whether this run has made its first pass: the start-up pass reads the files marked bad again.
bool firstPassDone = false;

} // namespace

G2bPassOptions g2bPassOptions()
{
    G2bPassOptions o;
    o.folder = shell::oapp().config.g2b.datapath;
    bool ok = false;
    const qint64 limit = QSettings().value(QStringLiteral("G2B/maxDocumentSize")).toLongLong(&ok);
    o.sizeLimit = ok && limit > 0 ? limit : kDefaultG2bSizeLimit;
    o.startup = !firstPassDone;
    return o;
}

bool g2bmsg_datacontroler::exectask(const QString &task)
{
    if (task.compare(QStringLiteral("G2BTODB"), Qt::CaseInsensitive) != 0) return false;
    const auto db = shell::oapp().db;
    if (!db || !db->connected) return false;
    const G2bPassOptions options = g2bPassOptions();
    if (options.folder.isEmpty()) return false;
    last_ = G2bIntake(db->connection()).run(options);
    if (!last_.skipped) firstPassDone = true;
    return !last_.skipped && !last_.connectionLost && last_.failed == 0;
}

QObject *g2bfactory::create(const QString &componentId)
{
    if (componentId.compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0) return new g2bmsg_datacontroler;
    return nullptr;
}

void registerG2bComponents()
{
    registerG2bViewerClasses();
    // A factory registered already (a test's stand-in) is kept.
    if (shell::ClassRegistry::hasObject(kG2bModule, QStringLiteral("factory"))) return;
    shell::ClassRegistry::addObject(kG2bModule, QStringLiteral("factory"), [](QObject *parent) -> QObject * {
        return new g2bmsgfactory(parent);
    });
}

} // namespace customs
