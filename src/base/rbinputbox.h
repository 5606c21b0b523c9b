#pragma once

#include "engine/value.h"

#include <QDialog>
#include <QPoint>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace base {

/// The input box's settings after its start: texts, the three values and how the text box
/// edits the value.
struct RbInputBoxSettings {
    QString prompt;
    QString title;
    engine::Value xdefaultvalue;
    engine::Value xreturnvalue;
    engine::Value xemptyvalue; ///< what a cancel gives: the empty value of the default's type
    QString format;            ///< trimmed; the codes "!" (upper case) and "R" (mask literals not stored) act
    QString inputMask;         ///< trimmed
    QString passwordChar;      ///< empty or one character
    std::optional<QPoint> position; ///< where the box stands; centred without one
};

/// The start of the input box: defaults for what is not given, texts trimmed, a default value
/// that is not text, date, number or currency made empty text, one password character.
RbInputBoxSettings rbinputboxInit(const std::optional<QString> &prompt,
                                  const std::optional<QString> &title,
                                  const engine::Value &defaultValue, std::optional<int> left,
                                  std::optional<int> top, const std::optional<QString> &format,
                                  const std::optional<QString> &inputMask,
                                  const std::optional<QString> &passwordChar);

/// The Qt input mask of a text box's input mask (X any, 9 and # digits or signs, A letters,
/// N letters or digits, ! upper case, all else literal; every position may stay blank).
QString qtInputMask(const QString &inputMask, const QString &format);

/// The text the text box starts with: a date as dd.mm.yyyy, a number with a decimal comma
/// and the decimals of the mask (else its own; currency four).
QString inputBoxText(const engine::Value &value, const QString &inputMask);

/// The value of the text box's text, of the type of `like`: nullopt for a text that is no date;
/// with format "R" a text leaves the mask's literal positions out.
std::optional<engine::Value> inputBoxValue(const QString &text, const engine::Value &like,
                                           const QString &format, const QString &inputMask);

/// The input box window: a prompt, one text box and the buttons "Ok" and "Odustajem"
/// (also Escape). After it closes, `xreturnvalue()` is the value it hands back.
class rbinputbox : public QDialog {
    Q_OBJECT
public:
    explicit rbinputbox(const RbInputBoxSettings &settings, QWidget *parent = nullptr);

    /// The value handed back: the text box's value after "Ok", the empty value after a
    /// cancel, the default until then; a text without its trailing blanks.
    engine::Value xreturnvalue() const;
    const engine::Value &xemptyvalue() const { return settings_.xemptyvalue; }
    const engine::Value &xdefaultvalue() const { return settings_.xdefaultvalue; }

    QLabel *lblinputbox() const { return lblinputbox_; }
    QLineEdit *txtinputbox() const { return txtinputbox_; }
    QPushButton *cmdok() const { return cmdok_; }
    QPushButton *cmdcancel() const { return cmdcancel_; }

public slots:
    /// "Odustajem", Escape and a request to close: hands back the empty value.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirm();

    RbInputBoxSettings settings_;
    QLabel *lblinputbox_ = nullptr;
    QLineEdit *txtinputbox_ = nullptr;
    QPushButton *cmdok_ = nullptr;
    QPushButton *cmdcancel_ = nullptr;
};

/// Asks for one value in a modal box and returns it: the confirmed value (a text without its
/// trailing blanks), or the empty value of the default's type when cancelled.
engine::Value rbInputBox(const std::optional<QString> &prompt = std::nullopt,
                         const std::optional<QString> &title = std::nullopt,
                         const engine::Value &defaultValue = engine::Value(),
                         std::optional<int> left = std::nullopt,
                         std::optional<int> top = std::nullopt,
                         const std::optional<QString> &format = std::nullopt,
                         const std::optional<QString> &inputMask = std::nullopt,
                         const std::optional<QString> &passwordChar = std::nullopt);

} // namespace base
