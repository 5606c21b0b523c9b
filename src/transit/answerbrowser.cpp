#include "answerbrowser.h"

#include "component/controllerbase.h"
#include "customs/g2bfactory.h"

#include <QPointer>

namespace ncts {

namespace {

const QString kViewerKey = QStringLiteral("g2bmsgview");

} // namespace

bool answerbrowser::g2bmsgshow(const QString &, component::ParamRef)
{
    if (!externals().find(kViewerKey))
        externals().set(kViewerKey, component::externaldef(component::factoryref(QStringLiteral("factory"), customs::kG2bModule,
                                                                                 QStringLiteral("g2bmsgview"))));
    // The answer is the one selected in the answers grid, whatever alias the task names.
    const component::ParamRef answer = currentobjid(QStringLiteral("CA__G2BMSG"));
    QPointer<QObject> viewer = linkedcomponent(kViewerKey);
    if (!viewer) return true;
    guard([&] { sendtask(viewer, QStringLiteral("SHOWG2BMSG"), answer); });
    if (viewer) showcomponent(viewer);
    return true;
}

} // namespace ncts
