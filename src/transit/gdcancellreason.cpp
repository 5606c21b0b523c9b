/*
 * Lays out a small modal dialog and runs it: ask blocks until it closes, and only save, which
 * wants a reason that is not blank, ends it as accepted.
 */
#include "gdcancellreason.h"

#include "shell/messagebox2.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ncts {

gdcancellreason::gdcancellreason(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("gdcancellreason"));
    setWindowTitle(QStringLiteral("Opis razloga  poništenja"));
    setModal(true);
    edreason = new QPlainTextEdit(this);
    edreason->setObjectName(QStringLiteral("edreason"));
    edreason->setTabChangesFocus(true);
    Xcmdstd21 = new QPushButton(QStringLiteral("Snimi"), this);
    Xcmdstd21->setObjectName(QStringLiteral("Xcmdstd21"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter could then press
    // it.
    Xcmdstd21->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Xcmdstd21);
    auto *box = new QVBoxLayout(this);
    box->addWidget(edreason);
    box->addLayout(buttons);
    resize(420, 220);
    connect(Xcmdstd21, &QPushButton::clicked, this, &gdcancellreason::save);
}

void gdcancellreason::save()
{
    // Blanks are cut only for this test; ask returns the text as typed, with its outer spaces and
    // line breaks.
    if (edreason->toPlainText().trimmed().isEmpty()) {
        shell::messagebox2(emptyreason(), 48, windowTitle());
        edreason->setFocus();
        return;
    }
    accept();
}

std::optional<QString> gdcancellreason::ask(QWidget *parent)
{
    gdcancellreason dialog(parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.edreason->toPlainText();
}

} // namespace ncts
