#pragma once

#include "engine/lifetime.h"

#include "frameworkobject.h"
#include "links.h"
#include "tree.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTableView>

#include <memory>
#include <optional>

namespace base {
class CursorModel;
}
namespace engine {
class Cursor;
class DataSession;
} // namespace engine

namespace component {

class xclmnstd2;
class xhdrstd2;
class GridModel;

/// A colour number as the framework writes it: red + green × 256 + blue × 65536.
QColor colorFromNumber(int number);
int colorToNumber(const QColor &color);

/// The cell control of one configured column.
struct columncontrolconfig {
    QString name = QStringLiteral("ctrl");
    QString cls;                  ///< class name ("xtxtgridview2", "xchkgridview2", "xedtgridview2", "xtxtstd2" …)
    QString module;               ///< not read
    QString Caption;              ///< not read
    ParamRef parameters;          ///< given to the control when it is created; null: none
};

/// The header of one configured column.
struct columnheaderconfig {
    QString name = QStringLiteral("hdr");
    QString cls = QStringLiteral("xhdrstd2");
    QString module;               ///< not read
    std::optional<QString> Caption;
    std::optional<int> BackColor; ///< colour number
};

/// One column of a grid configuration. A member left unset keeps the column's default.
struct columnconfig {
    QString name;
    QString cls = QStringLiteral("xclmnstd2");
    QString module;               ///< not read
    std::optional<QString> ControlSource;
    std::optional<bool> Bound;
    std::optional<bool> Sparse;
    std::optional<bool> Visible;
    std::optional<int> Width;
    std::optional<bool> ReadOnly;
    QString Currentcontrol = QStringLiteral("ctrl"); ///< not read: "ctrl" is always made current
    columncontrolconfig ctrl;
    columnheaderconfig hdr;
};

/// What a grid shows and how: the cursor and its columns in display order.
struct gridconfigdata {
    QString RecordSource;
    std::optional<bool> llocalnavigation;
    bool Themes = false;          ///< not read: themed drawing is always off
    KeyedCollection<columnconfig> Columns;
};
using GridConfigRef = std::shared_ptr<gridconfigdata>;

/// The parameter-object form of a grid configuration, as a grid's parameters carry it under
/// `configdata`: the members RecordSource, llocalnavigation (when set), Themes and Columns;
/// Columns holds one object member per column, named by its position ("c0001", "c0002" …, so
/// the name order is the display order), each with the columnconfig members and the object
/// members ctrl (name, class, module, Caption, parameters) and hdr (name, class, module,
/// Caption, BackColor).
ParamRef gridconfigparam(const gridconfigdata &config);
/// The typed configuration read back from that form (the columns in the name order of the
/// Columns members, keyed by their `name`); a member left out keeps its default.
GridConfigRef gridconfigfromparam(const ParamObject &configdata);

/// The component grid: one cursor of the component shown in columns built at run time from a
/// grid configuration. Row moves obey the model's navigation rule (refused while the cursor is
/// being edited, unless the grid navigates locally); row and column moves are reported up the
/// tree as notes; changes climb, releases descend, moves and data questions go to the parent.
/// Faults inside its operations are taken silently.
class xgrdstd2 : public QTableView,
                 public FrameworkObject,
                 public TreeNotes,
                 public TreeStatus,
                 public TreeLinks,
                 public TreeData,
                 public TreeUnique {
    Q_OBJECT
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
    Q_PROPERTY(bool llocalnavigation MEMBER llocalnavigation)
    Q_PROPERTY(bool lcanreconstruct MEMBER lcanreconstruct)
    Q_PROPERTY(bool autoconfig MEMBER autoconfig)
    Q_PROPERTY(QString RecordSource READ recordSource)
public:
    explicit xgrdstd2(QWidget *parent = nullptr);
    ~xgrdstd2() override;
    QObject *asObject() override { return this; }

    bool llocalnavigation = false;
    bool lcanreconstruct = true;
    bool autoconfig = false;

    /// Creates the collections, then `initsect1`, the parameters, `configure` when
    /// `autoconfig` is set, and `initsect2`.
    void Init(const ParamObject *params = nullptr) override;
    /// The members that are settings of the grid set them (others are ignored); an object
    /// member `configdata` in the form of `gridconfigparam` becomes the grid's `configdata`.
    void parseparam(const ParamObject &params) override;

    GridConfigRef configdata() const { return configdata_; }
    void setConfigdata(GridConfigRef config) { configdata_ = std::move(config); }
    /// Builds the columns from `config`, or from `configdata` when none is given; an earlier
    /// set of columns is removed first. The grid is not refreshed and no cell is activated.
    void configure(GridConfigRef config = nullptr);

    QString recordSource() const { return recordSource_; }
    /// The columns in column-list order (not display order).
    const QList<QPointer<xclmnstd2>> &columns() const { return columns_; }
    int columnCountConfigured() const { return int(columns_.size()); }
    /// The column of a 1-based column-list index; null when out of range.
    xclmnstd2 *column(int index) const;
    /// The 1-based column-list index of the column shown at 1-based display position `order`;
    /// 0 for order 0, beyond the last column or without columns.
    int getcolumnindex(int order) const;
    /// The 1-based display position of a column.
    int columnOrder(const xclmnstd2 *column) const;
    /// "localnavigation" answers `llocalnavigation`; no other name is known.
    engine::Value getstatus(const QString &name) const;

    // --- tree protocol ------------------------------------------------------------------
    void notifyparent(QObject *sender, const QString &note, ParamRef para) override;
    void notifychildren(QObject *sender, const QString &note, ParamRef para) override;
    void setupdatedstatus(bool value, QObject *sender) override;
    bool lupdated() const override { return lupdated_; }
    void setLupdated(bool value) { lupdated_ = value; }
    LinkedObjects &linkedobjects() override { return linkedobjects_; }
    Externals &externals() { return externals_; }
    bool releaselinkedobject(QObject *object = nullptr) override;
    bool movefirst(const QString &alias, bool onlyChildren = false) override;
    bool movelast(const QString &alias, bool onlyChildren = false) override;
    bool movenext(const QString &alias, bool onlyChildren = false) override;
    bool moveprev(const QString &alias, bool onlyChildren = false) override;
    bool moveinchildren(const QString &alias, const QString &direction) override;
    DataSourceProp getdatasourceprop(const QString &alias, const QString &property) override;
    bool chkisunique(const ParamObject &searchparams) override;

    bool setTextColor(const QColor &color) override;
    QColor textColor() const;
    /// The grid's own error hook: the fault is not reported.
    void fault(const QString &) override {}

    /// Before the active cell moves to (row, column) of the view (0-based, -1 for none):
    /// false refuses the move. Subclasses may replace the rule.
    virtual bool BeforeRowColChange(int newRow, int newColumn);
    /// After the active cell moved (the record pointer already follows it): sends ROWCHANGE
    /// and COLCHANGE. Subclasses may replace what is sent.
    virtual void AfterRowColChange(bool rowChanged, bool columnChanged);

    /// Lets go of its links and those of its columns, and removes the columns (each stores
    /// its layout as it goes). Runs once, at the latest when the grid is destroyed.
    void Destroy();

    /// The cursor shown; null when none is bound.
    engine::Cursor *cursor() const;
    base::CursorModel *cursorModel() const { return cursorModel_; }
    /// Moves the active cell to a view row and column as the user would, through the row
    /// change rule; false when refused.
    bool activateCell(int row, int column);

protected:
    const QMetaObject *frameworkBase() const override { return &QTableView::staticMetaObject; }
    /// The keyboard's moves; from an active cell in a hidden column (where a new grid's first
    /// column may stand) they go from the first shown column, so that the first key moves.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    friend class GridSelectionModel;
    friend class GridDelegate;
    friend class xclmnstd2;

    void removeColumns();
    void bindCursor();
    void unbindCursor();
    /// Puts the active cell on the cursor's current record without notes.
    void followRecordPointer();
    /// The user's (or `activateCell`'s) move of the active cell; returns whether it happened.
    bool moveActiveCell(const QModelIndex &to);
    /// An open plain cell whose typing cannot be written keeps the active cell; true then.
    bool keepRefusedCell();
    void applyColumn(int index);

    bool lupdated_ = false;
    bool destroyed_ = false;
    bool following_ = false;
    QString recordSource_;
    GridConfigRef configdata_;
    QList<QPointer<xclmnstd2>> columns_;
    LinkedObjects linkedobjects_;
    Externals externals_;
    base::CursorModel *cursorModel_ = nullptr;
    GridModel *model_ = nullptr;
    engine::Watch<engine::DataSession> session_;
    engine::Watch<engine::Cursor> boundCursor_;
    int listener_ = -1;
};

/// A column of the component grid: its field, width, flags, header and cell control. It asks
/// the user-profile store for its layout when created and hands the layout back when it goes.
/// It is a hidden holder widget; while a cell of it is edited it stands in the cell.
class xclmnstd2 : public QWidget, public FrameworkObject, public TreeStatus, public TreeLinks {
    Q_OBJECT
    Q_PROPERTY(QString ControlSource READ controlSource WRITE setControlSource)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(bool Bound MEMBER Bound)
    Q_PROPERTY(bool Sparse READ sparse WRITE setSparse)
    Q_PROPERTY(bool Visible READ isColumnVisible WRITE setColumnVisible)
    Q_PROPERTY(bool ReadOnly MEMBER ReadOnly)
    Q_PROPERTY(int ColumnOrder READ columnOrder WRITE setColumnOrder)
    Q_PROPERTY(bool lupdated READ lupdated WRITE setLupdated)
    Q_PROPERTY(QString CurrentControl READ currentControlName)
public:
    explicit xclmnstd2(QWidget *parent = nullptr);
    QObject *asObject() override { return this; }

    bool Bound = true;
    bool ReadOnly = false;

    /// Creates the collections, `initsect1`, `getsettings`, the parameters and `initsect2`.
    void Init(const ParamObject *params = nullptr) override;
    /// Every member becomes a setting (TEMPLATE replaced by its settings).
    void parseparam(const ParamObject &params) override { readAddAll(params); }

    QString controlSource() const { return controlSource_; }
    void setControlSource(const QString &source) { controlSource_ = source; }
    /// Width in pixels.
    int Width() const;
    void setWidth(int width);
    bool sparse() const { return sparse_; }
    void setSparse(bool sparse);
    bool isColumnVisible() const { return columnVisible_; }
    void setColumnVisible(bool visible);
    /// Display position (1-based); 0 outside a grid.
    int columnOrder() const;
    void setColumnOrder(int order);

    /// The grid holding the column; null outside one.
    xgrdstd2 *grid() const;
    xhdrstd2 *header() const { return header_; }
    /// The cell control named "ctrl"; null when none was added.
    QWidget *control() const { return control_; }
    QString currentControlName() const { return control_ ? QStringLiteral("ctrl") : QString(); }
    /// Adds the cell control of a class found by name (given `params` in its initialisation);
    /// null when no framework class has that name.
    QWidget *addControl(const QString &className, const ParamObject *params);
    /// Adds the header of a class found by name.
    xhdrstd2 *addHeader(const QString &className);

    /// Reads the column's stored layout from the user-profile store.
    void getsettings();
    /// Hands the column's width and display position to the user-profile store.
    void putsettings();
    /// The path under which the store keeps this column's layout.
    QString objectPath() const;

    void setupdatedstatus(bool value, QObject *sender) override;
    bool lupdated() const override { return lupdated_; }
    void setLupdated(bool value) { lupdated_ = value; }
    LinkedObjects &linkedobjects() override { return linkedobjects_; }
    Externals &externals() { return externals_; }
    bool releaselinkedobject(QObject *object = nullptr) override;

    bool setTextColor(const QColor &color) override;
    QColor textColor() const { return textColor_; }

    /// Stores the layout and goes (the grid removes its columns this way).
    void Destroy();

protected:
    const QMetaObject *frameworkBase() const override { return &QWidget::staticMetaObject; }

private:
    QString controlSource_;
    int columnWidth_ = 75;
    bool sparse_ = true;
    bool columnVisible_ = true;
    bool lupdated_ = false;
    bool destroyed_ = false;
    QColor textColor_ = QColor(0, 0, 0);
    xhdrstd2 *header_ = nullptr;
    QWidget *control_ = nullptr;
    LinkedObjects linkedobjects_;
    Externals externals_;
};

/// The header of a grid column: its caption and background colour (white when created). A
/// click refreshes the grid and sets no order.
class xhdrstd2 : public QObject, public FrameworkObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int BackColor READ backColor WRITE setBackColor)
public:
    explicit xhdrstd2(QObject *parent = nullptr);
    QObject *asObject() override { return this; }

    /// `initsect1`, the parameters, `initsect2`, then the background becomes white.
    void Init(const ParamObject *params = nullptr) override;
    void parseparam(const ParamObject &params) override { readAddAll(params); }

    QString caption() const { return caption_; }
    void setCaption(const QString &caption);
    int backColor() const { return backColor_; }
    void setBackColor(int color);

    void Click();
    /// Refreshes the grid; the number of the sort tag set: 0, none.
    int setorder();

protected:
    const QMetaObject *frameworkBase() const override { return &QObject::staticMetaObject; }

private:
    void changed();
    QString caption_;
    int backColor_ = 16777215;
};

/// The grid cell control of memo fields: an edit box without scroll bars.
class xedtgridview2 : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit xedtgridview2(QWidget *parent = nullptr);
};

/// Registers the grid's classes (column, header, cell controls) under their class names, so
/// configurations can name them; runs once.
void registerGridClasses();

/// A widget of a framework class found by its name alone, among the framework's modules;
/// null when none has that name.
QWidget *createFrameworkWidget(const QString &className, QWidget *parent);

} // namespace component
