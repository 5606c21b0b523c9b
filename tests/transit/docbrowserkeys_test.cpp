// The commands of the unloading browser that are not available yet say so, as the user meets
// them: F2 and Ctrl+P, and the answer viewer's task.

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

TEST_P(DocumentBrowserKeys, PrintingAndTheAnswerViewerSayTheyAreNotAvailableYet)
{
    struct Case {
        const char *factory;
        int key;
        Qt::KeyboardModifiers mods;
        const char *task; ///< sent instead of a key when set
        const char *said;
    };
    const Case cases[] = {
        {"gdunlfactory", Qt::Key_F2, Qt::NoModifier, nullptr, "Ispis bilješki o istovaru još nije dostupan."},
        {"gdunlfactory", Qt::Key_P, Qt::ControlModifier, nullptr, "Ispis bilješki o istovaru još nije dostupan."},
        {"gdunlfactory", 0, Qt::NoModifier, "G2BMSGSHOW", "Pregled opisa poruke još nije dostupan."},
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
        EXPECT_EQ(caught.shown, QStringList{QString::fromUtf8(c.said)});
        EXPECT_TRUE(messages.isEmpty());
        b->close();
        QApplication::processEvents();
    }
}

COMPONENT_TEST_ON_BOTH_ENGINES(DocumentBrowserKeys);

} // namespace
