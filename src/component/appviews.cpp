#include "appviews.h"

#include "shell/classregistry.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace component {

namespace {

/// The frame of the field blocks: border width 2, rounded corners.
void styleShape(xshpstd2 *shape)
{
    shape->setObjectName(QStringLiteral("shape"));
    shape->setLineWidth(2);
    shape->setStyleSheet(QStringLiteral("component--xshpstd2 { border: 2px solid #8c8c8c; border-radius: 12px; }"));
    shape->lower();
}

} // namespace

browserview::browserview(QWidget *parent) : xcntstd2(parent)
{
    grid1 = new xgrdstd2(this);
    grid1->setObjectName(QStringLiteral("grid1"));
    grid1->Init();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid1);
    resize(640, 360);
}

editorview::editorview(QWidget *parent) : xcntstd2(parent) { resize(480, 300); }

ctlsimple::ctlsimple(QWidget *parent) : xcntstd2(parent)
{
    lbltitle = new xlblstd2(this);
    lbltitle->setObjectName(QStringLiteral("lbltitle"));
    lbltitle->setText(QStringLiteral("naslov"));
    // The data-bound text box of the framework; a plain text box where its library is not
    // loaded, so the block still lays out.
    fldvalue = createFrameworkWidget(QStringLiteral("xtxtstd2"), this);
    if (!fldvalue) fldvalue = new xtxtgridview2(this);
    fldvalue->setObjectName(QStringLiteral("fldvalue"));
    if (FrameworkObject *fo = frameworkObject(fldvalue)) fo->Init();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbltitle);
    layout->addWidget(fldvalue, 1);
    resize(300, 24);
}

bool ctlsimple::setControlSource(const QString &controlSource)
{
    FrameworkObject *fo = frameworkObject(fldvalue);
    if (!fo || !fo->setPropertyValue(QStringLiteral("ControlSource"), engine::Value::text(controlSource))) return false;
    // The field's rules and lookups come from its data dictionary entry, which only the bound
    // field names: the control starts again now that it has one.
    fo->Init();
    return true;
}

ctlgrid::ctlgrid(QWidget *parent) : xcntstd2(parent)
{
    shape = new xshpstd2(this);
    styleShape(shape);
    lbltitle = new xlblstd2(this);
    lbltitle->setObjectName(QStringLiteral("lbltitle"));
    grddata = new xgrdstd2(this);
    grddata->setObjectName(QStringLiteral("grddata"));
    grddata->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grddata->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grddata->Init();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 6, 10, 10);
    layout->addWidget(lbltitle);
    layout->addWidget(grddata, 1);
    resize(400, 200);
}

void ctlgrid::resizeEvent(QResizeEvent *event)
{
    xcntstd2::resizeEvent(event);
    shape->setGeometry(rect());
}

ctlcomplex::ctlcomplex(QWidget *parent) : xcntstd2(parent)
{
    shape = new xshpstd2(this);
    styleShape(shape);
    lblTitle = new xlblstd2(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setText(QStringLiteral("Title"));
    lblTitle->move(10, 6);
    resize(400, 200);
}

void ctlcomplex::resizeEvent(QResizeEvent *event)
{
    xcntstd2::resizeEvent(event);
    shape->setGeometry(rect());
}

void registerViewClasses()
{
    static bool done = false;
    if (done) return;
    done = true;
    const QString module = QStringLiteral("appclass");
    shell::ClassRegistry::addWidget(module, QStringLiteral("browserview"), [](QWidget *p) { return new browserview(p); });
    shell::ClassRegistry::addWidget(module, QStringLiteral("editorview"), [](QWidget *p) { return new editorview(p); });
    shell::ClassRegistry::addWidget(module, QStringLiteral("ctlsimple"), [](QWidget *p) { return new ctlsimple(p); });
    shell::ClassRegistry::addWidget(module, QStringLiteral("ctlgrid"), [](QWidget *p) { return new ctlgrid(p); });
    shell::ClassRegistry::addWidget(module, QStringLiteral("ctlcomplex"), [](QWidget *p) { return new ctlcomplex(p); });
}

} // namespace component
