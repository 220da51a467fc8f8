#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class TGomb;

namespace teloran {

// The input query of the table form: a caption, a prompt, one edit holding
// the proposed value, "Rendben" (the default) and "Mégsem"; sized by the
// font's characters and centred on the screen. With the date mask it is the
// date dialog of the date keys: the cursor stands on the day of a proposed
// date, and an empty date is selected whole.
class TInputQuery : public QDialog {
    Q_OBJECT
public:
    explicit TInputQuery(QWidget* parent = nullptr);

    // The edit's text on "Rendben" (with the mask's literals and blanks),
    // nothing on "Mégsem".
    std::optional<QString> ask(const QString& caption, const QString& prompt, const QString& value,
                               const QString& editMask = QString());

    QLabel* Prompt = nullptr;
    QLineEdit* Edit = nullptr;
    TGomb* gmRnb1 = nullptr;
    TGomb* gmMgs1 = nullptr;

    // The cursor on the day of a date, else the whole text selected.
    void placeCursor();

private:
    void layOut();

    bool m_onDay = false;
};

// The date mask of the date dialog: year.month.day, literals kept, blank.
inline constexpr char16_t kDateDialogMask[] = u"9999.99.99;1; ";

std::optional<QString> InputQuery(const QString& caption, const QString& prompt, const QString& value,
                                  QWidget* parent = nullptr);
std::optional<QString> DateQuery(const QString& caption, const QString& prompt, const QString& value,
                                 QWidget* parent = nullptr);

} // namespace teloran
