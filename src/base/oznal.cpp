/*
 * Sets up a two-character lookup box and reacts to the result of its lookup. The constructor only
 * fills in the lookup names; Valid runs the base check first, then reads the `seekresult` member
 * and switches neighbouring controls.
 */
#include "oznal.h"

#include "notices.h"

#include <QValidator>

namespace base {

namespace {

/// Turns what is typed into upper case.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &input, int &) const override
    {
        // The text is changed in place and accepted whatever it holds, so this converts and
        // refuses nothing.
        input = input.toUpper();
        return Acceptable;
    }
};

QWidget *sibling(QWidget *parent, const char *name)
{
    // Only direct children are searched; the result is null when the parent lacks such a control,
    // so callers test it.
    return parent ? parent->findChild<QWidget *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

oz_nal::oz_nal(QWidget *parent) : ubxtextbox(parent)
{
    setObjectName(QStringLiteral("oz_nal"));
    setMaxLength(2);
    setValidator(new UpperCaseValidator(this));
    clookupform = QStringLiteral("d_oznal");
    clookuptable = QStringLiteral("oznal");
    clookuporder = QStringLiteral("oz_nal");
    clookupreturnvalue = QStringLiteral("oz_nal");
    seeklookupstring = QStringLiteral("this.value=oz_nal");
    storedvalues = QStringLiteral("naziv_nal=THIS.PARENT.txtnaziv_nal,br_nal=THIS.PARENT.org_br_nal");
}

bool oz_nal::Valid()
{
    ubxtextbox::Valid();
    // This key leaves before `seekresult` is looked at, so the neighbours stay as they are.
    if (lastKey() == -4) return true;
    if (seekresult == 0) {
        messageBox(QStringLiteral("Nalog sa tom oznakom ne postoji !"), 0, QStringLiteral("Pazite !"));
        return false;
    }
    QWidget *parent = parentWidget();
    if (QWidget *w = sibling(parent, "txtbrnal")) w->setEnabled(false);
    if (QWidget *w = sibling(parent, "txtdatknj")) w->setEnabled(true);
    if (QWidget *w = sibling(parent, "txtnaziv_nal")) w->setVisible(true);
    update();
    return true;
}

} // namespace base
