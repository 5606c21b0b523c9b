#include "shellnoticesink.h"

#include "messagebox2.h"
#include "waitwindow.h"

namespace shell {

ShellNoticeSink::ShellNoticeSink(QWidget *mainWindow)
    : wait_(new WaitWindow(mainWindow))
{
}

ShellNoticeSink::~ShellNoticeSink()
{
    // Never leave the library pointing at a receiver that is gone.
    base::NoticeSink *installed = base::setNoticeSink(nullptr);
    if (installed != this)
        base::setNoticeSink(installed);
    delete wait_.data();
}

void ShellNoticeSink::showMessage(const QString &text, bool wait)
{
    if (wait_)
        wait_->showText(text, wait);
}

void ShellNoticeSink::showTimedMessage(const QString &text, int milliseconds)
{
    if (wait_)
        wait_->showText(text, false, milliseconds);
}

void ShellNoticeSink::clearMessage()
{
    if (wait_)
        wait_->clearText();
}

void ShellNoticeSink::messageBox(const QString &text)
{
    messagebox2(text, 0, QStringLiteral("Poruka"));
}

void ShellNoticeSink::titledMessageBox(const QString &text, int type, const QString &title)
{
    messagebox2(text, type, title);
}

} // namespace shell
