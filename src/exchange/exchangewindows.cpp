/*
 * Enters three window factories in the class registry under the form module's name; a window is
 * built only when its factory is called, with the parent handed in then.
 */
#include "exchangewindows.h"

#include "receiverwindow.h"
#include "senderwindow.h"

#include "shell/classregistry.h"
#include "shell/componentlaunch.h"

namespace exchange {

void registerExchangeWindows()
{
    const QString module = QString::fromLatin1(shell::kFormModule);
    // The windows are built without a parent and attached here; with a null parent the window
    // stays top-level and belongs to whoever asked for it.
    const auto place = [](QWidget *window, QWidget *parent) -> QWidget * {
        if (parent) window->setParent(parent);
        return window;
    };
    shell::ClassRegistry::addWidget(module, QStringLiteral("sender"), [place](QWidget *parent) -> QWidget * {
        return place(new SenderWindow(SenderWindow::Variant::Sender), parent);
    });
    shell::ClassRegistry::addWidget(module, QStringLiteral("sendtopryd"), [place](QWidget *parent) -> QWidget * {
        return place(new SenderWindow(SenderWindow::Variant::Earlier), parent);
    });
    shell::ClassRegistry::addWidget(module, QStringLiteral("receiver"), [place](QWidget *parent) -> QWidget * {
        return place(new ReceiverWindow, parent);
    });
}

} // namespace exchange
