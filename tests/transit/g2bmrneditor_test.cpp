// A declaration open in its editor while the G2B intake writes the MRN of its CC028A: the
// intake's write (through the intake's own data component, on each engine) and the editor's
// save of other fields meet without either losing what the other wrote.

#include "transittestsupport.h"

#include "transit/declmodel.h"

#include "customs/g2bfactory.h"
#include "engine/connection.h"
#include "shell/app.h"
#include "shell/componentlaunch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using engine::Value;

namespace {

const QString HEAD = QStringLiteral("CA__GDHEAD");
const QString MRN = QStringLiteral("26HR010007000001A4");

class IntakeBesideTheEditor : public transittest::TransitTest {
protected:
    void SetUp() override
    {
        TransitTest::SetUp();
        if (HasFatalFailure()) return;
        savedPath_ = shell::oapp().config.g2b.datapath;
        shell::oapp().config.g2b.datapath = g2b_.path() + QLatin1Char('/');
        ASSERT_TRUE(QDir(g2b_.path()).mkpath(QStringLiteral("inbox")));
        customs::registerG2bComponents();

        component_ = build(QStringLiteral("data"));
        ASSERT_NE(component_, nullptr) << reported.join(QLatin1Char('\n')).toStdString();
        controller_ = controllerOf(component_.get());
        ASSERT_NE(controller_, nullptr);
        model_ = dynamic_cast<ncts::model *>(controller_->model());
        ASSERT_NE(model_, nullptr);
        guard_ = std::make_unique<engine::SessionGuard>(controller_->datasession());
        ASSERT_TRUE(model_->dataadd(HEAD)) << reported.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(model_->datasave(HEAD)) << model_->saverefusal.toStdString();
        key = text(HEAD, "uq_id");
        lrn = text(HEAD, "locrefnum");
        ASSERT_FALSE(lrn.isEmpty());
    }
    void TearDown() override
    {
        guard_.reset();
        component_.reset();
        shell::oapp().config.g2b.datapath = savedPath_;
        TransitTest::TearDown();
    }

    QString text(const QString &alias, const char *field)
    {
        engine::Cursor *c = model_->cursorOf(alias);
        return c ? transittest::text(*c, field) : QStringLiteral("?");
    }
    void set(const char *field, const Value &v)
    {
        QString why;
        engine::Cursor *c = model_->cursorOf(HEAD);
        ASSERT_NE(c, nullptr);
        ASSERT_TRUE(c->replace(QString::fromLatin1(field), v, &why)) << field << ": " << why.toStdString();
    }
    QString storedField(const char *field)
    {
        const auto r = rows(QStringLiteral("SELECT %1 FROM gdhead WHERE uq_id = ?").arg(QLatin1String(field)), {Value::text(key)});
        return r.empty() ? QStringLiteral("?") : engine::rtrim(r.front().front().toText());
    }
    /// The customs' CC028A for the declaration arrives in inbox/.
    void answerArrives(const QString &mrn)
    {
        QFile f(g2b_.filePath(QStringLiteral("inbox/cc028a.b2g")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("<b2g:B2GDocument xmlns:b2g=\"http://www.carina.hr/b2g/v1.0.0#\"><b2g:RequestHeader><b2g:DocUuid>U-028"
                               "</b2g:DocUuid></b2g:RequestHeader><b2g:Content><b2g:DocType>CC028A-MSG.NCTS</b2g:DocType><b2g:Data>"
                               "<a:CC028A xmlns:a=\"urn:a\" xmlns:ct=\"urn:ct\"><a:TechnicalHeader><ct:MessageType>CC028A</ct:MessageType>"
                               "</a:TechnicalHeader><a:BusinessHeader><a:ReferenceNumber>%1</a:ReferenceNumber><a:DocumentReferenceNumber>"
                               "%2</a:DocumentReferenceNumber></a:BusinessHeader></a:CC028A></b2g:Data></b2g:Content></b2g:B2GDocument>")
                    .arg(lrn, mrn)
                    .toUtf8());
    }
    /// A tick of the checker: a pass of the intake's data component.
    void tick()
    {
        std::unique_ptr<QObject> data(shell::doCompFactory(QStringLiteral("data"), QStringLiteral("factory"), QStringLiteral("g2bmsg")));
        auto *intake = dynamic_cast<shell::DataController *>(data.get());
        ASSERT_NE(intake, nullptr);
        EXPECT_TRUE(intake->exectask(QStringLiteral("G2BTODB")));
    }

    QString key;
    QString lrn;
    ncts::model *model_ = nullptr;

private:
    QTemporaryDir g2b_;
    QString savedPath_;
    std::unique_ptr<QObject> component_;
    component::ControllerBase *controller_ = nullptr;
    std::unique_ptr<engine::SessionGuard> guard_;
};

TEST_P(IntakeBesideTheEditor, TheEditorSavesOtherFieldsKeepingTheMrnAndTheNextPassSetsAHandMadeMrnBack)
{
    answerArrives(MRN);
    tick();
    EXPECT_EQ(storedField("movrefnum"), MRN);
    EXPECT_EQ(text(HEAD, "movrefnum"), QString()) << "the open editor still shows what it read";

    // The editor saves other fields: the MRN the intake wrote stays.
    set("commrefnum", Value::text(QStringLiteral("FAKT 1182/2026")));
    ASSERT_TRUE(model_->datasave(HEAD)) << model_->saverefusal.toStdString() << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(storedField("movrefnum"), MRN);
    EXPECT_EQ(storedField("commrefnum"), QStringLiteral("FAKT 1182/2026"));

    // An MRN changed by hand in the editor is saved (the editor read the intake's MRN again
    // after its save, or it would conflict), and the next pass sets the answer's MRN back.
    auto id = component::ParamObject::create();
    id->set(QStringLiteral("UQ_ID"), Value::text(key));
    ASSERT_TRUE(model_->dataread(HEAD, *id));
    set("movrefnum", Value::text(QStringLiteral("26HR0100070000HAND")));
    ASSERT_TRUE(model_->datasave(HEAD)) << model_->saverefusal.toStdString();
    EXPECT_EQ(storedField("movrefnum"), QStringLiteral("26HR0100070000HAND"));
    tick();
    EXPECT_EQ(storedField("movrefnum"), MRN);
    EXPECT_EQ(storedField("commrefnum"), QStringLiteral("FAKT 1182/2026")) << "only the MRN changes";

    // An editor that changes the MRN itself after the pass wrote another meets a conflict.
    set("movrefnum", Value::text(QStringLiteral("26HR0100070000EDIT")));
    EXPECT_FALSE(model_->datasave(HEAD));
    EXPECT_EQ(storedField("movrefnum"), MRN);
}

} // namespace

COMPONENT_TEST_ON_BOTH_ENGINES(IntakeBesideTheEditor);
