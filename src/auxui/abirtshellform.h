#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include <functional>

class QComboBox;
class QTabWidget;

namespace auxui {

/// A form with a ribbon of command bars at its top. The ribbon comes from the suite shell's
/// ribbon definition, which fills a form's command bars under an object name ("Ribbon": tab
/// `tabHome`, group `grpFont` with the combo boxes `cboFontName` and `cboFontSize`); the
/// command bars themselves are supplied by a subclass. Without a definition or without
/// command bars the form is not created: `Init` answers false.
class abirtshellform : public QMainWindow {
    Q_OBJECT
public:
    /// Builds the ribbon into the command bars under the object name; false when it cannot.
    using RibbonDefinition = std::function<bool(QTabWidget *commandBars, const QString &objectName)>;
    /// The suite shell's ribbon definition; none unless a shell installs one. Returns the
    /// previous one.
    static RibbonDefinition setRibbonDefinition(RibbonDefinition definition);

    explicit abirtshellform(QWidget *parent = nullptr);

    /// The start: the program's folder and the icon folders "NewIcons" and "Icons" beside it join
    /// the search path "icons", the definition builds the ribbon into `CBM`, then the font name
    /// box lists the installed fonts (the form's own selected) and the size box the sizes 8 to
    /// 72 (the first selected). False when the form is not to be created.
    bool Init();

    /// The command bars, from createCommandBars when Init runs.
    QPointer<QTabWidget> CBM;
    QComboBox *cboFontName() const;
    QComboBox *cboFontSize() const;

    /// The sizes the size box offers.
    static const QList<int> kFontSizes;

protected:
    /// The subclass's command bars; none here.
    virtual QTabWidget *createCommandBars() { return nullptr; }
};

} // namespace auxui
