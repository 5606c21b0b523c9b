/*
 * Checks the path of notices through a toolbar by letting widgets at both ends write into one
 * shared log. Upward notices from the toolbar or its button arrive at the browser, and downward
 * ones reach the toolbar's members, including one nested in the button.
 */
#include "forms/notifyingtoolbar.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

/// A parent and member that log the notices they get.
class Listener : public QWidget {
    Q_OBJECT
public:
    QStringList *log;
    Listener(const QString &name, QStringList *l, QWidget *parent = nullptr) : QWidget(parent), log(l) { setObjectName(name); }
public slots:
    // The sender must not be null, while a null para is logged as a dash, as in
    // "browser:up:button:CLICK:-".
    void notifyparent(QObject *sender, const QString &event, QObject *para)
    {
        *log << objectName() + ":up:" + sender->objectName() + ":" + event + ":" + (para ? para->objectName() : "-");
    }
    void notifychildren(QObject *sender, const QString &note, QObject *para)
    {
        *log << objectName() + ":down:" + sender->objectName() + ":" + note + ":" + (para ? para->objectName() : "-");
    }
};

TEST(NotifyingToolbar, PassesNoticesToTheParentAndTheMembersThatTakeThem)
{
    QStringList log;
    Listener browser("browser", &log);
    auto *bar = new forms::NotifyingToolbar(&browser);
    bar->setObjectName("bar");
    // Created before the button that holds "inner"; the expected log lists the two in this order.
    new Listener("first", &log, bar);
    new QWidget(bar); // a member without the operation
    auto *button = new forms::NotifyingToolbarButton(bar);
    button->setObjectName("button");
    new Listener("inner", &log, button);
    QObject para;
    para.setObjectName("para");

    bar->notifyparent(bar, "REFRESH", &para);
    button->notifyparent(button, "CLICK", nullptr); // the toolbar hands it on to the browser
    // The entry of "inner" still names the bar as sender, although it sits inside the button.
    bar->notifychildren(bar, "DISABLE", &para);
    EXPECT_EQ(log.join(" | "), "browser:up:bar:REFRESH:para | browser:up:button:CLICK:- | "
                               "first:down:bar:DISABLE:para | inner:down:bar:DISABLE:para");

    log.clear();
    forms::NotifyingToolbar orphan;
    orphan.notifyparent(&orphan, "X", nullptr); // no parent: nothing happens
    EXPECT_TRUE(log.isEmpty());
}

} // namespace

#include "notifyingtoolbar_test.moc"
