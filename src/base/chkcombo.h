#pragma once

#include <QComboBox>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;

namespace base {

/// Which prompts the value checks: those equal (letter case counts) to one of the value's
/// parts split at "|" and trimmed.
QList<bool> chkcomboMarks(const QStringList &prompts, const QString &value);
/// The value of the checked prompts: joined by "|" in prompt order, "All" when none is checked.
QString chkcomboValue(const QStringList &prompts, const QList<bool> &marks);
/// The tooltip of a value: every "|" written " AND ".
QString chkcomboTooltip(const QString &value);

/// A combo box whose value is the list of the items checked in its pop-up. The items are the
/// trimmed `zValue` of the rows of the alias `chkcomborowsource` in the current data session;
/// each choice in the pop-up checks or unchecks one item.
class chkcombo : public QComboBox {
    Q_OBJECT
public:
    explicit chkcombo(QWidget *parent = nullptr);
    ~chkcombo() override;

    /// Alias of the cursor whose field `zValue` gives the items.
    QString chkcomborowsource;
    /// The separator of the checked items in the value.
    const QString zcandseparator = QStringLiteral("|");

    QString value() const { return value_; }
    void setValue(const QString &value);

    /// Opens the pop-up of items instead of the list (nothing when the alias is not open or
    /// has no field `zValue`); the items the value names are checked.
    void showPopup() override;
    /// The pop-up built by the last drop-down; null before the first.
    QMenu *popupMenu() const { return menu_; }
    /// Toggles the chosen item and makes the value and tooltip from the checked items.
    void zitemchecked(QAction *item);

protected:
    QString zcmenuname; ///< object name of the pop-up: "mnu" + a unique name

private:
    QString value_;
    QPointer<QMenu> menu_;
    QStringList prompts_; ///< the items of the pop-up, in row order
    QList<bool> marks_;   ///< which of them are checked
};

} // namespace base
