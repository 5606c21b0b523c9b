#include "g2bfactory.h"

#include "g2bviewer.h"

#include "shell/app.h"
#include "shell/classregistry.h"
#include "shell/db.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSettings>
#include <QTimer>

namespace customs {

namespace {

/// Whether this run has made its first pass: the start-up pass reads the files marked bad again.
bool firstPassDone = false;

/// How many documents one slice of a pass takes at most (tests take fewer).
int sliceDocuments = kG2bSliceDocuments;

/// The run's open pass. It lives outside every component, so that a component let go while its
/// pass was cut off (the event loop told to end) leaves the pass for the next task to finish.
struct OpenPass {
    engine::Watch<engine::Connection> conn;
    std::unique_ptr<G2bIntake> intake;
    bool driven = false; ///< a task is taking it in slices now
};

OpenPass &openPass()
{
    static OpenPass pass;
    return pass;
}

/// Whether the open pass may go on: its connection is the run's and still alive. A pass whose
/// connection has ended is dropped without a statement.
bool passUsable(engine::Connection &conn)
{
    OpenPass &p = openPass();
    if (!p.intake) return false;
    if (!p.conn.is(&conn)) {
        p.intake.reset(); // ending a pass sends no statement
        return false;
    }
    return true;
}

} // namespace

void setG2bSliceDocuments(int documents) { sliceDocuments = documents > 0 ? documents : kG2bSliceDocuments; }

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
    engine::Connection &conn = db->connection();
    OpenPass &open = openPass();
    last_ = {};
    if (passUsable(conn)) {
        if (open.driven) {
            // A tick while a pass runs: that pass goes on, this one is not started.
            last_.skipped = true;
            return false;
        }
        // A pass cut off when the event loop was told to end: finished now, without slices.
        while (open.intake->slice(-1, 200)) {
        }
        open.intake.reset();
    }
    const G2bPassOptions options = g2bPassOptions();
    if (options.folder.isEmpty()) return false;
    open.conn = &conn;
    open.intake = std::make_unique<G2bIntake>(conn);
    firstPassDone = true;
    if (open.intake->begin(options)) {
        // The slices run between the window's events; the task returns when the pass has ended
        // or the event loop was told to end (then the pass stays open for the next task).
        if (QCoreApplication::instance()) {
            QEventLoop loop;
            QTimer slices;
            slices.setInterval(0);
            bool ended = false;
            QObject::connect(&slices, &QTimer::timeout, &loop, [&] {
                if (!passUsable(conn) || !open.intake->slice(kG2bSliceMs, sliceDocuments)) {
                    ended = true;
                    slices.stop();
                    loop.quit();
                }
            });
            open.driven = true;
            slices.start();
            loop.exec();
            open.driven = false;
            if (!ended) {
                if (open.intake) last_ = open.intake->counts();
                return false;
            }
        } else {
            while (open.intake->slice(-1, 200)) {
            }
        }
    }
    if (open.intake) last_ = open.intake->counts();
    open.intake.reset();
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
