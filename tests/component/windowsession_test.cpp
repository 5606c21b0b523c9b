#include "gridtesthost.h"

#include "component/appviews.h"
#include "component/xfrmstd2.h"

#include "base/cursormodel.h"

#include <QPointer>

#include <memory>

namespace {

/// A controller window of the framework itself, with a data session of its own.
class PrivateSessionWindow : public component::xfrmstd2 {
public:
    PrivateSessionWindow() { setPrivateDataSession(); }
};

// The grid and its cursor model let go of their cursor when they are destroyed, and look it up
// in the session to do so: a window with a private session must destroy them before that
// session, whether it closes or is deleted.
TEST(ControllerWindowSession, TheViewsGridGoesBeforeTheWindowsOwnSession)
{
    for (const bool byClose : {true, false}) {
        SCOPED_TRACE(byClose ? "closed" : "deleted");
        auto *window = new PrivateSessionWindow;
        std::weak_ptr<int> sessionAlive;
        QPointer<component::browserview> view;
        {
            engine::SessionGuard inSession(window->datasession());
            engine::Cursor *places = comptest::createPlaces(window->datasession());
            // The listener is kept by the cursor, and the cursor closes with its session.
            auto token = std::make_shared<int>(0);
            sessionAlive = token;
            places->addListener([token](engine::CursorEvent, int) {});
            view = new component::browserview(window);
            window->setview(view);
            view->grid1->setConfigdata(comptest::placesConfig());
            view->grid1->configure();
            ASSERT_EQ(view->grid1->cursor(), places);
        }
        auto *cursorModel = view->grid1->findChild<base::CursorModel *>();
        ASSERT_TRUE(cursorModel);
        QStringList went;
        auto note = [&](const char *what) {
            went << QString::fromLatin1(what) + (sessionAlive.expired() ? QStringLiteral(" after") : QStringLiteral(" before"));
        };
        QObject::connect(view->grid1, &QObject::destroyed, [&] { note("grid"); });
        QObject::connect(cursorModel, &QObject::destroyed, [&] { note("cursor model"); });
        window->show();
        if (byClose) {
            EXPECT_TRUE(window->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            delete window;
        }
        EXPECT_FALSE(view);
        went.sort();
        EXPECT_EQ(comptest::joined(went), "cursor model before,grid before");
        EXPECT_TRUE(sessionAlive.expired()) << "the window's session closes with it";
    }
}

} // namespace
