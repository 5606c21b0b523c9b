/*
 * Gives plain Qt widgets their starting captions and look, and turns a set of radio buttons into
 * one numbered choice. The container, toolbar, label, button and page frame are complete once
 * constructed. The check box hands its saving to saveControlProperty(), and the option group keeps
 * its buttons in caption order, so that a position in the list gives the value.
 */
#include "ubxcontrols.h"

#include "engine/datasession.h"
#include "ubxsaveprop.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

namespace base {

ubxcontainer::ubxcontainer(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setLineWidth(0);
    if (parent) {
        QPalette p = palette();
        p.setColor(QPalette::Window, parent->palette().color(QPalette::Window));
        setPalette(p);
    }
    setAutoFillBackground(false);
}

ubxtoolbar::ubxtoolbar(QWidget *parent) : QToolBar(parent)
{
    setWindowTitle(QString());
    setMovable(false);
    setFloatable(false);
}

ubxcheckbox::ubxcheckbox(QWidget *parent) : QCheckBox(QStringLiteral("Check1"), parent) {}

void ubxcheckbox::saveprop(const QString &cproptype, bool chkvalue)
{
    engine::DataSession &session = engine::DataSession::current();
    const QString alias = session.selectedAlias();
    // The alias is read before the save and selected again after it, so the caller's work area
    // stays current.
    saveControlProperty(this, cproptype, chkvalue);
    session.select(alias);
}

ubxlabel::ubxlabel(QWidget *parent) : QLabel(QStringLiteral("Label1"), parent) { setWordWrap(false); }

ubxcommandbutton::ubxcommandbutton(QWidget *parent) : QPushButton(QStringLiteral("Command1"), parent) {}

ubxpageframe::ubxpageframe(QWidget *parent) : QTabWidget(parent)
{
    addTab(new QWidget(this), QStringLiteral("Page1"));
    addTab(new QWidget(this), QStringLiteral("Page2"));
}

ubxoptiongroup::ubxoptiongroup(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *group = new QButtonGroup(this);
    for (const char *caption : {"Option1", "Option2"}) {
        auto *b = new QRadioButton(QString::fromLatin1(caption), this);
        group->addButton(b);
        layout->addWidget(b);
        buttons_ << b;
    }
    setValue(1);
}

int ubxoptiongroup::value() const
{
    for (int i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked()) return i + 1;
    return 0;
}

void ubxoptiongroup::setValue(int n)
{
    // Numbers count from 1: setValue(2) checks buttons_[1], and value() then stops at index 1 and
    // returns 2.
    if (n >= 1 && n <= buttons_.size()) {
        buttons_[n - 1]->setChecked(true);
        return;
    }
    for (QRadioButton *b : buttons_) {
        // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for
        // the clearing; otherwise setValue(0) would leave the old choice standing.
        b->group()->setExclusive(false);
        b->setChecked(false);
        b->group()->setExclusive(true);
    }
}

} // namespace base
