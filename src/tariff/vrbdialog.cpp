/*
 * Lets the user pick a row of `c_vrb` by leaving that cursor on it. The grid moves the cursor
 * directly, so no result is passed back: choose() blocks until the dialog is gone, and the caller
 * then reads the current row.
 */
#include "vrbdialog.h"

#include "component/xgrdstd2.h"
#include "engine/cursor.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>

namespace tariff {

namespace {

component::columnconfig column(int index, const QString &field, const QString &caption, int width)
{
    component::columnconfig cc;
    cc.name = QStringLiteral("column%1").arg(index);
    // The alias is fixed here, so the list given to choose() must be the cursor open as `c_vrb`.
    cc.ControlSource = QStringLiteral("c_vrb.") + field;
    cc.Bound = true;
    cc.Sparse = false;
    cc.Visible = true;
    cc.Width = width;
    cc.ReadOnly = true;
    cc.ctrl.cls = QStringLiteral("xtxtgridview2");
    cc.hdr.Caption = caption;
    return cc;
}

} // namespace

vrb::vrb(QWidget *parent) : component::xfrmstddlg2(parent)
{
    setObjectName(QStringLiteral("vrb"));
    setCaption(QStringLiteral("Podaci o proizvodu"));
    Grid1 = new component::xgrdstd2(this);
    Grid1->setObjectName(QStringLiteral("Grid1"));
    auto config = std::make_shared<component::gridconfigdata>();
    config->RecordSource = QStringLiteral("c_vrb");
    config->llocalnavigation = true; // the dialog has no model: the grid moves its cursor itself
    const auto code = column(1, QStringLiteral("oznaka"), QStringLiteral("Oznaka"), 70);
    const auto text = column(2, QStringLiteral("opis"), QStringLiteral("Opis"), 330);
    config->Columns.set(code.name, code);
    config->Columns.set(text.name, text);
    Grid1->setConfigdata(config);
    Grid1->configure();
    Grid1->setGeometry(4, 4, 430, 220);
    resize(438, 228);
    setWindowState(Qt::WindowNoState);
}

bool vrb::KeyPress(QKeyEvent *event)
{
    // Enter with a modifier such as Shift goes to the base class instead.
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        close();
        return true;
    }
    return component::xfrmstddlg2::KeyPress(event);
}

void vrbchooser::choose(engine::Cursor &list)
{
    QPointer<vrb> dialog = new vrb(QApplication::activeWindow());
    dialog->Init();
    dialog->setWindowFlags(Qt::Dialog);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Closing the dialog at once therefore chooses the first row.
    list.goTop();
    dialog->show();
    dialog->Grid1->setFocus();
    QEventLoop loop;
    // The loop waits for the dialog's destruction, not its hiding, so closing must also delete the
    // dialog or choose() would not return.
    QObject::connect(dialog.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    if (dialog) loop.exec();
}

} // namespace tariff
