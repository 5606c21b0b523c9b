#pragma once

#include <QDialog>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QPushButton;
class QWidget;

namespace base {

/// A button caption of DIALOG1 with its access key: the trimmed prompt with one blank on each
/// side, and the position of the character that carries the access key (-1: none).
struct HotPrompt {
    QString text;
    int keyIndex = -1;

    /// The caption as a Qt button shows it: "&" before the access key, other "&" doubled.
    QString buttonText() const;
    /// Characters of the caption with its access-key marker, counted as the marker "\<" of
    /// the original runtime (two characters).
    int markedLength() const { return int(text.size()) + (keyIndex >= 0 ? 2 : 0); }
};

/// Gives the prompts access keys, going from the last prompt to the first: each prompt's first
/// letter or digit whose upper-case form no prompt has taken yet, so later prompts win ties
/// ("Ok", "Odustani": "Odustani" takes O, "Ok" takes K).
QList<HotPrompt> InsHot(const QStringList &prompts);

/// The prompts of DIALOG1: those that are text, in order, split at ";"; "O.K." when none is.
QStringList dialog1Prompts(const std::optional<QString> &prompt1,
                           const std::optional<QString> &prompt2 = std::nullopt,
                           const std::optional<QString> &prompt3 = std::nullopt,
                           const std::optional<QString> &prompt4 = std::nullopt);

/// The icon file by the trimmed message's last character: "alert.ico" for "!", "qestion.ico"
/// for "?", else "info.ico".
QString dialog1IconFile(const QString &message);

/// The window title of DIALOG1 when none is given: the program's name and version.
QString dialog1DefaultTitle();

/// The message wrapped at `width` characters: words move to the next line whole, a word longer
/// than a line is broken; line breaks of the message start new lines.
QStringList wrapMessage(const QString &message, int width);

/// Font measures that the DIALOG1 layout rests on, in pixels.
struct Dialog1Metrics {
    int lineHeight = 0;       ///< ascent + descent of the form font
    int averageCharWidth = 1; ///< the form font's average character width
    std::function<int(const QString &)> textWidth;     ///< a text's width in the form font
    std::function<int(const QString &)> boldTextWidth; ///< a text's width in the bold form font
    QSize iconSize{32, 32};
};

/// Where everything of the DIALOG1 window stands: the block, icon, group and form in form
/// coordinates, the labels in the block's, the buttons in the group's.
struct Dialog1Layout {
    QList<HotPrompt> prompts;
    bool column = false;   ///< buttons one below the other (more than three prompts)
    int defaultButton = 1; ///< 1-based
    QString iconFile;
    QStringList lines; ///< the wrapped message, one label each
    int lineHeight = 0;
    QRect icon;
    QRect block;
    QList<QRect> labels;
    QRect group;
    QList<QRect> buttons;
    QSize form;
};

/// Lays the DIALOG1 window out: buttons in a row for up to three prompts, in a column beyond;
/// the message wrapped and centred beside the icon; the default button kept within 1 to n
/// (1 when 0).
Dialog1Layout dialog1Layout(const QString &message, const QStringList &prompts, int defaultButton,
                            const Dialog1Metrics &metrics);

/// The DIALOG1 window. A button sets `answer()` to its number and closes it; Escape or a
/// request to close it sets the answer to 0.
class ALERT : public QDialog {
    Q_OBJECT
public:
    ALERT(const QString &message, const QString &title, const QStringList &prompts,
          int defaultButton, QWidget *parent = nullptr);

    int answer() const { return answer_; }
    const Dialog1Layout &layoutPlan() const { return plan_; }
    QList<QPushButton *> buttons() const { return buttons_; }
    QWidget *buttonGroup() const { return group_; }

public slots:
    void reject() override;

private:
    Dialog1Layout plan_;
    QWidget *group_ = nullptr;
    QList<QPushButton *> buttons_;
    int answer_ = 0;
};

/// The option dialog with access keys and an icon; up to four prompts (each may hold several
/// separated by ";"). Returns the pressed button's number, 0 when left with Escape.
int DIALOG1(const QString &message, const std::optional<QString> &title = std::nullopt,
            const std::optional<QString> &prompt1 = std::nullopt,
            const std::optional<QString> &prompt2 = std::nullopt,
            const std::optional<QString> &prompt3 = std::nullopt,
            const std::optional<QString> &prompt4 = std::nullopt, int defaultButton = 0);

} // namespace base
