#pragma once

#include "stdcontrols.h"

#include <QFont>
#include <QList>
#include <QPoint>
#include <QString>

#include <functional>

class QTableView;

namespace forms {

/// Removes the blanks at both ends of a memo text, then every trailing character of code 32 or
/// less (blank lines, tabs, line ends); a text with no character above code 32 becomes empty.
QString cleanupMemoText(const QString &text);
/// Applies a font dialog's answer "name,size,style" to a font: the name before the first ",",
/// the size between the first and the last ",", bold when the style holds "B", italic with "I".
/// False (the font unchanged) for an answer without two ",".
bool applyFontAnswer(const QString &answer, QFont &font);

/// The expanding edit box (`xedtexpand`): its shortcut menu `mnueditbox` enlarges it over its
/// container (inside a grid: over the whole grid, only the current row shown), shrinks it back
/// or changes its font; leaving the box shrinks it and tidies the end of its text.
class ExpandingEditBox : public StdEditBox {
    Q_OBJECT
    // What an item delegate (a grid cell) reads and writes: the cell's value is stored before
    // the box's own leaving runs, so it must already be the tidied text.
    Q_PROPERTY(QString memoText READ memoText WRITE setPlainText USER true)
public:
    /// Shows the shortcut menu at a global position; returns the choice 1 "Expand", 2 "Shrink",
    /// 3 "Change Font", 0 when dismissed.
    using MenuChooser = std::function<int(ExpandingEditBox &box, const QPoint &globalPos)>;
    /// The font dialog preset with name, size and style ("B", "I", "BI" or empty); returns the
    /// answer "name,size,style" or an empty text when cancelled.
    using FontAsker = std::function<QString(const QString &name, int size, const QString &style)>;
    /// Replaces the menu and the font dialog (tests); an empty function restores the default.
    static void setMenuChooser(MenuChooser chooser);
    static void setFontAsker(FontAsker asker);

    explicit ExpandingEditBox(QWidget *parent = nullptr);

    bool lresize = true;
    bool lcleanuponexit = true;
    bool lpositionatend = false;
    bool selectOnEntry = false;
    bool lmaximized() const { return maximized_; }
    /// Inside a grid: the column the box edits (-1: the grid's current column).
    int gridColumn = -1;

    int norigheight = 0, norigwidth = 0, norigtop = 0, norigleft = 0, norigrowheight = 0;
    QList<int> norigcolwidths;

    void saveoriginaldimensions();
    void showmenu(const QPoint &globalPos);
    void enlarge();
    void shrink();
    void expandgridcell();
    void shrinkgridcell();
    void cleanup();
    /// The text as leaving the box leaves it: tidied when `lcleanuponexit` is set.
    QString memoText() const;
    /// The check on leaving (also called by name): tidies the text and shrinks an enlarged box.
    Q_INVOKABLE bool Valid();

    /// The grid whose cell the box edits; null outside a grid.
    QTableView *grid() const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void changeFont();
    int column() const;

    bool maximized_ = false;
    bool saved_ = false;
};

} // namespace forms
