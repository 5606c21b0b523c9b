// The commands of the arrival and unloading browsers that are not available yet say so, as the
// user meets them: F2 and Ctrl+P in the arrivals' browser. The unloading browser's answer viewer
// task no longer does: it opens the viewer (shown in the answer viewer's tests).

#include "doctestsupport.h"

#include "base/notices.h"

namespace {

/// The notices shown, caught.
class CaughtNotices : public base::NoticeSink {
public:
    void showMessage(const QString &text, bool) override { shown << text; }
    void clearMessage() override {}
    void messageBox(const QString &text) override { shown << text; }
    QStringList shown;
};

class DocumentBrowserKeys : public transittest::DocTest {};

TEST_P(DocumentBrowserKeys, PrintingSaysItIsNotAvailableYetAndTheAnswerViewerNoLonger)
{
    struct Case {
        const char *factory;
        int key;
        Qt::KeyboardModifiers mods;
        const char *task; ///< sent instead of a key when set
        const char *said; ///< null: nothing is said
    };
    const Case cases[] = {
        {"gdarrfactory", Qt::Key_F2, Qt::NoModifier, nullptr, "Ispis obavijesti o dolasku još nije dostupan."},
        {"gdarrfactory", Qt::Key_P, Qt::ControlModifier, nullptr, "Ispis obavijesti o dolasku još nije dostupan."},
        {"gdunlfactory", 0, Qt::NoModifier, "G2BMSGSHOW", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.factory) + " " + (c.task ? c.task : std::to_string(c.key)));
        CaughtNotices caught;
        base::ScopedNoticeSink sink(&caught);
        auto *b = open<ncts::docbrwctrl>(c.factory, QStringLiteral("viewer"));
        ASSERT_NE(b, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        if (c.task) {
            b->exectask(QString::fromLatin1(c.task));
        } else {
            b->grid1()->setFocus(Qt::OtherFocusReason);
            keyAtFocus(b, c.key, c.mods);
        }
        EXPECT_EQ(caught.shown, c.said ? QStringList{QString::fromUtf8(c.said)} : QStringList{});
        EXPECT_TRUE(messages.isEmpty());
        b->close();
        QApplication::processEvents();
    }
}

COMPONENT_TEST_ON_BOTH_ENGINES(DocumentBrowserKeys);

} // namespace
