#pragma once

// Shared helpers of the start-up tests: the demo installation, fakes of the customs exchange's
// intake component, and collectors of what the program shows.

#include "demodata.h"

#include "base/notices.h"
#include "customs/g2bviewer.h"
#include "shell/classregistry.h"
#include "shell/componentlaunch.h"
#include "shell/dialoganswerer.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

QT_BEGIN_NAMESPACE
/// Texts in test messages as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << '[' << l.join("|").toStdString() << ']'; }
QT_END_NAMESPACE

/// The demo installation made once for the whole test run from the repository's data folder,
/// and the password of its user "demo".
struct DemoInstallation {
    QString folder;
    QString password;
};

inline const DemoInstallation &demoInstallation()
{
    static QTemporaryDir dir;
    static const DemoInstallation demo = [] {
        QString error;
        const auto setup = ncts::setUpDemo(dir.path(), QStringLiteral(NCTS_DATA_DIR), &error);
        if (setup)
            for (const auto &user : setup->users)
                if (user.loginName == QLatin1String("demo")) return DemoInstallation{dir.path(), user.password};
        ADD_FAILURE() << "no demo installation with the user demo: " << error.toStdString();
        return DemoInstallation{dir.path(), QString()};
    }();
    return demo;
}

/// A working folder holding a copy of the demo installation and of data/dashboard.xml.
inline bool copyDemoInto(const QString &folder)
{
    const QDir from(demoInstallation().folder);
    for (const QString &name : {QStringLiteral("demo.db"), QStringLiteral("sectordata.xml")})
        if (!QFile::copy(from.filePath(name), QDir(folder).filePath(name))) return false;
    return QFile::copy(QStringLiteral(NCTS_DATA_DIR "/dashboard.xml"), QDir(folder).filePath(QStringLiteral("dashboard.xml")));
}

/// What the fake intake component was asked, in order, shared by all its instances.
inline QStringList &intakeTrace()
{
    static QStringList trace;
    return trace;
}

/// The data component of the fake customs exchange: records its tasks.
class FakeG2bData : public QObject, public shell::DataController {
    Q_OBJECT
public:
    void filterdata(const engine::PropertyBag &) override {}
    bool exectask(const QString &task) override
    {
        intakeTrace() << task;
        return true;
    }
    bool finddata(const engine::PropertyBag &) override { return false; }
    int getdata(const engine::PropertyBag &, engine::PropertyBag &) override { return 0; }
};

/// The factory of the fake customs exchange.
class FakeG2bFactory : public shell::ComponentFactory {
    Q_OBJECT
public:
    using shell::ComponentFactory::ComponentFactory;
    void setParameters(const engine::PropertyBag &) override {}
    QObject *create(const QString &componentId) override
    {
        intakeTrace() << QStringLiteral("create:") + componentId;
        if (componentId == QLatin1String("data")) return new FakeG2bData;
        // The windows over the stored documents are the program's own.
        customs::g2bmsgfactory real;
        real.setParameters({});
        return real.create(componentId);
    }
};

/// Registers the fake customs exchange under g2bmsg.factory while it lives.
class FakeG2bModule {
public:
    FakeG2bModule()
    {
        intakeTrace().clear();
        shell::ClassRegistry::addObject(QStringLiteral("g2bmsg"), QStringLiteral("factory"),
                                        [](QObject *parent) { return new FakeG2bFactory(parent); });
    }
    ~FakeG2bModule() { shell::ClassRegistry::remove(QStringLiteral("g2bmsg"), QStringLiteral("factory")); }
};

/// Collects the notices (message-window texts as "msg:", message boxes as "box:") while it lives.
class NoticeLog : public base::NoticeSink {
public:
    /// The notices other than the progress text of the first copy of the local customs tariff.
    QStringList shown() const
    {
        QStringList out = log;
        out.removeAll(QStringLiteral("msg:Učitavam podatke. "));
        return out;
    }
    void showMessage(const QString &text, bool) override { log << QStringLiteral("msg:") + text; }
    void clearMessage() override {}
    void messageBox(const QString &text) override { log << QStringLiteral("box:") + text; }
    QStringList log;
};

/// Answers every shell question with `answer` and records it, while it lives.
class DialogLog {
public:
    explicit DialogLog(int initial = 1)
        : answer(initial), previous_(shell::setDialogAnswerer([this](const shell::DialogRequest &r) {
              requests.push_back(r);
              return this->answer;
          }))
    {
    }
    ~DialogLog() { shell::setDialogAnswerer(previous_); }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &r : requests) out << r.message;
        return out;
    }
    std::vector<shell::DialogRequest> requests;
    int answer; ///< the answer every question gets from now on

private:
    shell::DialogAnswerer previous_;
};

/// Sets an installation setting for the life of the object (removed again at its end).
class ScopedSetting {
public:
    ScopedSetting(const QString &key, const QVariant &value)
        : key_(key)
    {
        QSettings().setValue(key_, value);
    }
    ~ScopedSetting() { QSettings().remove(key_); }

private:
    QString key_;
};

/// A key pressed and released on `target`, as the keyboard sends it, and the events it causes.
inline void press(QWidget *target, int key, const QString &text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(target, &up);
    QApplication::processEvents();
}

/// Types a text into `target` key by key.
inline void type(QWidget *target, const QString &text)
{
    for (QChar ch : text) press(target, ch.toUpper().unicode(), QString(ch));
}

/// The user puts the keyboard into a control: its window becomes the active one.
inline void focusOn(QWidget *w)
{
    QApplication::processEvents();
    w->window()->activateWindow();
    QApplication::setActiveWindow(w->window());
    w->setFocus(Qt::MouseFocusReason);
}

/// Acts on the active modal window once it is up (polls for up to ten seconds).
/// Whether a quit asked for outside the application's own event loop still stands, so that
/// every dialog's event loop would end at once.
inline bool quitPending()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&loop] { loop.exit(0); });
    return loop.exec() == -1;
}

/// Lets a quit that stands run its course: the application's event loop starts and ends, and
/// dialogs run again.
inline void clearPendingQuit()
{
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

/// Counts the tests of this process that have ended (the test program raises it after each), so
/// that an action still waiting for a modal window stops with its test instead of acting on the
/// next test's window.
inline int &endedTests()
{
    static int ended = 0;
    return ended;
}

inline void whenModalShown(std::function<void(QWidget *)> act, int triesLeft = 1000, int test = -1)
{
    if (test < 0) test = endedTests();
    QTimer::singleShot(10, [act = std::move(act), triesLeft, test]() mutable {
        if (test != endedTests()) return; // its test has ended
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            act(modal);
            return;
        }
        if (triesLeft > 0) whenModalShown(std::move(act), triesLeft - 1, test);
        else ADD_FAILURE() << "no modal window was shown";
    });
}
